// Scales a root canvas with the screen, so layouts authored for the 1080x1920 reference fit any
// phone. The scale factor blends the width and height ratios logarithmically: a weight of 0 matches
// the width, 1 the height, and 0.5 the geometric mean of both ratios.
#pragma once

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

class CanvasScaler : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode() const { return uiScaleMode_; }
    void SetUiScaleMode(ScaleMode m) {
        uiScaleMode_ = m;
        kept_ = false;
    }
    const Vector2& referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(const Vector2& r) {
        referenceResolution_ = r;
        kept_ = false;
    }
    ScreenMatchMode screenMatchMode() const { return screenMatchMode_; }
    void SetScreenMatchMode(ScreenMatchMode m) {
        screenMatchMode_ = m;
        kept_ = false;
    }
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float w) {
        matchWidthOrHeight_ = math::Clamp01(w);
        kept_ = false;
    }
    // Used by ConstantPixelSize.
    float scaleFactor() const { return scaleFactor_; }
    void SetScaleFactor(float f) {
        scaleFactor_ = f > 0.0f ? f : 1.0f;
        kept_ = false;
    }

    // The factor for a screen of that many pixels.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;
    // The factor for the current screen: worked out again only when the screen's size or a setting
    // changed (every root canvas asks for it twice a frame).
    float CurrentScaleFactor() const;

    // The object's scaler (as GetComponent finds it), or nullptr.
    static CanvasScaler* Of(const GameObject& object);

protected:
    void OnAttached() override;
    void OnBeforeDestroy() override;

private:
    ScaleMode uiScaleMode_ = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution_{1080.0f, 1920.0f};
    ScreenMatchMode screenMatchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight_ = 0.0f;
    float scaleFactor_ = 1.0f;
    mutable bool kept_ = false;
    mutable int keptWidth_ = 0;
    mutable int keptHeight_ = 0;
    mutable float keptFactor_ = 1.0f;
};

}  // namespace engine
