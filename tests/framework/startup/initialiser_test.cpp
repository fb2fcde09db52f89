// Start-up object: module phases and their order, the second start-up object, the module list file,
// and the helper module kinds (frame rate, custom prefabs, data assets).
#include "framework/startup/initialiser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/template.h"
#include "engine/platform/platform.h"
#include "framework/startup/data_asset_init_module.h"
#include "framework/startup/data_assets.h"
#include "framework/startup/frame_rate_init_module.h"
#include "framework/startup/i_initialized.h"
#include "framework/startup/init_module_registry.h"
#include "framework/startup/prefab_init_module.h"
#include "framework/startup/project_init_settings.h"
#include "framework/tween/tween.h"
#include "tests/support/headless_world.h"

namespace {

using Korvane::Initialiser;
using Korvane::InitModule;
using Korvane::ProjectInitSettings;

// A function-local static, so the list lives for the whole test process and not for one test.
// Modules, hooks and assets append to it, and a test then compares it whole, which checks order as
// well as presence.
std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

class RecordingModule : public InitModule {
public:
    // The name does double duty: it is the module's own moduleName_ and the label in the recorded
    // strings, so "A" shows up as "create A" and later "start A".
    explicit RecordingModule(std::string name) { moduleName_ = std::move(name); }
    void CreateComponent(Initialiser& initialiser) override {
        // The " late" suffix appears only if this phase runs once start-up is already marked
        // finished. Tests expect plain "create A", so an exact comparison also proves the phase
        // came early enough.
        Calls().push_back("create " + moduleName_ + (Initialiser::IsStartInitialized() ? " late" : ""));
        // Holds only if the start-up object is published before its modules run, since modules may
        // look it up through the static accessor instead of the argument.
        EXPECT_EQ(Initialiser::InitialiserGameObject(), &initialiser.gameObject());
    }
    void StartInit(Initialiser&) override { Calls().push_back("start " + moduleName_); }
};

// The factory returns a module even when "label" is missing. The failure is held by the Fields
// object, so it is the list reader that has to drop the entry, as the module list test expects for
// its fourth one.
void RegisterRecordingKind() {
    Korvane::InitModuleRegistry::Register("RecordingInitModule",
                                          [](engine::content::Fields& fields, const nlohmann::json&) {
                                              std::string label;
                                              fields.String("label", label);
                                              return std::make_unique<RecordingModule>(label);
                                          });
}

class InitialiserTest : public tt::test::HeadlessWorld {
protected:
    // Entries from an earlier test in the same process would otherwise shift every exact
    // comparison.
    InitialiserTest() { Calls().clear(); }

    static std::shared_ptr<ProjectInitSettings> Settings(std::vector<std::string> names) {
        auto settings = std::make_shared<ProjectInitSettings>();
        for (auto& name : names) settings->AddModule(std::make_unique<RecordingModule>(name));
        return settings;
    }

    // Adds the component before it has its settings, so both steps share one BuildScope. When this
    // returns the create phase has already run, while the start phase still waits for a frame.
    // Hold the result in an engine::Ref if the object may be rejected or destroyed, because the
    // plain reference says nothing about its lifetime.
    static Initialiser& Spawn(std::shared_ptr<ProjectInitSettings> settings) {
        engine::BuildScope scope;
        engine::GameObject& go = engine::GameObject::Create("Initialiser");
        auto& init = go.AddComponent<Initialiser>();
        init.SetInitSettings(std::move(settings));
        return init;
    }
};

TEST_F(InitialiserTest, RunsFirstPhaseAtCreationAndSecondAtFirstFrameInListOrder) {
    bool hookSawStart = false;
    // The hook is stored under the key "test" in a static registry and captures a local by
    // reference, so it has to be replaced with nullptr before the test ends.
    Korvane::InitModuleRegistry::RegisterAfterStartInit("test", [&] {
        Calls().push_back("after start");
        hookSawStart = Initialiser::IsStartInitialized();
    });
    Spawn(Settings({"A", "B", "C"}));
    // Between creation and the first frame the two flags differ: the object counts as initialised,
    // but its start phase has not happened.
    EXPECT_TRUE(Initialiser::IsInititalized());
    EXPECT_FALSE(Initialiser::IsStartInitialized());
    EXPECT_EQ(Calls(), (std::vector<std::string>{"create A", "create B", "create C"}));

    StepFrame();
    EXPECT_TRUE(Initialiser::IsStartInitialized());
    EXPECT_TRUE(hookSawStart);
    // The phases do not interleave per module: all three creates come first, then the starts in
    // the same list order, and the hook runs last with the start flag already set.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"create A", "create B", "create C", "start A", "start B",
                                                 "start C", "after start"}));
    // Further frames must not repeat a phase. The total stays at 3 creates + 3 starts + 1 hook =
    // 7.
    StepFrames(3);
    EXPECT_EQ(Calls().size(), 7u);
    EXPECT_EQ(engine::Screen::sleepTimeout(), -1);
    // Drops the lambda before hookSawStart goes out of scope; a later start-up in this process
    // would otherwise write through a dangling reference.
    Korvane::InitModuleRegistry::RegisterAfterStartInit("test", nullptr);
}

