// The floating stick: at rest it waits at its authored place in its idle colours; a touch anywhere
// on its input area brings the base under the finger in the active colours, and lifting the finger
// sends it back. The hint that invites the first touch is removed at that touch, for good.
#pragma once

#include "engine/math/math.h"
#include "game/characters/joystick.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace Korvane {

class FloatingJoystick : public Joystick {
public:
    engine::Color backgroundActiveColor{1.0f, 1.0f, 1.0f, 0.55f};
    engine::Color backgroundDisableColor{1.0f, 1.0f, 1.0f, 0.25f};
    engine::Color handleActiveColor{1.0f, 1.0f, 1.0f, 0.95f};
    engine::Color handleDisableColor{1.0f, 1.0f, 1.0f, 0.45f};
    // The hint shown until the first touch (either may be absent).
    engine::GameObject* pointerObject = nullptr;
    engine::Animator* tutorialAnimator = nullptr;

    bool IsJoysticActive() const { return isJoysticActive; }
    bool IsTutorialDisplayed() const { return isTutorialDisplayed; }
    const engine::Vector2& DefaultAnchoredPosition() const { return defaultAnchoredPosition; }

    void Start() override;
    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void ResetInput() override;
    void HideAndResetInput() { ResetInput(); }

private:
    void SetColors(bool active);
    // The screen point as an anchored position of the base, so its centre lands under the finger.
    engine::Vector2 ScreenPointToAnchoredPosition(const engine::Vector2& screenPosition) const;

    engine::Vector2 defaultAnchoredPosition{0.0f, 0.0f};
    bool isJoysticActive = false;
    bool isTutorialDisplayed = false;
};

}  // namespace Korvane
