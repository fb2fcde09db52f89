/*
 * Computes the easing curves as plain functions and wraps each in a shared object. One table, in
 * the order of Ease::Type, feeds both Ease::Interpolate and the objects from Ease::GetFunction, so
 * both give the same result for a curve. A type outside the enumeration falls back to the straight
 * line in both. CurveEaseFunction serves authored curves instead, scaling p to the time of the
 * last key. The state p is passed on without clamping.
 */
#include "framework/tween/ease.h"

#include <array>
#include <cmath>

#include "engine/math/animation_curve.h"

namespace Korvane {

namespace {

using Curve = float (*)(float);

constexpr float kPi = Ease::PI;
constexpr float kHalfPi = Ease::HALF_PI;

float Pow2(float x) {
    return std::exp2(x);
}

float Linear(float p) {
    return p;
}
float QuadIn(float p) {
    return p * p;
}
float QuadOut(float p) {
    return -(p * (p - 2.0f));
}
float QuadInOut(float p) {
    // The halves meet at p = 0.5: the left one tends to 2 * 0.25 = 0.5, and the right one gives
    // -0.5 + 2 - 1 = 0.5.
    return p < 0.5f ? 2.0f * p * p : (-2.0f * p * p) + (4.0f * p) - 1.0f;
}
float CubicIn(float p) {
    return p * p * p;
}
float CubicOut(float p) {
    const float f = p - 1.0f;
    return f * f * f + 1.0f;
}
float CubicInOut(float p) {
    if (p < 0.5f) return 4.0f * p * p * p;
    const float f = 2.0f * p - 2.0f;
    return 0.5f * f * f * f + 1.0f;
}
float QuartIn(float p) {
    return p * p * p * p;
}
float QuartOut(float p) {
    const float f = p - 1.0f;
    // The last factor is 1 - p rather than f, which turns the sign of the fourth power: at p = 0
    // this is -1 * 1 + 1 = 0.
    return f * f * f * (1.0f - p) + 1.0f;
}
float QuartInOut(float p) {
    if (p < 0.5f) return 8.0f * p * p * p * p;
    const float f = p - 1.0f;
    return -8.0f * f * f * f * f + 1.0f;
}
float QuintIn(float p) {
    return p * p * p * p * p;
}
float QuintOut(float p) {
    const float f = p - 1.0f;
    return f * f * f * f * f + 1.0f;
}
float QuintInOut(float p) {
    if (p < 0.5f) return 16.0f * p * p * p * p * p;
    const float f = 2.0f * p - 2.0f;
    return 0.5f * f * f * f * f * f + 1.0f;
}
float SineIn(float p) {
    return std::sin((p - 1.0f) * kHalfPi) + 1.0f;
}
float SineOut(float p) {
    return std::sin(p * kHalfPi);
}
float SineInOut(float p) {
    return 0.5f * (1.0f - std::cos(p * kPi));
}
float CircIn(float p) {
    // Beyond p = 1 the root would be of a negative number and the result NaN.
    return 1.0f - std::sqrt(1.0f - p * p);
}
float CircOut(float p) {
    return std::sqrt((2.0f - p) * p);
}
float CircInOut(float p) {
    if (p < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * (p * p)));
    return 0.5f * (std::sqrt(-((2.0f * p) - 3.0f) * ((2.0f * p) - 1.0f)) + 1.0f);
}
float ExpoIn(float p) {
    // The power is about 0.001 at p = 0, so the start is returned exactly instead.
    return p == 0.0f ? p : Pow2(10.0f * (p - 1.0f));
}
float ExpoOut(float p) {
    return p == 1.0f ? p : 1.0f - Pow2(-10.0f * p);
}
float ExpoInOut(float p) {
    // Without this the ends would come out near 0.0005 and 0.9995, and a finished move would stop
    // just short.
    if (p == 0.0f || p == 1.0f) return p;
    if (p < 0.5f) return 0.5f * Pow2((20.0f * p) - 10.0f);
    return -0.5f * Pow2((-20.0f * p) + 10.0f) + 1.0f;
}
float ElasticIn(float p) {
    // A sine swinging inside a growing envelope; at p = 1 both the sine of 6.5 pi and the power
    // are 1.
    return std::sin(13.0f * kHalfPi * p) * Pow2(10.0f * (p - 1.0f));
}
float ElasticOut(float p) {
    return std::sin(-13.0f * kHalfPi * (p + 1.0f)) * Pow2(-10.0f * p) + 1.0f;
}
float ElasticInOut(float p) {
    if (p < 0.5f) return 0.5f * std::sin(13.0f * kHalfPi * (2.0f * p)) * Pow2(10.0f * ((2.0f * p) - 1.0f));
    return 0.5f * (std::sin(-13.0f * kHalfPi * (2.0f * p)) * Pow2(-10.0f * ((2.0f * p) - 1.0f)) + 2.0f);
}
float BackCore(float f) {
    // Dips below zero before rising: at f = 0.5 it is 0.125 - 0.5 = -0.375. BackOut mirrors this
    // and overshoots to 1.375 at the same point.
    return f * f * f - f * std::sin(f * kPi);
}
float BackIn(float p) {
    return BackCore(p);
}
float BackOut(float p) {
    return 1.0f - BackCore(1.0f - p);
}
float BackInOut(float p) {
    if (p < 0.5f) return 0.5f * BackCore(2.0f * p);
    return 0.5f * (1.0f - BackCore(2.0f - 2.0f * p)) + 0.5f;
}
float BounceOut(float p) {
    // Four parabolas joined end to end. This one reaches 1 at p = 4/11, where the next one starts
    // from 1, dips and comes back up.
    if (p < 4.0f / 11.0f) return (121.0f * p * p) / 16.0f;
    if (p < 8.0f / 11.0f) return (363.0f / 40.0f * p * p) - (99.0f / 10.0f * p) + 17.0f / 5.0f;
    if (p < 9.0f / 10.0f) return (4356.0f / 361.0f * p * p) - (35442.0f / 1805.0f * p) + 16061.0f / 1805.0f;
    return (54.0f / 5.0f * p * p) - (513.0f / 25.0f * p) + 268.0f / 25.0f;
}
float BounceIn(float p) {
    return 1.0f - BounceOut(1.0f - p);
}
float BounceInOut(float p) {
    if (p < 0.5f) return 0.5f * BounceIn(p * 2.0f);
    return 0.5f * BounceOut(p * 2.0f - 1.0f) + 0.5f;
}

// Indexed by Ease::Type.
constexpr std::array<Curve, Ease::kTypeCount> kCurves = {
    Linear,       QuadIn,     QuadOut,   QuadInOut, CubicIn,    CubicOut,  CubicInOut,  QuartIn,
    QuartOut,     QuartInOut, QuintIn,   QuintOut,  QuintInOut, SineIn,    SineOut,     SineInOut,
    CircIn,       CircOut,    CircInOut, ExpoIn,    ExpoOut,    ExpoInOut, ElasticIn,   ElasticOut,
    ElasticInOut, BackIn,     BackOut,   BackInOut, BounceIn,   BounceOut, BounceInOut,
};

class CurveFunction final : public EaseFunction {
public:
    // The base gets the same pointer as curve_, so Evaluate and Interpolate agree; the flag lets
    // Evaluate return p directly for the straight line.
    explicit CurveFunction(Curve curve = Linear) : EaseFunction(curve, curve == &Linear), curve_(curve) {}
    float Interpolate(float p) const override { return curve_(p); }

private:
    Curve curve_;
};

bool IsValid(Ease::Type type) {
    const int index = static_cast<int>(type);
    return index >= 0 && index < Ease::kTypeCount;
}

}  // namespace