TEST_F(InitialiserTest, StartUpObjectSurvivesSceneLoads) {
    // The scene's builder creates nothing, so a start-up object found after the load can only be
    // the one that was carried over.
    engine::SceneManager::RegisterScene("Other", [](engine::Scene&) {});
    Initialiser& init = Spawn(Settings({"A"}));
    // Taken before the load because a plain reference could not tell whether the object survived
    // it.
    engine::Ref<Initialiser> ref(init);
    StepFrame();
    ASSERT_TRUE(engine::SceneManager::LoadScene("Other"));
    StepFrame();
    EXPECT_TRUE(ref.IsAlive());
    EXPECT_EQ(Initialiser::InitialiserGameObject(), &ref->gameObject());
}

TEST_F(InitialiserTest, SecondInitialiserLogsAndRemovesItselfLeavingTheFirstUntouched) {
    Initialiser& first = Spawn(Settings({"A"}));
    engine::Ref<Initialiser> firstRef(first);
    StepFrame();
    // Emptied after the first object has finished both phases, so anything recorded from here on
    // would come from a rejected object's modules.
    Calls().clear();

    // The warning is already logged when Spawn returns, whereas the removal is checked only after
    // frames have been stepped. The modules of list "B" must not reach even their create phase.
    engine::Ref<Initialiser> second(Spawn(Settings({"B"})));
    EXPECT_TRUE(log.Contains("[Initialiser]: Game is already initialized!"));
    StepFrames(2);
    EXPECT_FALSE(second.IsAlive());
    EXPECT_TRUE(firstRef.IsAlive());
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(Initialiser::InitialiserGameObject(), &firstRef->gameObject());
    // Two frames have passed since the rejection, so a count of 1 also shows that the message is
    // not repeated every frame.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning, "Game is already initialized"), 1);

    // The rejected one going away must not reopen the door for a third.
    EXPECT_TRUE(Initialiser::IsInititalized());
    // By now the second object is gone, so this rejection rests on the first one alone.
    engine::Ref<Initialiser> third(Spawn(Settings({"C"})));
    StepFrame();
    EXPECT_FALSE(third.IsAlive());
    EXPECT_TRUE(Calls().empty());
}

