// A rectangle that pops in and out by scale: in, from nothing past the multiplier and back to full
// size; out, a small push up to the multiplier and then down to nothing. Both last showHideDuration
// of game time, so they stop while the game is paused. Pages embed one per animated element.
//
// Starting a show or hide stops this element's previous one, so two animations never fight over the
// same scale (an immediate reset during a pop-in would otherwise be overwritten a frame later).
#pragma once

#include <memory>

#include "framework/tween/tween_callback.h"

namespace engine {
class RectTransform;
}
namespace Korvane {
class TweenCase;
}

class UIScalableObject {
public:
    static constexpr float kDefaultShowHideDuration = 0.55f;

    UIScalableObject() = default;
    explicit UIScalableObject(engine::RectTransform* rectTransform, float duration = kDefaultShowHideDuration)
        : showHideDuration(duration), rect(rectTransform) {}

    float showHideDuration = kDefaultShowHideDuration;
    engine::RectTransform* rect = nullptr;

    float ShowHideDuration() const { return showHideDuration; }
    engine::RectTransform* Rect() const { return rect; }

    void Show(bool immediately, float scaleMultiplier);
    // onCompleted runs when the element is gone: at once when immediate.
    void Hide(bool immediately, float scaleMultiplier, Korvane::TweenCallback onCompleted = {});

    // The pop-in or pop-out running now, if any.
    const std::shared_ptr<Korvane::TweenCase>& scaleCase() const { return scaleCase_; }

private:
    bool CheckRect() const;
    void StopAnimation();

    std::shared_ptr<Korvane::TweenCase> scaleCase_;
};
