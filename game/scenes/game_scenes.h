// The game's two scenes and everything they are made of. "Init" holds the start-up object (the
// shipped module list); its scene loader brings in "Game": the controllers, the hex map with the
// level pools, the opponents, the player, the camera and light, the water plane and the screens.
// Both executables and the tests call RegisterGameScenes() in a fresh world, then StartGame().
#pragma once

namespace tt::scenes {

inline constexpr const char* kGameSceneName = "Game";

// Registers, in the running world: the templates of the level pools and the characters, the data
// assets, the "Game" scene and the "Init" scene with the shipped module list. Safe to call again
// in the same world (later registrations replace earlier ones).
void RegisterGameScenes();

// Loads "Init"; the start-up modules take it from there. False when "Init" is not registered.
bool StartGame();

}  // namespace tt::scenes
