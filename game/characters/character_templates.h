// The character side of the scene content: the templates of the player ("Player"), the opponent
// ("Enemy", the opponent pool's template), the brick ("Brick") and the coin ("Coin"), and builders
// for the follow camera and the touch stick. Models are the engine's procedural meshes.
//
// Physics layout of a character: an upright capsule on the root object (layer "Player" or "Enemy",
// the layer the coin pickup reads), rotation frozen; the ground sensor at the feet; the front
// sensor, a small trigger ahead of the feet on the default layer so it never takes coins.
#pragma once

#include <string_view>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace Korvane {
class FloatingJoystick;
}

class CameraBehavior;

namespace CharacterTemplates {

inline constexpr std::string_view kPlayer = "Player";
inline constexpr std::string_view kEnemy = "Enemy";
inline constexpr std::string_view kBrick = "Brick";
inline constexpr std::string_view kCoin = "Coin";

// Capsule of a character: feet at the root's origin.
inline constexpr float kCapsuleRadius = 0.3f;
inline constexpr float kCapsuleHeight = 1.0f;

// Registers the four templates with the running world (again after a new world; harmless twice).
void Register();

// Builders behind the templates, for scenes and tests that want one object at once.
engine::GameObject& BuildPlayer(engine::Transform* parent);
engine::GameObject& BuildEnemy(engine::Transform* parent);
engine::GameObject& BuildBrick(engine::Transform* parent);
engine::GameObject& BuildCoin(engine::Transform* parent);

// The follow camera: a "Main Camera" object with the engine camera and CameraBehavior, at the
// authored offset and rotation.
CameraBehavior& BuildCamera(engine::Transform* parent = nullptr);
// The floating stick across the lower part of a canvas (`canvasTransform` is the canvas's object).
Korvane::FloatingJoystick& BuildJoystick(engine::Transform& canvasTransform);

}  // namespace CharacterTemplates
