#include "engine/render/render_registry.h"

namespace engine {

namespace {
// Every new world gets its registry up front, so that the first renderer made inside a subsystem's
// callback (a click that builds a level) never adds a subsystem while the world walks its list.
const bool kRegistryPerWorld = [] {
    StaticReset::Register([] {
        if (World* world = World::CurrentOrNull()) RenderRegistry::Of(*world);
    });
    return true;
}();
}  // namespace

RenderRegistry& RenderRegistry::Of(World& world) {
    return world.GetOrAddSubsystem<RenderRegistry>();
}

}  // namespace engine
