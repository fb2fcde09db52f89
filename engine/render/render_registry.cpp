#include "engine/render/render_registry.h"

namespace engine {

RenderRegistry& RenderRegistry::Of(World& world) { return world.GetOrAddSubsystem<RenderRegistry>(); }

}  // namespace engine
