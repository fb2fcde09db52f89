// The authored list of start-up modules, in start-up order. Loaded from JSON:
//   { "initModules": [ { "kind": "TweenInitModule", "moduleName": "Tween", ...fields... }, ... ] }
// A bad entry (unknown kind, bad field) is logged with the file and the field and left out; the
// rest of the list still comes up, so one typo never stops the whole game from starting.
#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "framework/startup/init_module.h"

namespace Korvane {

class ProjectInitSettings {
public:
    static constexpr const char* kDefaultFile = "settings/init_modules.json";

    // Reads a content file (relative to content/). A missing or unreadable file logs and gives an
    // empty list.
    static std::shared_ptr<ProjectInitSettings> Load(std::string_view relativePath = kDefaultFile);
    // Same from parsed JSON; `file` names the source in error messages.
    static std::shared_ptr<ProjectInitSettings> FromJson(const nlohmann::json& json, const std::string& file);
    // The same with each problem appended to `problems` instead of logged.
    static std::shared_ptr<ProjectInitSettings> FromJson(const nlohmann::json& json, const std::string& file,
                                                         std::vector<std::string>& problems);
    // The list the game starts with: the authored one when it can start the game (not empty, a scene
    // loader in it, every entry of a known kind valid), otherwise, with an error saying why, the
    // built-in copy of the shipped list.
    static std::shared_ptr<ProjectInitSettings> LoadForStartUp(std::string_view relativePath = kDefaultFile);
    static std::shared_ptr<ProjectInitSettings> BuiltIn();
    // Why this list cannot start the game; empty when it can.
    std::string StartUpProblem() const;

    const std::vector<std::unique_ptr<InitModule>>& InitModules() const { return initModules_; }
    void AddModule(std::unique_ptr<InitModule> module);

    // First phase of every module, in list order.
    void Init(Initialiser& initialiser);
    // Second phase of every module, in list order.
    void StartInit(Initialiser& initialiser);

private:
    std::vector<std::unique_ptr<InitModule>> initModules_;
    std::vector<std::string> kinds_;  // the kind of each module, in list order
    bool listMissing_ = false;
    int rejectedEntries_ = 0;  // entries of a known kind with a bad field
};

}  // namespace Korvane
