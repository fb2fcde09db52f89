// A canvas group that fades everything under it in or out. Fades run on unscaled (real) time, so a
// result page's background still fades while the game is paused. A new fade stops the previous one.
#pragma once

#include <memory>

namespace engine {
class CanvasGroup;
}
namespace Korvane {
class TweenCase;
}

class UIFade {
public:
    UIFade() = default;
    explicit UIFade(engine::CanvasGroup* group) : fadeCanvasGroup(group) {}

    engine::CanvasGroup* fadeCanvasGroup = nullptr;

    // Opacity 1 at once, or from 0 to 1 over `duration` seconds of real time.
    void Show(float duration, bool immediately);
    // Opacity 0 at once, or from 1 to 0 over `duration` seconds of real time.
    void Hide(float duration, bool immediately);

    const std::shared_ptr<Korvane::TweenCase>& fadeCase() const { return fadeCase_; }

private:
    void FadeTo(float from, float to, float duration, bool immediately);

    std::shared_ptr<Korvane::TweenCase> fadeCase_;
};
