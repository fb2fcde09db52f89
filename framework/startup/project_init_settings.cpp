/*
 * Turns a JSON list into start-up modules and decides whether the result can start the game. Each
 * entry is checked, made through the registry and appended in list order; bad ones are left out
 * and leave a problem text. LoadForStartUp then asks StartUpProblem for a verdict and swaps the
 * whole list for the built-in one if there is a reason to. Init and StartInit later walk the
 * surviving modules in that same order.
 */
#include "framework/startup/project_init_settings.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/content.h"
#include "engine/core/log.h"
#include "framework/startup/init_module_registry.h"

namespace Korvane {

namespace {
// StartUpProblem compares this with the recorded kinds, so it must equal the "kind" text used in
// the lists.
constexpr const char* kSceneLoaderKind = "SceneLoaderInitModule";

// A copy of the shipped list, for a start-up whose authored list cannot bring the game up.
constexpr const char* kBuiltInList = R"({
  "initModules": [
    {"kind": "PrefsInitModule", "prefsSettings": "settings/prefs_settings.json"},
    {"kind": "TweenInitModule", "tweensUpdateCount": 300, "tweensFixedUpdateCount": 30, "tweensLateUpdateCount": 0,
     "enableSystemLogs": false},
    {"kind": "AudioControllerInitModule", "audioSettings": "settings/audio_settings.json", "playRandomMusic": true},
    {"kind": "AdsManagerInitModule", "settings": "settings/ads_settings.json", "dummyCanvasPrefab": "Ads Dummy Canvas",
     "loadAdOnStart": true},
    {"kind": "PrefabInitModule", "moduleName": "Consent Panel", "customPrefabs": ["GDPR Canvas"]},
    {"kind": "PrefabInitModule", "moduleName": "Start-up Title", "customPrefabs": ["Title Canvas"]},
    {"kind": "FloatingMessageInitModule", "canvas": "Floating Message Canvas"},
    {"kind": "SceneLoaderInitModule", "loadSceneOnStart": true, "firstScene": "Game"},
    {"kind": "FrameRateInitModule", "setFrameRateAutomatically": false, "defaultFrameRate": "Rate60",
     "batterySaveFrameRate": "Rate30"},
    {"kind": "FirebaseInitModule"},
    {"kind": "FirebaseAnalyticsInitModule"},
    {"kind": "FirebaseMessagesInitModule"},
    {"kind": "FirebaseDynamicLinksInitModule"},
    {"kind": "AppsFlyerInitModule", "developerKey": "", "appleID": ""},
    {"kind": "FacebookInitModule", "appID": ""},
    {"kind": "OneSignalInitModule", "iOSAppID": "", "androidAppID": ""}
  ]
})";
}  // namespace

// The result is not null even when the file can't be read; listMissing_ carries the failure, and
// LoadForStartUp relies on that when it calls StartUpProblem without a check.
std::shared_ptr<ProjectInitSettings> ProjectInitSettings::Load(std::string_view relativePath) {
    nlohmann::json json;
    std::string error;
    if (!engine::content::ReadJson(relativePath, json, error)) {
        engine::Log::Error("[Initialiser]: " + error);
        auto settings = std::make_shared<ProjectInitSettings>();
        settings->listMissing_ = true;
        return settings;
    }
    return FromJson(json, std::string(relativePath));
}

std::shared_ptr<ProjectInitSettings> ProjectInitSettings::FromJson(const nlohmann::json& json,
                                                                   const std::string& file) {
    std::vector<std::string> problems;
    std::shared_ptr<ProjectInitSettings> settings = FromJson(json, file, problems);
    for (const std::string& problem : problems) engine::Log::Error("[Initialiser]: " + problem);
    return settings;
}

