// The start-up scene, built in code: one start-up object (the Initialiser with its system canvas)
// made from the "Initialiser" template. The game registers it with its module list and loads
// "Init" first; the scene loader module then brings in the first game scene behind the fade.
//
// Order of assembly in a new world: module kinds of higher layers (InitModuleRegistry), data assets
// (DataAssets) and game scenes first, then Register() (it reads the module list at once), then
// engine::SceneManager::LoadScene("Init").
#pragma once

#include <memory>

#include "engine/core/template.h"
#include "framework/startup/project_init_settings.h"

namespace Korvane::StartupScene {

constexpr const char* kSceneName = "Init";
constexpr const char* kTemplateName = "Initialiser";
constexpr const char* kSystemCanvasName = "SystemCanvas";
// The system canvas draws over every page and the floating message (it carries the fade).
constexpr int kSystemCanvasSortingOrder = 1000;

engine::Template MakeInitialiserTemplate(std::shared_ptr<ProjectInitSettings> settings);
// Registers the template and the "Init" scene in the running world.
void Register(std::shared_ptr<ProjectInitSettings> settings);
// Same with the shipped module list (content/settings/init_modules.json).
void Register();

}  // namespace Korvane::StartupScene
