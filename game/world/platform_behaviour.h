// The visible, solid tile of one hex cell, handed out by the "Platform" pool. It tints itself, pops
// in, fades out, dips under a character and springs back when left. It never decides when to vanish:
// the cell rules on Hex do (SteppedOn / SteppedOff), and the tile only shows what they decide.
//
// The tile object carries the tag "Platform" (the player's idle rule finds tiles by it), a collider
// that is enabled exactly while the tile is solid, and a graphics child whose mesh renderer has its
// own material instance, so colour and fade never leak into neighbouring tiles. Dips move and scale
// the graphics child only; the tile object and its collider stay where the cell put them.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/core/template.h"
#include "engine/math/math.h"

namespace engine {
class Collider;
class ParticleSystem;
class Material;
class MeshRenderer;
}  // namespace engine

namespace Korvane {
class TweenCase;
}

class PlatformBehaviour : public engine::Behaviour {
public:
    static constexpr const char* kTemplateName = "Platform";
    static constexpr const char* kPlatformTag = "Platform";
    // Fades run at this many full alpha ranges per second: 0.2 s from opaque to invisible.
    static constexpr float kFadeSpeed = 5.0f;
    static constexpr float kDipScale = 0.95f;
    static constexpr float kDipDepth = 0.15f;
    static constexpr float kDipDuration = 0.3f;
    static constexpr float kSpringBackDuration = 0.2f;
    // A rebuilt tile is opaque at once and pops from this share of its size up to full size.
    static constexpr float kPopStartScale = 0.6f;
    static constexpr float kPopDuration = 0.25f;
    // The last half second before a tile drops it pulses toward white this many times a second.
    static constexpr float kWarningTime = 0.5f;
    static constexpr float kWarningPulsesPerSecond = 6.0f;
    static constexpr float kWarningStrength = 0.6f;

    // Ids of "_Alpha" (0 invisible, 1 opaque) and "_Color" (the tint).
    static const int SHADER_ALPHA_HASH;
    static const int SHADER_COLOR_HASH;

    // Authored.
    engine::Transform* graphicsTransform = nullptr;
    engine::Collider* platformCollider = nullptr;
    engine::ParticleSystem* dropPuff = nullptr;

    // Found and recorded on creation.
    engine::MeshRenderer* graphicsMeshRenderer = nullptr;
    engine::Vector3 defaultScale{1.0f, 1.0f, 1.0f};
    engine::Vector3 defaultPosition{0.0f, 0.0f, 0.0f};

    // The running dip, spring-back or pop-in tweens. A case is let go once it ran out or was
    // killed, so a tile nobody steps on again pins no finished case in the tween memory.
    std::shared_ptr<Korvane::TweenCase> scaleCase;
    std::shared_ptr<Korvane::TweenCase> moveCase;
    std::shared_ptr<Korvane::TweenCase> popCase;
    engine::Coroutine changeTranspCor;

    void Awake() override;

    void SetVisual(const engine::Color& layerColor);
    // The tile's own colour, shown by the next ResetPlatfrom (a level load lays the tile right
    // after, so its material is written once).
    void SetBaseColor(const engine::Color& layerColor) { baseColor_ = layerColor; }
    // Collider on and opaque at once; unless `immediately`, the tile pops in from a smaller size.
    void SetActiveState(bool immediately);
    // Collider off at once; invisible at once or by the fade.
    void SetDisabledState(bool immediately);
    // A new fade replaces the running one and starts from the current alpha.
    void ChangeTransparency(float alpha, bool immediately, std::function<void()> onCompleted = nullptr);
    // Makes sure `count` fades like this tile's can start at once without reaching the heap (a
    // storey hidden in one go fades every tile on it in the same frame).
    void ReserveFades(std::size_t count);
    // The dip under a character: 0.3 s down 0.15 and to 95 % scale.
    void OnStep();
    // Back to the rest pose in 0.2 s.
    void OnStepOff();
    // The warning before a drop: `secondsLeft` until the tile goes. Inside the last half second the
    // tint pulses toward white; earlier the tile keeps its own colour.
    void Warn(float secondsLeft);
    // Whether a tile `secondsLeft` before its drop shows the warning.
    static bool InWarningTime(float secondsLeft) {
        return !(secondsLeft > kWarningTime || secondsLeft < 0.0f);
    }
    // The moment the tile goes: its own colour back, a puff of dust and the drop sound.
    void OnDrop();
    // Fresh look: no tweens, graphics on, rest pose, opaque, and the collider on when the tile is laid
    // `standing` (one laid missing never enters the physics world). A running fade is left alone
    // (a tile handed back to its pool is switched off, which ends it).
    void ResetPlatfrom(bool standing = true);

    float Alpha() const;
    engine::Color Color() const;
    const engine::Color& BaseColor() const { return baseColor_; }

    // The pooled tile: tagged "Platform", a hex-prism collider with its top at the object's origin,
    // and a "Graphics" child drawing the hex tile mesh.
    static engine::Template MakeTemplate();

private:
    engine::Routine FadeRoutine(float alpha, std::function<void()> onCompleted);
    void KillTweens();
    // `tween`, let go by this tile when it ends.
    std::shared_ptr<Korvane::TweenCase> Held(std::shared_ptr<Korvane::TweenCase> tween);
    void ForgetCase(const Korvane::TweenCase* tween);
    void SetAlpha(float alpha);
    const engine::Material* OwnMaterial() const;
    void SetTint(const engine::Color& color);
    void PopIn();

    engine::Color baseColor_{1.0f, 1.0f, 1.0f, 1.0f};
};
