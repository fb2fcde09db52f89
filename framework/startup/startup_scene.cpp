/*
 * Builds the start-up object in code and makes a scene that spawns it. Register stores the
 * template under a fixed name, and the scene's callback looks it up by that name when it runs, so
 * registering alone creates no game object.
 */
#include "framework/startup/startup_scene.h"

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "framework/startup/initialiser.h"

namespace Korvane::StartupScene {

engine::Template MakeInitialiserTemplate(std::shared_ptr<ProjectInitSettings> settings) {
    // The lambda holds a share of the settings, so they live as long as the template does, and
    // every object made from it is given the same ones.
    return engine::Template(
        kTemplateName, [settings = std::move(settings)](engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& root = engine::GameObject::Create(kTemplateName, parent);
            engine::GameObject& canvasObject =
                engine::GameObject::CreateWith<engine::RectTransform>(kSystemCanvasName, &root.transform());
            auto& canvas = canvasObject.AddComponent<engine::Canvas>();
            canvas.SetSortingOrder(kSystemCanvasSortingOrder);
            canvasObject.AddComponent<engine::CanvasScaler>().SetMatchWidthOrHeight(0.5f);
            // Added last, so the canvas is awake before the modules hang things under it.
            auto& initialiser = root.AddComponent<Initialiser>();
            initialiser.SetInitSettings(settings);
            initialiser.SetSystemCanvas(&canvas);
            return root;
        });
}

void Register(std::shared_ptr<ProjectInitSettings> settings) {
    engine::Templates::Register(MakeInitialiserTemplate(std::move(settings)));
    engine::SceneManager::RegisterScene(kSceneName, [](engine::Scene&) {
        // If the template can't be found, the scene simply stays empty.
        if (const engine::Template* tmpl = engine::Templates::Find(kTemplateName)) engine::Instantiate(*tmpl);
    });
}

void Register() {
    Register(ProjectInitSettings::LoadForStartUp());
}

}  // namespace Korvane::StartupScene
