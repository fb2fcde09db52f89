// The look of the game scene that no game object owns: the sky and fog of the follow camera, the
// sun, and the water plane under the level.
#pragma once

#include "engine/math/math.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace Korvane {
class FloatingJoystick;
}

namespace tt::scenes {

struct SceneDressing {
    engine::Camera* camera = nullptr;
    engine::Transform* water = nullptr;
};

SceneDressing BuildSceneDressing();
// The touch stick: its input area is the whole screen, drawn under the pages of `rootCanvas`.
Korvane::FloatingJoystick& BuildTouchStick(engine::Transform& rootCanvas);

}  // namespace tt::scenes
