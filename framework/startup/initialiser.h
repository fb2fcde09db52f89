// The start-up object's component. It lives for the whole process: the first one brings up every
// service of its module list (first phase at creation, second phase at its first frame) and keeps
// its object across scene loads; services hang their components and UI under it. Any later one
// (a reload of the start-up scene) only logs and removes itself, leaving the first untouched.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "framework/startup/project_init_settings.h"

namespace engine {
class Canvas;
}

namespace Korvane {

class Initialiser : public engine::Behaviour {
public:
    const std::shared_ptr<ProjectInitSettings>& initSettings() const { return initSettings_; }
    void SetInitSettings(std::shared_ptr<ProjectInitSettings> settings) {
        initSettings_ = std::move(settings);
    }
    engine::Canvas* systemCanvas() const { return systemCanvas_; }
    void SetSystemCanvas(engine::Canvas* canvas) { systemCanvas_ = canvas; }

    // The start-up object's canvas and the object itself; null until the first initialiser runs.
    static engine::Canvas* SystemCanvas();
    static engine::GameObject* InitialiserGameObject();
    static bool IsInititalized();
    static bool IsStartInitialized();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::shared_ptr<ProjectInitSettings> initSettings_;
    engine::Canvas* systemCanvas_ = nullptr;
    bool rejected_ = false;
};

}  // namespace Korvane
