/*
 * Shows one tile's state through its own material, its collider and short tweens on the graphics
 * child. The rest pose and the base colour are the fixed points: dips, pops and warnings are
 * worked out from them, not from what is on screen, so repeated effects do not add up. Scale and
 * move tweens are replaced by killing the old pair first, while fades run as a coroutine of their
 * own and are replaced separately. The template at the end builds the object these methods work
 * on.
 */
#include "game/world/platform_behaviour.h"

#include <cmath>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/hex_prism_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/shader.h"
#include "framework/audio/audio_controller.h"
#include "framework/tween/tween_case.h"
#include "framework/tween/tween_extensions.h"
#include "game/world/hex_grid.h"
#include "game/world/visuals/world_meshes.h"

// Looked up once at start-up, so the writes made during fades and warnings pass a number instead
// of a name.
const int PlatformBehaviour::SHADER_ALPHA_HASH = engine::Shader::PropertyToID("_Alpha");
const int PlatformBehaviour::SHADER_COLOR_HASH = engine::Shader::PropertyToID("_Color");

void PlatformBehaviour::Awake() {
    if (graphicsTransform == nullptr) return;
    graphicsMeshRenderer = graphicsTransform->gameObject().GetComponent<engine::MeshRenderer>();
    // Taking the instance now keeps the copy out of level loads.
    if (graphicsMeshRenderer != nullptr) graphicsMeshRenderer->material();
    // OnStep, OnStepOff, PopIn and ResetPlatfrom all aim at values taken from this pose, so it
    // must be recorded before a tween has moved the graphics.
    defaultScale = graphicsTransform->localScale();
    defaultPosition = graphicsTransform->localPosition();
}

void PlatformBehaviour::SetVisual(const engine::Color& layerColor) {
    baseColor_ = layerColor;
    SetTint(layerColor);
}

void PlatformBehaviour::SetTint(const engine::Color& color) {
    if (graphicsMeshRenderer != nullptr) graphicsMeshRenderer->material().SetColor(SHADER_COLOR_HASH, color);
}

void PlatformBehaviour::Warn(float secondsLeft) {
    if (!InWarningTime(secondsLeft)) return;
    // 0 at the start of each pulse, 1 at its middle.
    const float phase = (kWarningTime - secondsLeft) * kWarningPulsesPerSecond;
    // The cosine makes a smooth pulse: phase 0.5 gives 0.5 + 0.5 = 1. The half second holds 0.5 *
    // 6 = 3 whole pulses, so at zero seconds left the tint is back at the base colour.
    const float pulse = 0.5f - 0.5f * std::cos(phase * 2.0f * engine::math::PI);
    const float k = pulse * kWarningStrength;
    const engine::Color& c = baseColor_;
    // Each channel goes the share k of its way to white. At the peak k is 0.6, so a channel of 0.5
    // becomes 0.5 + 0.5 * 0.6 = 0.8.
    SetTint(engine::Color(c.r + (1.0f - c.r) * k, c.g + (1.0f - c.g) * k, c.b + (1.0f - c.b) * k, c.a));
}

void PlatformBehaviour::OnDrop() {
    // The last warning may have left the tint partly white.
    SetTint(baseColor_);
    if (dropPuff != nullptr) {
        // Start and end share the tile's colour and differ only in alpha, so the dust fades out
        // without changing hue.
        dropPuff->SetStartColor(engine::Color(baseColor_.r, baseColor_.g, baseColor_.b, 0.9f));
        dropPuff->SetEndColor(engine::Color(baseColor_.r, baseColor_.g, baseColor_.b, 0.0f));
        dropPuff->Play();
    }
    if (Korvane::AudioController::audioController() != nullptr &&
        Korvane::AudioController::Sounds().tileDropSound != nullptr)
        Korvane::AudioController::PlaySound(Korvane::AudioController::Sounds().tileDropSound, 0.6f, 1.0f);
}

void PlatformBehaviour::SetActiveState(bool immediately) {
    if (platformCollider != nullptr) platformCollider->SetEnabled(true);
    // A fade left running would write its own alpha over the opaque one on its next step.
    if (changeTranspCor) StopCoroutine(changeTranspCor);
    changeTranspCor = {};
    SetAlpha(1.0f);
    if (!immediately) PopIn();
}

void PlatformBehaviour::PopIn() {
    if (graphicsTransform == nullptr) return;
    KillTweens();
    graphicsTransform->SetLocalScale(defaultScale * kPopStartScale);
    scaleCase = Held(Korvane::TweenExtensions::DOScale(*graphicsTransform, defaultScale, kPopDuration)
                         ->SetEasing(Korvane::Ease::Type::BackOut));
    // The same case sits in both slots. This is how OnStep tells a pop-in from a dip or a
    // spring-back, which fill only the scale slot.
    popCase = scaleCase;
}