// An entry of unknown kind is reported but not counted in rejectedEntries_, so a list with one
// such entry and a valid scene loader still starts the game. A known kind whose own fields are bad
// is counted, and that makes LoadForStartUp turn the list down.
std::shared_ptr<ProjectInitSettings> ProjectInitSettings::FromJson(const nlohmann::json& json,
                                                                   const std::string& file,
                                                                   std::vector<std::string>& problems) {
    auto settings = std::make_shared<ProjectInitSettings>();
    engine::content::Fields root(file, json);
    const nlohmann::json* list = root.Array("initModules");
    if (list == nullptr) {
        problems.push_back(root.error());
        settings->listMissing_ = true;
        return settings;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string entryPath = "initModules[" + std::to_string(i) + "]";
        engine::content::Fields entry = root.Child((*list)[i], entryPath);
        std::string kind;
        std::string moduleName;
        // Remembered so that an entry without a name keeps the one its module's constructor set,
        // instead of getting an empty text.
        const bool hasName = entry.Has("moduleName");
        entry.String("kind", kind);
        if (hasName) entry.String("moduleName", moduleName);
        if (!entry.ok()) {
            problems.push_back(entry.error() + "; the entry is skipped");
            continue;
        }
        if (!InitModuleRegistry::Has(kind)) {
            problems.push_back(fmt::format("{}: entry '{}': unknown module kind \"{}\"; the entry is skipped",
                                           file, entryPath, kind));
            continue;
        }
        std::unique_ptr<InitModule> module = InitModuleRegistry::Create(kind, entry, (*list)[i]);
        // The module reads its fields through this same entry, so ok() has to be asked again. A
        // reader can return a module and still have failed a field, as NamedListInitModule::Read
        // does for a number in its list.
        if (!entry.ok() || module == nullptr) {
            ++settings->rejectedEntries_;
            problems.push_back(entry.ok() ? fmt::format("{}: entry '{}': the module could not be made; the "
                                                        "entry is skipped",
                                                        file, entryPath)
                                          : entry.error() + "; the entry is skipped");
            continue;
        }
        if (hasName) module->SetModuleName(moduleName);
        settings->kinds_.push_back(kind);
        settings->AddModule(std::move(module));
    }
    return settings;
}

// The parser throws on malformed text, so an edit to the built-in list must keep it valid JSON.
// Its outcome is not passed through StartUpProblem.
std::shared_ptr<ProjectInitSettings> ProjectInitSettings::BuiltIn() {
    return FromJson(nlohmann::json::parse(kBuiltInList), "the built-in module list");
}

// The first reason found is the one returned. A missing list also has no modules, so it is tested
// before emptiness to give the more exact message. With three good entries and one counted
// rejection the answer is "1 of its modules are invalid", even if a scene loader is among the
// three.
std::string ProjectInitSettings::StartUpProblem() const {
    if (listMissing_) return "there is no module list";
    if (initModules_.empty()) return "the module list is empty";
    if (rejectedEntries_ > 0) return std::to_string(rejectedEntries_) + " of its modules are invalid";
    if (std::find(kinds_.begin(), kinds_.end(), kSceneLoaderKind) == kinds_.end())
        return std::string("it has no ") + kSceneLoaderKind + ", so no scene would ever open";
    return {};
}

// The fallback replaces the authored list as a whole; its good entries are not merged in. By then
// the separate problems have been logged, and this error adds why they rule the list out.
std::shared_ptr<ProjectInitSettings> ProjectInitSettings::LoadForStartUp(std::string_view relativePath) {
    std::shared_ptr<ProjectInitSettings> settings = Load(relativePath);
    const std::string problem = settings->StartUpProblem();
    if (problem.empty()) return settings;
    engine::Log::Error("[Initialiser]: " + std::string(relativePath) + " cannot start the game (" + problem +
                       "); the built-in module list is used");
    return BuiltIn();
}

// Null is dropped here so that the two phase loops can call each module without a check.
void ProjectInitSettings::AddModule(std::unique_ptr<InitModule> module) {
    if (module != nullptr) initModules_.push_back(std::move(module));
}

// List order is the only ordering between modules, so one that needs another's service must stand
// after it.
void ProjectInitSettings::Init(Initialiser& initialiser) {
    for (const auto& module : initModules_) module->CreateComponent(initialiser);
}

// Called from Initialiser::Start, after the first phase has gone through the whole list, so a
// module can also use what later entries created.
void ProjectInitSettings::StartInit(Initialiser& initialiser) {
    for (const auto& module : initModules_) module->StartInit(initialiser);
}

}  // namespace Korvane
