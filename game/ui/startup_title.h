// The game's name and its hexagon logo over the start-up fade, so the first second of a start is
// the title and not a dark screen. A canvas of the start-up object (created once by a start-up module
// from the "Title Canvas" template) draws it over the fade panel: at full strength while the panel
// darkens and the game scene is built behind it, then fading out with the panel onto the menu; after
// that it switches itself off for the rest of the process.
//
// It follows the fade panel's own opacity each frame instead of running a tween, because the scene
// swap kills every running tween half-way through its showing.
#pragma once

#include "engine/core/component.h"
#include "engine/core/template.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

class StartupTitle : public engine::Behaviour {
public:
    static constexpr const char* kTemplateName = "Title Canvas";
    static constexpr const char* kTitle = "Tumble Tiles";
    // Over the system canvas and its fade panel.
    static constexpr int kSortingOrder = 1010;
    // The logo's gentle grow while the title holds.
    static constexpr float kGrowSeconds = 0.6f;

    engine::CanvasGroup* group = nullptr;
    engine::RectTransform* logo = nullptr;

    // True from the first frame until the fade to the menu has finished.
    bool IsShowing() const;

    void Update() override;

    static engine::Template MakeTemplate();
    static void RegisterTemplate();

private:
    float shownSeconds_ = 0.0f;
    bool sawDark_ = false;
};