void PlatformBehaviour::SetDisabledState(bool immediately) {
    // The tile stops being solid before the fade begins, so nothing can stand on it while it is
    // still partly visible.
    if (platformCollider != nullptr) platformCollider->SetEnabled(false);
    if (immediately) {
        SetAlpha(0.0f);
    } else {
        ChangeTransparency(0.0f, false);
    }
}

void PlatformBehaviour::ChangeTransparency(float alpha, bool immediately, std::function<void()> onCompleted) {
    if (immediately) {
        SetAlpha(alpha);
        if (onCompleted) onCompleted();
        return;
    }
    // The replaced fade does not reach its end, so its completion callback is not called.
    if (changeTranspCor) StopCoroutine(changeTranspCor);
    changeTranspCor = StartCoroutine(FadeRoutine(alpha, std::move(onCompleted)));
}

// The frame size is measured from the real coroutine, once for all tiles, so it needs no update
// when FadeRoutine gains or loses locals.
void PlatformBehaviour::ReserveFades(std::size_t count) {
    // The probe is made and dropped unstarted: it reads nothing and changes nothing on the tile.
    static const std::size_t frameSize =
        engine::RoutineFrameSize([this] { return FadeRoutine(0.0f, nullptr); });
    engine::ReserveRoutineFrames(frameSize, count);
}

engine::Routine PlatformBehaviour::FadeRoutine(float alpha, std::function<void()> onCompleted) {
    const float start = Alpha();
    float t = 0.0f;
    co_await engine::NextFrame{};
    while (true) {
        // t is the share of the way done, not the alpha, so a fade from 0.5 to 0 takes as long as
        // one from 1 to 0. At 60 frames a second t grows by 5 / 60, about 0.083, and gets there in
        // some 12 steps.
        t += engine::Time::deltaTime() * kFadeSpeed;
        const float a = start + (alpha - start) * engine::math::Clamp01(t);
        SetAlpha(a);
        // A target between the ends is reached when t is; without that check such a fade would
        // never end.
        if (a <= 0.0f || a >= 1.0f || t >= 1.0f) break;
        co_await engine::NextFrame{};
    }
    // Cleared before the callback, which may start a new fade on this tile. Clearing afterwards
    // would lose the new fade's handle, and before that ChangeTransparency would try to stop this
    // routine from inside itself.
    changeTranspCor = {};
    if (onCompleted) onCompleted();
}

void PlatformBehaviour::OnStep() {
    // A tile still popping in keeps its springy growth on the way to the dipped size.
    const bool popping = popCase != nullptr && popCase == scaleCase && popCase->isActive;
    KillTweens();
    popCase = nullptr;
    if (graphicsTransform == nullptr) return;
    scaleCase =
        Held(Korvane::TweenExtensions::DOScale(*graphicsTransform, defaultScale * kDipScale, kDipDuration));
    if (popping) scaleCase->SetEasing(Korvane::Ease::Type::BackOut);
    moveCase = Held(Korvane::TweenExtensions::DOLocalMoveY(*graphicsTransform, defaultPosition.y - kDipDepth,
                                                           kDipDuration)
                        ->SetEasing(Korvane::Ease::Type::QuartOut));
}

void PlatformBehaviour::OnStepOff() {
    KillTweens();
    if (graphicsTransform == nullptr) return;
    // Both tweens start from wherever the dip has got to and aim at the rest pose, so leaving in
    // the middle of a dip needs no special case.
    moveCase = Held(
        Korvane::TweenExtensions::DOLocalMoveY(*graphicsTransform, defaultPosition.y, kSpringBackDuration)
            ->SetEasing(Korvane::Ease::Type::ExpoOut));
    scaleCase =
        Held(Korvane::TweenExtensions::DOScale(*graphicsTransform, defaultScale, kSpringBackDuration));
}

void PlatformBehaviour::ResetPlatfrom(bool standing) {
    // Comes first, since a tween still running would move the graphics away from the rest pose set
    // below.
    KillTweens();
    if (graphicsTransform != nullptr) {
        graphicsTransform->gameObject().SetActive(true);
        graphicsTransform->SetLocalScale(defaultScale);
        graphicsTransform->SetLocalPosition(defaultPosition);
    }
    if (platformCollider != nullptr) platformCollider->SetEnabled(standing);
    SetTint(baseColor_);
    SetAlpha(1.0f);
}

