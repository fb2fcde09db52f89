// The look of the game scene that no game object owns: the sky and fog of the main camera, the sun,
// and the water plane under the level. The follow camera keeps the player framed from above and
// behind, like a phone held upright.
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

// Where the camera sits relative to the player, and how it looks down.
inline constexpr engine::Vector3 kCameraOffset{0.0f, 11.0f, -8.5f};
inline constexpr engine::Vector3 kCameraEuler{52.0f, 0.0f, 0.0f};

SceneDressing BuildSceneDressing();
// The touch stick: its input area is the whole screen, drawn under the pages of `rootCanvas`.
Korvane::FloatingJoystick& BuildTouchStick(engine::Transform& rootCanvas);

}  // namespace tt::scenes
