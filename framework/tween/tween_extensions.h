// Animation shortcuts on scene objects. Each makes the case for its target, sets the duration,
// unscaled mode and loop, starts it and returns it (keep it to Kill() it later). Start values are read
// from the target when the call is made. A case stops silently, without completion callbacks, once
// its target is destroyed.
//
//     TweenExtensions::DOScale(transform, 1.2f, 0.3f)->SetEasing(Ease::Type::BackOut);
//     auto fade = TweenExtensions::DOFade(canvasGroup, 0.0f, 0.5f, true);
//     fade->OnComplete([this] { gameObject().SetActive(false); });
#pragma once

#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/tween/tween_cases.h"

namespace Korvane {

class TweenCaseTransfomScale final : public TweenCaseFunction<engine::Transform, engine::Vector3> {
public:
    TweenCaseTransfomScale(engine::Transform& target, engine::Vector3 result)
        : TweenCaseFunction(target, target.localScale(), result) {
        kind_ = Kind::Scale;
    }

    void ApplyValue(engine::Transform& target, const engine::Vector3& value) override {
        target.SetLocalScale(value);
    }
};

class TweenCaseTransfomLocalMove final : public TweenCaseFunction<engine::Transform, engine::Vector3> {
public:
    TweenCaseTransfomLocalMove(engine::Transform& target, engine::Vector3 result)
        : TweenCaseFunction(target, target.localPosition(), result) {
        kind_ = Kind::LocalMove;
    }

    void ApplyValue(engine::Transform& target, const engine::Vector3& value) override {
        target.SetLocalPosition(value);
    }
};

// Moves the local y only; x and z are read afresh every pass, so other motion on them is kept.
class TweenCaseTransfomLocalPositionY final : public TweenCaseFunction<engine::Transform, float> {
public:
    TweenCaseTransfomLocalPositionY(engine::Transform& target, float result)
        : TweenCaseFunction(target, target.localPosition().y, result) {
        kind_ = Kind::LocalMoveY;
    }

    void ApplyValue(engine::Transform& target, const float& value) override {
        engine::Vector3 position = target.localPosition();
        position.y = value;
        target.SetLocalPosition(position);
    }
};

class TweenCaseRectTransformAnchoredPosition final
    : public TweenCaseFunction<engine::RectTransform, engine::Vector2> {
public:
    TweenCaseRectTransformAnchoredPosition(engine::RectTransform& target, engine::Vector2 result)
        : TweenCaseFunction(target, target.anchoredPosition(), result) {}

protected:
    void ApplyValue(engine::RectTransform& target, const engine::Vector2& value) override {
        target.SetAnchoredPosition(value);
    }
};

// Fades the colour's alpha and keeps its red, green and blue as they are at each pass.
class TweenCaseImageFade final : public TweenCaseFunction<engine::Image, float> {
public:
    TweenCaseImageFade(engine::Image& target, float result)
        : TweenCaseFunction(target, target.color().a, result) {}

protected:
    void ApplyValue(engine::Image& target, const float& value) override {
        engine::Color color = target.color();
        color.a = value;
        target.SetColor(color);
    }
};

class TweenCaseCanvasGroupFade final : public TweenCaseFunction<engine::CanvasGroup, float> {
public:
    TweenCaseCanvasGroupFade(engine::CanvasGroup& target, float result)
        : TweenCaseFunction(target, target.alpha(), result) {}

protected:
    void ApplyValue(engine::CanvasGroup& target, const float& value) override { target.SetAlpha(value); }
};

class TweenCaseAudioSourceVolume final : public TweenCaseFunction<engine::AudioSource, float> {
public:
    TweenCaseAudioSourceVolume(engine::AudioSource& target, float result)
        : TweenCaseFunction(target, target.volume(), result) {}

protected:
    void ApplyValue(engine::AudioSource& target, const float& value) override { target.SetVolume(value); }
};

// A press-and-release scale in two legs: from the current scale to firstScaleValue over firstTime,
// then to secondScaleValue over secondTime, each leg with its own curve (the case's own easing is not
// used). Each leg's progress is clamped, so the scale never leaves the legs' end values.
class TweenCaseTransfomPushScale final : public TweenCase {
public:
    TweenCaseTransfomPushScale(engine::Transform& target, engine::Vector3 firstScale,
                               engine::Vector3 secondScale, float firstScaleTime, float secondScaleTime,
                               Ease::Type firstEasing, Ease::Type secondEasing);

    engine::Ref<engine::Transform> tweenObject;
    engine::Vector3 startValue;
    engine::Vector3 firstScaleValue;
    engine::Vector3 secondScaleValue;
    float firstTime;
    float secondTime;
    Ease::Type firstScaleEasing;
    Ease::Type secondScaleEasing;
    float relativeState = 0.0f;  // seconds into the push