TEST_F(InitialiserTest, DestroyingTheStartUpObjectClearsInitializedAndNewWorldsStartClean) {
    Initialiser& init = Spawn(Settings({"A"}));
    StepFrame();
    // A frame is stepped before the flag is read, so the check covers the state after destruction
    // has been carried out.
    engine::Destroy(init.gameObject());
    StepFrame();
    EXPECT_FALSE(Initialiser::IsInititalized());

    // Leaves a live, fully started object behind, which gives Restart real static state to reset:
    // both flags and the object pointer.
    Spawn(Settings({"B"}));
    StepFrame();
    Restart();
    EXPECT_FALSE(Initialiser::IsInititalized());
    EXPECT_FALSE(Initialiser::IsStartInitialized());
    EXPECT_EQ(Initialiser::InitialiserGameObject(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// The module list file

TEST_F(InitialiserTest, ModuleListKeepsOrderAndSkipsBadEntriesNamingFileAndField) {
    // The list reader finds kinds by name in the registry, so the recording kind has to be there
    // before the JSON is read.
    RegisterRecordingKind();
    // Six entries, of which only indices 0 and 5 are good. The four bad ones sit between them,
    // which shows that a failure neither ends the reading nor disturbs the order of what is kept.
    const auto json = nlohmann::json::parse(R"({"initModules": [
        {"kind": "RecordingInitModule", "label": "one"},
        {"kind": "NoSuchInitModule"},
        {"kind": "FrameRateInitModule", "defaultFrameRate": 75},
        {"kind": "RecordingInitModule"},
        {"label": "no kind"},
        {"kind": "RecordingInitModule", "label": "two", "moduleName": "Renamed"}
    ]})");
    auto settings = ProjectInitSettings::FromJson(json, "init_modules.json");
    ASSERT_EQ(settings->InitModules().size(), 2u);
    EXPECT_EQ(settings->InitModules()[0]->moduleName(), "one");
    // The last entry has the label "two" as well as a "moduleName"; the latter wins over the name
    // that the factory gave the module.
    EXPECT_EQ(settings->InitModules()[1]->moduleName(), "Renamed");

    EXPECT_TRUE(
        log.Contains("init_modules.json: entry 'initModules[1]': unknown module kind \"NoSuchInitModule\""));
    // The error path uses the position in the file, not in the resulting list: this entry is
    // number 2 even though number 1 was already dropped.
    EXPECT_TRUE(log.Contains("init_modules.json: field 'initModules[2].defaultFrameRate'"));
    EXPECT_TRUE(log.Contains("init_modules.json: field 'initModules[3].label': missing"));
    EXPECT_TRUE(log.Contains("init_modules.json: field 'initModules[4].kind': missing"));
    // One error for each of entries 1 to 4, so a bad entry is not reported twice.
    EXPECT_EQ(log.ErrorCount(), 4);
}

TEST_F(InitialiserTest, MissingOrMalformedModuleListGivesAnEmptyListAndAnError) {
    // A missing file still yields a settings object that can be dereferenced, with an empty list;
    // the failure shows only in the log.
    EXPECT_TRUE(ProjectInitSettings::Load("settings/no_such_list.json")->InitModules().empty());
    EXPECT_TRUE(log.Contains("settings/no_such_list.json"));
    // Here the key exists but holds a number. That is reported as a field error under the file
    // name passed in, and no module is made.
    auto settings = ProjectInitSettings::FromJson(nlohmann::json::parse(R"({"initModules": 3})"), "x.json");
    EXPECT_TRUE(settings->InitModules().empty());
    EXPECT_TRUE(log.Contains("x.json: field 'initModules': expected a list"));
}

TEST_F(InitialiserTest, ShippedModuleListLoadsEveryFrameworkEntry) {
    // Called without a path, Load reads the list that ships with the game. The comparison below
    // covers names and order, so adding, renaming or moving a framework entry there means updating
    // this test too.
    auto settings = ProjectInitSettings::Load();
    std::vector<std::string> names;
    for (const auto& module : settings->InitModules()) names.push_back(module->moduleName());
    // Kinds of higher layers (ads) are not registered in this binary and are reported.
    const std::vector<std::string> expected = {
        "Prefs Settings",   "Tween",        "Audio Controller",  "Consent Panel", "Start-up Title",
        "Floating Message", "Scene Loader", "Frame Rate Manager"};
    EXPECT_EQ(names, expected);
}

// A list that cannot bring the game up (an empty screen forever) is named and replaced at start-up.
TEST_F(InitialiserTest, AListThatCannotStartTheGameFallsBackToTheBuiltInOne) {
    // Each list fails for a different reason. The first two both end up without modules but are
    // told apart: a value that is not a list, and a list with nothing in it. The third is valid
    // yet could open no scene. The last keeps a working scene loader and is still refused, because
    // its second entry was dropped over the -1.
    const struct {
        const char* list;
        const char* problem;
    } cases[] = {
        {R"({"initModules": 3})", "there is no module list"},
        {R"({"initModules": []})", "the module list is empty"},
        {R"({"initModules": [{"kind": "TweenInitModule"}]})",
         "it has no SceneLoaderInitModule, so no scene would ever open"},
        {R"({"initModules": [{"kind": "SceneLoaderInitModule", "firstScene": "Game"},
                              {"kind": "TweenInitModule", "tweensUpdateCount": -1}]})",
         "1 of its modules are invalid"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProjectInitSettings::FromJson(nlohmann::json::parse(c.list), "x.json")->StartUpProblem(),
                  c.problem);
    EXPECT_EQ(ProjectInitSettings::Load()->StartUpProblem(), "");

    const auto names = [](const ProjectInitSettings& settings) {
        std::vector<std::string> out;
        for (const auto& module : settings.InitModules()) out.push_back(module->moduleName());
        return out;
    };
    // Earlier cases have filled the log, so it is cleared to tie the message checked below to the
    // fallback alone.
    log.Clear();
    const auto fallback = ProjectInitSettings::LoadForStartUp("settings/no_such_list.json");
    // Keeps the list built in code in step with the shipped file: a module added to, renamed in or
    // moved within one of them has to change in the other as well.
    EXPECT_EQ(names(*fallback), names(*ProjectInitSettings::Load()))
        << "the built-in list is the shipped one";
    EXPECT_TRUE(
        log.Contains("settings/no_such_list.json cannot start the game (there is no module list); the "
                     "built-in module list is used"));
}

