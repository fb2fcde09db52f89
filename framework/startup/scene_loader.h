// Scene changes behind a black fade, and callbacks tied to scene names. Lives on the start-up
// object. A load runs the leave callbacks of the scene being left, fades the panel in over 0.5 s
// of unscaled time, kills every running tween (nothing of the old scene may keep animating), swaps
// the scene, and fades back out over 0.5 s. The open callbacks of the new scene run once the
// engine reports the new active scene.
//
//     SceneLoader::OnSceneOpened("Game", [] { ... });           // every time "Game" opens
//     SceneLoader::OnSceneLeft("Game", [] { ... }, true);        // the next time only
//     SceneLoader::LoadScene("Game");
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/game_object.h"

namespace engine {
class Image;
}

namespace Korvane {

class Initialiser;

class SceneLoader : public engine::Behaviour {
public:
    enum class TransitionType { None, Fade };
    using SceneCallback = std::function<void()>;
    using CallbackId = std::uint64_t;

    static constexpr const char* kFadePanelName = "FadePanel";
    static constexpr float kFadeDuration = 0.5f;

    // Called once by the start-up module: registers this loader, makes the fade panel under the
    // system canvas and, when `firstScene` is not empty, loads it behind the fade. A second loader
    // logs and removes itself.
    void InitModule(Initialiser& initialiser, const std::string& firstScene);

    // The registered loader, or nullptr.
    static SceneLoader* Instance();

    // An unknown scene is logged and the current scene stays. While a fade is under way a further
    // request is refused (logged): the first one would otherwise swap in a scene the second one
    // has already announced as left.
    static void LoadScene(const std::string& sceneName, TransitionType transition = TransitionType::Fade);

    // Callbacks by scene name; `callOnce` ones are dropped after their first run. The id removes a
    // callback early.
    static CallbackId OnSceneOpened(const std::string& sceneName, SceneCallback callback,
                                    bool callOnce = false);
    static CallbackId OnSceneLeft(const std::string& sceneName, SceneCallback callback,
                                  bool callOnce = false);
    static void RemoveCallback(CallbackId id);
    // Raised at the swap of a faded load, after the tweens were killed and before the new scene is
    // built. A load without transition swaps at once and raises nothing.
    static void SetOnSceneChanged(SceneCallback callback);

    static const std::string& CurrentScene();
    static const std::string& PrevScene();
    static bool IsLoading();
    static engine::GameObject* FadePanel();

    void OnDestroy() override;

private:
    void Fade(const std::string& sceneName);
    void OnActiveSceneChanged(const std::string& sceneName);

    engine::Ref<engine::GameObject> fadePanel_;
    engine::Image* fadeImage_ = nullptr;
    engine::SubscriptionId sceneChangedSubscription_ = 0;
    bool registered_ = false;
};

}  // namespace Korvane
