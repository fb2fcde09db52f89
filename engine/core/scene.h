// Scenes are built by registered builder functions and loaded by name. Loading destroys every
// object of the active scene (not those moved to the persistent scene by DontDestroyOnLoad), builds
// the new one, then raises activeSceneChanged. Loads requested during a frame happen at its end.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"

namespace engine {

class GameObject;

class Scene {
public:
    explicit Scene(std::string name, int handle) : name_(std::move(name)), handle_(handle) {}
    const std::string& name() const { return name_; }
    int handle() const { return handle_; }
    bool isLoaded() const { return loaded_; }
    std::vector<GameObject*> GetRootGameObjects() const;

private:
    friend class World;
    std::string name_;
    int handle_;
    bool loaded_ = false;
};

using SceneBuilder = std::function<void(Scene&)>;

namespace SceneManager {
void RegisterScene(std::string name, SceneBuilder builder);
bool HasScene(std::string_view name);
// False (and logged) for a name nobody registered; the current scene stays.
bool LoadScene(std::string_view name);
Scene& GetActiveScene();
// Raised after a load with the previous and the new scene.
Event<Scene*, Scene*>& activeSceneChanged();
}  // namespace SceneManager

// Moves a root object (and its subtree) to the persistent scene that survives scene loads.
void DontDestroyOnLoad(GameObject& object);

}  // namespace engine