TEST_F(InitialiserTest, TweenModuleSizesTheLoopsFromItsFields) {
    // The three sizes are all different, so two fields swapped on the way to the tween loops would
    // show. The second entry has a negative size and is dropped whole, leaving one module.
    const auto json = nlohmann::json::parse(R"({"initModules": [
        {"kind": "TweenInitModule", "tweensUpdateCount": 120, "tweensFixedUpdateCount": 10,
         "tweensLateUpdateCount": 5},
        {"kind": "TweenInitModule", "tweensLateUpdateCount": -1}
    ]})");
    auto settings = ProjectInitSettings::FromJson(json, "init_modules.json");
    ASSERT_EQ(settings->InitModules().size(), 1u);
    EXPECT_TRUE(
        log.Contains("init_modules.json: field 'initModules[1].tweensLateUpdateCount': expected 0 or more"));
    // No frame is stepped before the checks, so the Tween component and its capacities must be in
    // place after the create phase.
    Initialiser& init = Spawn(settings);
    // The static instance has to be the component on the start-up object itself, not one living on
    // an object of its own.
    ASSERT_EQ(Korvane::Tween::Instance(), init.gameObject().GetComponent<Korvane::Tween>());
    EXPECT_EQ(Korvane::Tween::Capacity(Korvane::TweenType::PerFrame), 120);
    EXPECT_EQ(Korvane::Tween::Capacity(Korvane::TweenType::PhysicsStep), 10);
    EXPECT_EQ(Korvane::Tween::Capacity(Korvane::TweenType::LateFrame), 5);
}

// ---------------------------------------------------------------------------------------------
// Helper module kinds

