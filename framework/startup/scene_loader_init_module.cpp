/*
 * Reads the scene loader's settings from a content entry and later turns them into a SceneLoader
 * component on the start-up object.
 */
#include "framework/startup/scene_loader_init_module.h"

#include "framework/startup/initialiser.h"
#include "framework/startup/scene_loader.h"

namespace Korvane {

std::unique_ptr<InitModule> SceneLoaderInitModule::Read(engine::content::Fields& fields,
                                                        const nlohmann::json&) {
    auto module = std::make_unique<SceneLoaderInitModule>();
    fields.Bool("loadSceneOnStart", module->loadSceneOnStart_, false);
    // The flag is read first because it decides whether a scene name is required.
    fields.String("firstScene", module->firstScene_, module->loadSceneOnStart_);
    return module;
}

void SceneLoaderInitModule::CreateComponent(Initialiser& initialiser) {
    SceneLoader& loader = initialiser.gameObject().AddComponent<SceneLoader>();
    loader.InitModule(initialiser, loadSceneOnStart_ ? firstScene_ : std::string());
}

}  // namespace Korvane