// The material is the only record of the current alpha, which is why a new fade starts from what
// is shown. Without a renderer the tile counts as opaque.
float PlatformBehaviour::Alpha() const {
    const engine::Material* material = OwnMaterial();
    return material != nullptr ? material->GetFloat(SHADER_ALPHA_HASH) : 1.0f;
}

engine::Color PlatformBehaviour::Color() const {
    const engine::Material* material = OwnMaterial();
    return material != nullptr ? material->GetColor(SHADER_COLOR_HASH)
                               : engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
}

const engine::Material* PlatformBehaviour::OwnMaterial() const {
    // The creation step gave the renderer its own instance, so the shared slot holds it.
    return graphicsMeshRenderer != nullptr ? graphicsMeshRenderer->sharedMaterial().get() : nullptr;
}

void PlatformBehaviour::KillTweens() {
    if (scaleCase != nullptr && scaleCase->isActive) scaleCase->Kill();
    if (moveCase != nullptr && moveCase->isActive) moveCase->Kill();
    // A pop-in is always the scale case too, so it has just been killed (or had ended) with it.
    scaleCase.reset();
    moveCase.reset();
    popCase.reset();
}

std::shared_ptr<Korvane::TweenCase> PlatformBehaviour::Held(std::shared_ptr<Korvane::TweenCase> tween) {
    // Two pointers: the callback stays inside std::function, no closure on the heap. A completion
    // callback runs only while the tile is there to take it: a case whose tile is gone is dropped
    // without its callbacks.
    const Korvane::TweenCase* const held = tween.get();
    // The case stores this callback, so it captures a plain pointer. A shared one would make the
    // case own itself and keep it from being freed.
    tween->OnComplete([this, held] { ForgetCase(held); });
    return tween;
}

// Slots are compared by identity, so a case that has already been replaced cannot clear its
// successor. The tests are independent because a pop-in has to leave two slots at once.
void PlatformBehaviour::ForgetCase(const Korvane::TweenCase* tween) {
    if (scaleCase.get() == tween) scaleCase.reset();
    if (moveCase.get() == tween) moveCase.reset();
    if (popCase.get() == tween) popCase.reset();
}

void PlatformBehaviour::SetAlpha(float alpha) {
    if (graphicsMeshRenderer != nullptr) graphicsMeshRenderer->material().SetFloat(SHADER_ALPHA_HASH, alpha);
}

engine::Template PlatformBehaviour::MakeTemplate() {
    auto mesh = tt::visuals::HexTile();
    // Made once and shared by the tiles built from this template. Awake then gives a tile its own
    // material instance, while the mesh stays shared.
    auto material = std::make_shared<engine::Material>(engine::Shader::Standard(), "Tile");
    return engine::Template(
        kTemplateName, [mesh, material](engine::Transform* parent) -> engine::GameObject& {
            engine::GameObject& tile = engine::GameObject::Create(kTemplateName, parent);
            tile.SetTag(kPlatformTag);
            // The order in which parts are added matters: PoolHandler's quick reuse of tiles
            // expects the transform, collider, behaviour and puff in this order, and a graphics
            // child with only a transform and a renderer. A tile of another shape is not taken by
            // that path.
            auto& collider = tile.AddComponent<engine::HexPrismCollider>(
                engine::HexPrismCollider::CornerRadiusFor(Korvane::HexGrid::HEX_WIDTH_HALF),
                tt::visuals::kHexThickness);
            // Centred half a thickness down, the prism reaches from minus one thickness up to 0,
            // so characters stand at the height of the tile object itself.
            collider.SetCenter({0.0f, -0.5f * tt::visuals::kHexThickness, 0.0f});
            engine::GameObject& graphics = engine::GameObject::Create("Graphics", &tile.transform());
            graphics.AddComponent<engine::MeshRenderer>(mesh, material);
            auto& platform = tile.AddComponent<PlatformBehaviour>();
            platform.graphicsTransform = &graphics.transform();
            platform.platformCollider = &collider;
            auto& puff = tile.AddComponent<engine::ParticleSystem>();
            // Tiles are switched on when they are handed out, which must not raise dust. OnDrop
            // plays the puff.
            puff.SetPlayOnEnable(false);
            puff.SetBurstCount(10);
            puff.SetLifetime(0.45f);
            puff.SetStartSpeed(1.6f);
            puff.SetGravity(2.0f);
            puff.SetStartSize(0.14f);
            puff.SetSpreadAngle(80.0f);
            platform.dropPuff = &puff;
            return tile;
        });
}