TEST_F(InitialiserTest, FrameRateComesFromTheScreenOrTheDefault) {
    // Rows in order: a named rate with the screen ignored gives 60 on a 144 Hz screen; no fields
    // at all gives the same 60; a plain number is accepted too, and the battery rate of 120 is not
    // the one applied; with the automatic setting on, the screen's 90 beats the default of 30.
    struct Case {
        const char* entry;
        int refreshRate;
        int expected;
    } cases[] = {
        {R"({"setFrameRateAutomatically": false, "defaultFrameRate": "Rate60"})", 144, 60},
        {R"({})", 144, 60},
        {R"({"defaultFrameRate": 30, "batterySaveFrameRate": 120})", 144, 30},
        {R"({"setFrameRateAutomatically": true, "defaultFrameRate": 30})", 90, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        engine::Screen::SetRefreshRate(c.refreshRate);
        // Reset for each row, since the first two both expect 60 and the second could otherwise
        // pass on the value left by the first.
        engine::Platform::SetTargetFrameRate(-1);
        const auto json = nlohmann::json::parse(c.entry);
        engine::content::Fields fields("init_modules.json", json);
        // Read is called directly and not through the registry, which is why the rows carry no
        // "kind".
        auto module = Korvane::FrameRateInitModule::Read(fields, json);
        ASSERT_TRUE(fields.ok()) << fields.error();
        EXPECT_EQ(module->moduleName(), "Frame Rate Manager");
        auto settings = std::make_shared<ProjectInitSettings>();
        settings->AddModule(std::move(module));
        Initialiser& init = Spawn(settings);
        EXPECT_EQ(engine::Platform::targetFrameRate(), c.expected);
        // Removed at once, without waiting for a frame, because the next pass spawns another
        // start-up object and would be turned away while this one exists.
        engine::DestroyImmediate(init.gameObject());
    }
}

// Has no IInitialized base, so the module can find it by name but has nothing to call.
class PlainAsset : public Korvane::DataAsset {
public:
    using DataAsset::DataAsset;
};

// Joins the asset and the interface as two separate bases; the module gets it from the registry as
// an asset and must still reach Init.
class CountingAsset : public Korvane::DataAsset, public Korvane::IInitialized {
public:
    using DataAsset::DataAsset;
    void Init() override { Calls().push_back("init " + name()); }
};

TEST_F(InitialiserTest, DataAssetsThatAreNotInitializedAreReportedAndTheRestStillRun) {
    Korvane::DataAssets::Register(std::make_shared<CountingAsset>("Colors"));
    Korvane::DataAssets::Register(std::make_shared<PlainAsset>("Nicknames"));
    Korvane::DataAssets::Register(std::make_shared<CountingAsset>("Levels"));
    auto module = std::make_unique<Korvane::DataAssetInitModule>();
    // "Levels" is placed last on purpose: it is initialised only if the entries before it that
    // fail do not stop the loop. An asset that is found but lacks the interface gets its own
    // message, separate from the one for names that lead to no asset.
    module->SetInitObjects({"Colors", "Nicknames", "", "Missing", "Levels"});
    auto settings = std::make_shared<ProjectInitSettings>();
    settings->AddModule(std::move(module));
    Spawn(settings);

    EXPECT_EQ(Calls(), (std::vector<std::string>{"init Colors", "init Levels"}));
    EXPECT_TRUE(log.Contains("[Initialiser]: Object Nicknames should implement IInitialized interface!"));
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "[Initialiser]: Init object can't be null!"), 2);
}

TEST_F(InitialiserTest, CustomPrefabsAreCopiedUnderTheStartUpObjectKeepingWorldPosition) {
    // The builder is handed its parent and then sets a world position, so the copy's place must
    // not depend on where the start-up object stands.
    engine::Templates::Register(
        engine::Template("Overlay", [](engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& go = engine::GameObject::Create("Overlay", parent);
            go.transform().SetPosition({1.0f, 2.0f, 3.0f});
            return go;
        }));
    auto module = std::make_unique<Korvane::PrefabInitModule>();
    module->SetCustomPrefabs({"Overlay", "", "Unknown"});
    auto settings = std::make_shared<ProjectInitSettings>();
    settings->AddModule(std::move(module));
    // Spawn is not used here because the object has to be moved to x = 10 inside the build scope,
    // before the modules run and copy the prefab.
    Initialiser& init = [&]() -> Initialiser& {
        engine::BuildScope scope;
        engine::GameObject& go = engine::GameObject::Create("Initialiser");
        go.transform().SetPosition({10.0f, 0.0f, 0.0f});
        auto& i = go.AddComponent<Initialiser>();
        i.SetInitSettings(settings);
        return i;
    }();

    // Asserted before GetChild(0) is used. One child from three names also shows that the two
    // failing entries left no stray objects.
    ASSERT_EQ(init.transform().childCount(), 1);
    engine::Transform* copy = init.transform().GetChild(0);
    EXPECT_EQ(copy->gameObject().name(), "Overlay");
    // Read as an offset from the parent, the position would come out as 10 + 1 = 11; staying at 1
    // shows that the world position was kept.
    EXPECT_FLOAT_EQ(copy->position().x, 1.0f);
    EXPECT_FLOAT_EQ(copy->position().z, 3.0f);
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "[Initialiser]: Custom prefab can't be null!"), 2);
}

}  // namespace
