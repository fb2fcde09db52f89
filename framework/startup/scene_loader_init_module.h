// Adds the scene loader (and its fade panel) to the start-up object and, if asked, loads the first
// game scene behind the fade.
#pragma once

#include <memory>
#include <string>

#include "engine/core/content.h"
#include "framework/startup/init_module.h"

namespace Korvane {

class SceneLoaderInitModule : public InitModule {
public:
    static constexpr RegisterModuleAttribute kRegisterModule{"Modules/Scene Loader"};

    SceneLoaderInitModule() { moduleName_ = "Scene Loader"; }

    // Fields: loadSceneOnStart (bool, default false), firstScene (a scene name; required when
    // loadSceneOnStart is set).
    static std::unique_ptr<InitModule> Read(engine::content::Fields& fields, const nlohmann::json& entry);

    bool loadSceneOnStart() const { return loadSceneOnStart_; }
    void SetLoadSceneOnStart(bool value) { loadSceneOnStart_ = value; }
    const std::string& firstScene() const { return firstScene_; }
    void SetFirstScene(std::string scene) { firstScene_ = std::move(scene); }

    void CreateComponent(Initialiser& initialiser) override;

private:
    bool loadSceneOnStart_ = false;
    std::string firstScene_;
};

}  // namespace Korvane
