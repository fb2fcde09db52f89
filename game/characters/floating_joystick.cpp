/*
 * Brings the stick's base under the finger that claims it and sends it home on release, while
 * Joystick keeps the pointer ownership and works out the deflection. Start must come first, since
 * it fills the rectangles and records the resting place. A press moves the base and then hands the
 * event on; a reset recolours the stick and puts the base back.
 */
#include "game/characters/floating_joystick.h"

#include "engine/core/game_object.h"
#include "engine/render/animator.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/rect_transform_utility.h"

namespace Korvane {

void FloatingJoystick::Start() {
    Joystick::Start();
    isJoysticActive = false;
    isTutorialDisplayed = false;
    SetColors(false);
    if (background != nullptr) defaultAnchoredPosition = background->anchoredPosition();
}

void FloatingJoystick::OnPointerDown(engine::PointerEventData& eventData) {
    if (simulated_ || !ClaimPointer(eventData)) return;
    if (!isTutorialDisplayed) {
        isTutorialDisplayed = true;
        if (tutorialAnimator != nullptr) engine::Destroy(tutorialAnimator->gameObject());
        if (pointerObject != nullptr) engine::Destroy(*pointerObject);
        tutorialAnimator = nullptr;
        pointerObject = nullptr;
    }
    // The base moves before Joystick::OnPointerDown measures the finger's offset from it; the
    // other way round, the press would read as a drag from the resting place.
    if (background != nullptr)
        background->SetAnchoredPosition(ScreenPointToAnchoredPosition(eventData.position));
    SetColors(true);
    isJoysticActive = true;
    Joystick::OnPointerDown(eventData);
}

void FloatingJoystick::OnPointerUp(engine::PointerEventData& eventData) {
    // ReleasePointer is tested first, so the owner is dropped even while a simulated hold keeps
    // the input.
    if (!ReleasePointer(eventData) || simulated_) return;
    isJoysticActive = false;
    ResetInput();
}

void FloatingJoystick::ResetInput() {
    Joystick::ResetInput();
    SetColors(false);
    if (background != nullptr) background->SetAnchoredPosition(defaultAnchoredPosition);
}

void FloatingJoystick::SetColors(bool active) {
    if (backgroundImage != nullptr)
        backgroundImage->SetColor(active ? backgroundActiveColor : backgroundDisableColor);
    if (handleImage != nullptr) handleImage->SetColor(active ? handleActiveColor : handleDisableColor);
}

engine::Vector2 FloatingJoystick::ScreenPointToAnchoredPosition(const engine::Vector2& screenPosition) const {
    engine::Vector2 local(0.0f, 0.0f);
    if (baseRect == nullptr || background == nullptr) return local;
    if (!engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(*baseRect, screenPosition, cam,
                                                                          local))
        return {0.0f, 0.0f};
    // The rectangle's real size: a stretched input area has a zero size delta.
    const engine::Vector2 size = baseRect->rect().size();
    // From pivot-based to anchor-based: with size (400, 200), pivot (0.5, 0.5) and anchorMax (0,
    // 0), local (-100, 0) becomes (100, 100).
    return local + size * baseRect->pivot() - background->anchorMax() * size;
}

}  // namespace Korvane
