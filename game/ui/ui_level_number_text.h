// The level caption ("LEVEL 3") shared by the main menu and the HUD: one per scene, on its own
// object outside the pages, so the menu can hand it over to the HUD without it blinking. Follows the
// saved level counter through GameController::OnLevelChangedEvent while enabled.
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "game/ui/ui_scalable_object.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

class UILevelNumberText : public engine::Behaviour {
public:
    static constexpr const char* LEVEL_LABEL = "LEVEL {0}";

    static UILevelNumberText* instance;
    static engine::Text* levelNumberText;
    static bool IsDisplayed;

    ::UIScalableObject uIScalableObject;

    // The caption's element record, through the scene's caption.
    static ::UIScalableObject* UIScalableObject();

    static void Show(bool immediately);
    static void Hide(bool immediately);
    void UpdateLevelNumber();

    // The shipped look: a large white caption with a soft shadow, under `parent` (a rectangle that
    // covers the safe area), 175 units below its top edge (under the coin and player pills). Starts hidden
    // (scale 0).
    static UILevelNumberText& Build(engine::Transform& parent);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    engine::SubscriptionId levelChangedSubscription_ = 0;
};
