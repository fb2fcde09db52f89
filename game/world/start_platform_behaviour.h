// A start platform the scene may place under the runners: it shows a tint of its own and, when
// released, dips, springs back while fading its tint to white, then hides and switches itself off.
// The game flow never drives it; the scene calls Init and DisablePlatform.
#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/math/math.h"
#include "engine/render/material_property_block.h"

namespace engine {
class MeshRenderer;
}

class StartPlatformBehaviour : public engine::Behaviour {
public:
    // Where a released platform is parked for its last frame.
    static constexpr float kParkingHeight = 99999.0f;

    // Id of "_Tint".
    static const int SHADER_TINT_HASH;

    // Authored.
    engine::Transform* graphicsTransform = nullptr;
    engine::Color defaultColor{1.0f, 1.0f, 1.0f, 1.0f};

    // Found and recorded on creation.
    engine::MeshRenderer* graphicsMeshRenderer = nullptr;
    engine::Vector3 defaultScale{1.0f, 1.0f, 1.0f};
    engine::Vector3 defaultPosition{0.0f, 0.0f, 0.0f};
    std::unique_ptr<engine::MaterialPropertyBlock> materialPropertyBlock;

    engine::Vector3 Position() const;

    void Awake() override;
    // Graphics back to their scale; the material's tint back to defaultColor.
    void Init();
    // The release: dip (0.3 s), then spring back (0.2 s) while the tint fades to white (0.4 s), then
    // graphics off, parked high, and the whole object off one frame later. The scale stays dipped
    // until the next Init.
    void DisablePlatform();

private:
    void FadeTint();
};
