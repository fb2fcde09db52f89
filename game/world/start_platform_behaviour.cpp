/*
 * Plays the release of a start platform as a chain of tweens. Awake records the rest scale and
 * height of the graphics, and both Init and DisablePlatform work from those records instead of the
 * current values. DisablePlatform starts the chain, FadeTint ends it, and each callback holds a
 * weak reference to the component, so a platform destroyed midway ends its chain quietly.
 */
#include "game/world/start_platform_behaviour.h"

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/shader.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "framework/tween/tween_cases.h"
#include "framework/tween/tween_extensions.h"

const int StartPlatformBehaviour::SHADER_TINT_HASH = engine::Shader::PropertyToID("_Tint");

engine::Vector3 StartPlatformBehaviour::Position() const {
    return transform().position();
}

void StartPlatformBehaviour::Awake() {
    if (graphicsTransform != nullptr) {
        graphicsMeshRenderer = graphicsTransform->gameObject().GetComponent<engine::MeshRenderer>();
        defaultScale = graphicsTransform->localScale();
        defaultPosition = graphicsTransform->localPosition();
        graphicsTransform->gameObject().SetActive(true);
    }
    materialPropertyBlock = std::make_unique<engine::MaterialPropertyBlock>();
}

// Undoes the two lasting marks of a release on the graphics, scale and material tint; position and
// active state are left alone. Awake must have run, since defaultScale comes from there.
void StartPlatformBehaviour::Init() {
    if (graphicsTransform != nullptr) graphicsTransform->SetLocalScale(defaultScale);
    if (graphicsMeshRenderer != nullptr)
        graphicsMeshRenderer->material().SetColor(SHADER_TINT_HASH, defaultColor);
}

void StartPlatformBehaviour::DisablePlatform() {
    if (graphicsTransform == nullptr) return;
    Korvane::TweenExtensions::DOScale(*graphicsTransform, defaultScale * 0.95f, 0.3f);
    engine::Ref<StartPlatformBehaviour> self(this);
    // The depth is measured from the recorded height: a rest height of 0 dips to -0.15 and comes
    // back to 0.
    Korvane::TweenExtensions::DOLocalMoveY(*graphicsTransform, defaultPosition.y - 0.15f, 0.3f)
        ->SetEasing(Korvane::Ease::Type::QuartOut)
        ->OnComplete([self] {
            if (!self) return;
            Korvane::TweenExtensions::DOLocalMoveY(*self->graphicsTransform, self->defaultPosition.y, 0.2f)
                ->SetEasing(Korvane::Ease::Type::ExpoOut);
            // Starts together with the rise; at 0.4 s against 0.2 s it finishes later, so the
            // graphics are hidden only once they are back at rest.
            self->FadeTint();
        });
}

void StartPlatformBehaviour::FadeTint() {
    const engine::Color start = graphicsMeshRenderer != nullptr
                                    ? graphicsMeshRenderer->material().GetColor(SHADER_TINT_HASH)
                                    : engine::Color(1.0f, 1.0f, 1.0f, 1.0f);
    engine::Ref<StartPlatformBehaviour> self(this);
    Korvane::Tween::DoColor(start, engine::Color(1.0f, 1.0f, 1.0f, 1.0f), 0.4f, [self](engine::Color color) {
        if (!self || self->graphicsMeshRenderer == nullptr) return;
        // The block is filled from the renderer before the tint is written, so other values set
        // there are carried over.
        self->graphicsMeshRenderer->GetPropertyBlock(*self->materialPropertyBlock);
        self->materialPropertyBlock->SetColor(SHADER_TINT_HASH, color);
        self->graphicsMeshRenderer->SetPropertyBlock(*self->materialPropertyBlock);
    })->OnComplete([self] {
        if (!self) return;
        self->graphicsTransform->gameObject().SetActive(false);
        engine::Vector3 parked = self->transform().position();
        parked.y = kParkingHeight;
        self->transform().SetPosition(parked);
        Korvane::Tween::NextFrame([self] {
            if (self) self->gameObject().SetActive(false);
        });
    });
}
