// Easing curves for tweens: the 31 standard curves, normalised to run from 0 to 1 over p in [0, 1],
// computed in single precision. The elastic, back and bounce curves use fixed forms (no amplitude or
// period parameters), so every case with the same curve moves identically.
//
// GetFunction hands out one shared function object per curve, created on first request and never
// freed, so a case stores a plain pointer and switching curves never allocates.
#pragma once

#include <memory>

namespace engine {
class AnimationCurve;
}

namespace Korvane {

// A function from the normalised state p to the eased progress.
class EaseFunction {
public:
    using Curve = float (*)(float);

    virtual ~EaseFunction() = default;
    virtual float Interpolate(float p) const = 0;
    float operator()(float p) const { return Interpolate(p); }

    // Interpolate(p) without the virtual call for the built-in curves (the straight line needs no
    // call at all). Tween passes run it for every case each frame.
    float Evaluate(float p) const {
        if (linear_) return p;
        return curve_ != nullptr ? curve_(p) : Interpolate(p);
    }

protected:
    EaseFunction() = default;
    // A built-in curve: Evaluate calls it directly (Interpolate must return the same).
    EaseFunction(Curve curve, bool linear) : curve_(curve), linear_(linear) {}

private:
    Curve curve_ = nullptr;
    bool linear_ = false;
};

// An authored curve used as a curve: p is stretched over the curve's keyed time (up to its last
// key). Holds the curve by shared pointer so many cases can use one loaded asset.
class CurveEaseFunction final : public EaseFunction {
public:
    CurveEaseFunction() = default;
    explicit CurveEaseFunction(std::shared_ptr<const engine::AnimationCurve> curve);
    float Interpolate(float p) const override;
    const std::shared_ptr<const engine::AnimationCurve>& curve() const { return curve_; }

private:
    std::shared_ptr<const engine::AnimationCurve> curve_;
    float lastKeyTime_ = 0.0f;
};

class Ease {
public:
    enum class Type {
        Linear = 0,
        QuadIn = 1,
        QuadOut = 2,
        QuadOutIn = 3,  // the quadratic in-out curve, named so in the game's assets
        CubicIn = 4,
        CubicOut = 5,
        CubicInOut = 6,
        QuartIn = 7,
        QuartOut = 8,
        QuartInOut = 9,
        QuintIn = 10,
        QuintOut = 11,
        QuintInOut = 12,
        SineIn = 13,
        SineOut = 14,
        SineInOut = 15,
        CircIn = 16,
        CircOut = 17,
        CircInOut = 18,
        ExpoIn = 19,
        ExpoOut = 20,
        ExpoInOut = 21,
        ElasticIn = 22,
        ElasticOut = 23,
        ElastinInOut = 24,  // the elastic in-out curve, named so in the game's assets
        BackIn = 25,
        BackOut = 26,
        BackInOut = 27,
        BounceIn = 28,
        BounceOut = 29,
        BounceInOut = 30,
    };
    static constexpr int kTypeCount = 31;

    // Pi and pi/2 rounded to single precision.
    static constexpr float PI = 3.1415927410125732f;
    static constexpr float HALF_PI = 1.5707963705062866f;

    // The shared function object of a curve; a value outside the enumeration gives the identity.
    static const EaseFunction* GetFunction(Type type);
    // The curve evaluated at p, without going through a function object.
    static float Interpolate(float p, Type type);

    static float BounceEaseIn(float p);
    static float BounceEaseOut(float p);
    static float BounceEaseInOut(float p);
};

}  // namespace Korvane
