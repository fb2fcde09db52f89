/*
 * Looks the renderer up in the current world at every call; without a world it gives nullptr.
 */
#include "engine/render/renderer.h"

namespace engine {

Renderer* Renderer::Current() {
    World* world = World::CurrentOrNull();
    return world != nullptr ? world->GetSubsystem<Renderer>() : nullptr;
}

}  // namespace engine
