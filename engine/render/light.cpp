/*
 * Keeps each light listed in its world's render registry from attachment to destruction, and picks
 * the one to render with.
 */
#include "engine/render/light.h"

#include "engine/core/game_object.h"
#include "engine/render/render_registry.h"

namespace engine {

Light::Light() = default;

Light::~Light() {
    // A light that was never attached has no registry to leave.
    if (registry_ != nullptr) RenderRegistry::RemoveFast(registry_->lights, this, registryIndex_);
}

void Light::OnAttached() {
    registry_ = &RenderRegistry::Of(World::Current());
    RenderRegistry::Add(registry_->lights, this, registryIndex_);
}

Vector3 Light::direction() const {
    return transform().forward();
}

Light* Light::main() {
    World* world = World::CurrentOrNull();
    if (world == nullptr) return nullptr;
    // Disabled lights stay listed and are skipped, so list order decides.
    for (Light* l : RenderRegistry::Of(*world).lights)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

}  // namespace engine