    bool Validate() override { return parentObject.IsAlive() && tweenObject.IsAlive(); }
    void Invoke(float deltaTime) override;
    void DefaultComplete() override;
};

// An endless uniform pulse between minValue and maxValue, one half-period `duration` per leg, rising
// with the case's easing and falling with negativeEaseFunction. Starts at minValue; Complete() (the
// only way it ends besides Kill) leaves the scale at minValue.
class TweenCaseTransfomPingPongScale final : public TweenCase {
public:
    TweenCaseTransfomPingPongScale(engine::Transform& target, float min, float max, float halfPeriod,
                                   Ease::Type positiveEasing, Ease::Type negativeEasing);

    engine::Ref<engine::Transform> tweenObject;
    float minValue;
    float maxValue;
    float duration;
    float totalTime = 0.0f;
    float tempScaleValue = 0.0f;
    bool direction = false;  // true while rising
    const EaseFunction* negativeEaseFunction;

    bool Validate() override { return parentObject.IsAlive() && tweenObject.IsAlive(); }
    void Invoke(float deltaTime) override;
    void DefaultComplete() override;
};

namespace TweenExtensions {

std::shared_ptr<TweenCaseTransfomScale> DOScale(engine::Transform& transform, const engine::Vector3& result,
                                                float time, bool unscaledTime = false,
                                                TweenType tweenType = TweenType::PerFrame);
std::shared_ptr<TweenCaseTransfomScale> DOScale(engine::Transform& transform, float result, float time,
                                                bool unscaledTime = false,
                                                TweenType tweenType = TweenType::PerFrame);
// Lasts firstScaleTime + secondScaleTime.
std::shared_ptr<TweenCaseTransfomPushScale> DOPushScale(
    engine::Transform& transform, const engine::Vector3& firstScale, const engine::Vector3& secondScale,
    float firstScaleTime, float secondScaleTime, Ease::Type firstScaleEasing = Ease::Type::Linear,
    Ease::Type secondScaleEasing = Ease::Type::Linear, bool unscaledTime = false,
    TweenType tweenType = TweenType::PerFrame);
std::shared_ptr<TweenCaseTransfomPushScale> DOPushScale(engine::Transform& transform, float firstScale,
                                                        float secondScale, float firstScaleTime,
                                                        float secondScaleTime,
                                                        Ease::Type firstScaleEasing = Ease::Type::Linear,
                                                        Ease::Type secondScaleEasing = Ease::Type::Linear,
                                                        bool unscaledTime = false,
                                                        TweenType tweenType = TweenType::PerFrame);
// Never completes by itself: Kill() it when the pulse should stop. Runs on the per-frame loop.
std::shared_ptr<TweenCaseTransfomPingPongScale> DOPingPongScale(
    engine::Transform& transform, float minValue, float maxValue, float time,
    Ease::Type positiveScaleEasing = Ease::Type::Linear, Ease::Type negativeScaleEasing = Ease::Type::Linear,
    bool unscaledTime = false);
std::shared_ptr<TweenCaseTransfomLocalMove> DOLocalMove(engine::Transform& transform,
                                                        const engine::Vector3& result, float time,
                                                        bool unscaledTime = false,
                                                        TweenType tweenType = TweenType::PerFrame);
std::shared_ptr<TweenCaseTransfomLocalPositionY> DOLocalMoveY(engine::Transform& transform, float result,
                                                              float time, bool unscaledTime = false,
                                                              TweenType tweenType = TweenType::PerFrame);
// Only x and y of `result` are used.
std::shared_ptr<TweenCaseRectTransformAnchoredPosition> DOAnchoredPosition(
    engine::RectTransform& rectTransform, const engine::Vector3& result, float time,
    bool unscaledTime = false, TweenType tweenType = TweenType::PerFrame);
std::shared_ptr<TweenCaseImageFade> DOFade(engine::Image& image, float result, float time,
                                           bool unscaledTime = false,
                                           TweenType tweenType = TweenType::PerFrame);
std::shared_ptr<TweenCaseCanvasGroupFade> DOFade(engine::CanvasGroup& canvasGroup, float result, float time,
                                                 bool unscaledTime = false,
                                                 TweenType tweenType = TweenType::PerFrame);
std::shared_ptr<TweenCaseAudioSourceVolume> DOVolume(engine::AudioSource& audioSource, float result,
                                                     float time, bool unscaledTime = false,
                                                     TweenType tweenType = TweenType::PerFrame);

}  // namespace TweenExtensions

}  // namespace Korvane