const EaseFunction* Ease::GetFunction(Type type) {
    // Built on the first request, shared for the life of the process.
    static const std::array<CurveFunction, kTypeCount> functions = [] {
        // The array needs default-made elements, so each one starts as the straight line and is
        // then replaced from the table.
        std::array<CurveFunction, kTypeCount> built;
        for (int i = 0; i < kTypeCount; ++i) built[i] = CurveFunction(kCurves[i]);
        return built;
    }();
    static const CurveFunction identity(Linear);
    return IsValid(type) ? &functions[static_cast<int>(type)] : &identity;
}

float Ease::Interpolate(float p, Type type) {
    return IsValid(type) ? kCurves[static_cast<int>(type)](p) : p;
}

float Ease::BounceEaseIn(float p) {
    return BounceIn(p);
}
float Ease::BounceEaseOut(float p) {
    return BounceOut(p);
}
float Ease::BounceEaseInOut(float p) {
    return BounceInOut(p);
}

CurveEaseFunction::CurveEaseFunction(std::shared_ptr<const engine::AnimationCurve> curve)
    : curve_(std::move(curve)) {
    // Taken once, so keys changed later don't alter the stretch. With no keys it stays 0, and
    // every p then evaluates the curve at time 0.
    if (curve_ != nullptr && curve_->length() > 0) lastKeyTime_ = curve_->keys().back().time;
}

float CurveEaseFunction::Interpolate(float p) const {
    // With the last key at 2, p = 0.25 reads the curve at 0.5. Without a curve the result is p
    // itself.
    return curve_ != nullptr ? curve_->Evaluate(p * lastKeyTime_) : p;
}

}  // namespace Korvane
