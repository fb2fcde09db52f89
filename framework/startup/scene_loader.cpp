/*
 * Swaps scenes behind a fade panel and runs callbacks kept by scene name. LoadScene checks the
 * request, runs the leave callbacks and records the new names, then either swaps at once or hands
 * over to Fade, which swaps once the panel is opaque. The engine's active-scene event leads to
 * OnActiveSceneChanged, which runs the open callbacks for both kinds of load. Names, callbacks and
 * the loading flag sit in shared static state, so callbacks can be added before a loader exists.
 */
#include "framework/startup/scene_loader.h"

#include <algorithm>
#include <map>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "framework/startup/initialiser.h"
#include "framework/tween/tween.h"
#include "framework/tween/tween_case.h"
#include "framework/tween/tween_extensions.h"

namespace Korvane {

namespace {
struct CallbackEntry {
    SceneLoader::CallbackId id;
    SceneLoader::SceneCallback callback;
    bool callOnce;
};
using CallbackMap = std::map<std::string, std::vector<CallbackEntry>, std::less<>>;

struct LoaderState {
    SceneLoader* instance = nullptr;
    std::string currentScene;
    std::string prevScene;
    CallbackMap openCallbacks;
    CallbackMap leaveCallbacks;
    SceneLoader::SceneCallback onSceneChanged;
    SceneLoader::CallbackId lastId = 0;
    bool loading = false;
};

LoaderState& State() {
    static LoaderState state;
    static const bool registered = [] {
        engine::StaticReset::Register([] { state = LoaderState{}; });
        return true;
    }();
    (void)registered;
    return state;
}

SceneLoader::CallbackId Add(CallbackMap& map, const std::string& scene, SceneLoader::SceneCallback callback,
                            bool callOnce) {
    // Both maps draw from one counter, so an id names one entry across the two and RemoveCallback
    // needs no hint about which map holds it. The first id is 1.
    const SceneLoader::CallbackId id = ++State().lastId;
    map[scene].push_back({id, std::move(callback), callOnce});
    return id;
}

// Runs the callbacks present when the run starts; run-once entries go before they are called, so a
// callback that loads another scene cannot run them twice.
void Run(CallbackMap& map, const std::string& scene) {
    auto it = map.find(scene);
    if (it == map.end()) return;
    // A copy is walked because a callback may add or remove entries, which would upset a loop over
    // the stored list. With entry 1 run-once and entry 2 lasting, both are called and only 2 stays
    // stored. An entry removed by an earlier callback of the same run is still called.
    std::vector<CallbackEntry> toRun = it->second;
    auto& kept = it->second;
    kept.erase(std::remove_if(kept.begin(), kept.end(), [](const CallbackEntry& e) { return e.callOnce; }),
               kept.end());
    for (const CallbackEntry& entry : toRun)
        if (entry.callback) entry.callback();
}

constexpr engine::Color kClearBlack{0.0f, 0.0f, 0.0f, 0.0f};
}  // namespace

void SceneLoader::InitModule(Initialiser& initialiser, const std::string& firstScene) {
    LoaderState& state = State();
    if (state.instance != nullptr) {
        engine::Log::Warning("[SceneLoader]: Module already exists!");
        engine::Destroy(*this);
        return;
    }
    state.instance = this;
    // Stays false on a rejected second loader, so its OnDestroy returns early and leaves the first
    // loader's registration alone.
    registered_ = true;

    engine::Transform* parent = &initialiser.transform();
    if (engine::Canvas* canvas = Initialiser::SystemCanvas()) {
        parent = &canvas->transform();
    } else {
        engine::Log::Warning(
            "[SceneLoader]: No system canvas; the fade panel is placed on the start-up object");
    }
    engine::GameObject& panel = engine::GameObject::CreateWith<engine::RectTransform>(kFadePanelName, parent);
    auto& rect = static_cast<engine::RectTransform&>(panel.transform());
    // Anchors at opposite corners with no extra size stretch the panel over its whole parent,
    // whatever the parent's size.
    rect.SetAnchorMin({0.0f, 0.0f});
    rect.SetAnchorMax({1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    rect.SetLocalScale(engine::Vector3(1.0f));
    fadeImage_ = &panel.AddComponent<engine::Image>();
    fadeImage_->SetColor(kClearBlack);
    fadeImage_->SetRaycastTarget(false);
    panel.SetActive(false);
    fadePanel_ = engine::Ref<engine::GameObject>(panel);

    // Taken from the engine so that the first load already has a scene name to run leave callbacks
    // for and to record as the previous one.
    state.currentScene = engine::SceneManager::GetActiveScene().name();
    sceneChangedSubscription_ =
        engine::SceneManager::activeSceneChanged().Add([this](engine::Scene*, engine::Scene* next) {
            OnActiveSceneChanged(next != nullptr ? next->name() : "");
        });

    // Comes last because a faded load needs the registered instance and the finished panel.
    if (!firstScene.empty()) LoadScene(firstScene, TransitionType::Fade);
}

SceneLoader* SceneLoader::Instance() {
    return State().instance;
}
const std::string& SceneLoader::CurrentScene() {
    return State().currentScene;
}
const std::string& SceneLoader::PrevScene() {
    return State().prevScene;
}
bool SceneLoader::IsLoading() {
    return State().loading;
}

engine::GameObject* SceneLoader::FadePanel() {
    SceneLoader* loader = State().instance;
    return loader != nullptr ? loader->fadePanel_.get() : nullptr;
}

void SceneLoader::OnDestroy() {
    if (!registered_) return;
    // The world may already be gone when this object is destroyed, and then there is no event left
    // to unsubscribe from.
    if (engine::World* world = engine::World::CurrentOrNull())
        world->activeSceneChanged().Remove(sceneChangedSubscription_);
    if (State().instance == this) State().instance = nullptr;
}

void SceneLoader::LoadScene(const std::string& sceneName, TransitionType transition) {
    LoaderState& state = State();
    if (!engine::SceneManager::HasScene(sceneName)) {
        engine::Log::Error("[SceneLoader]: Scene " + sceneName + " can't be found!");
        return;
    }
    if (state.loading) {
        engine::Log::Warning("[SceneLoader]: Scene " + sceneName + " is not loaded: scene " +
                             state.currentScene + " is still loading");
        return;
    }
    // Runs after both refusals, so a rejected request triggers no callback, and before the names
    // change, so callbacks still see the scene being left as current.
    Run(state.leaveCallbacks, state.currentScene);
    engine::Log::Info("[SceneLoader]: Loading scene: " + sceneName);
    state.prevScene = state.currentScene;
    // Set ahead of the swap so that OnActiveSceneChanged finds the name equal and leaves prevScene
    // alone. Going from "Menu" to "Game" gives previous "Menu" and current "Game", before and
    // after the engine's event.
    state.currentScene = sceneName;

    SceneLoader* loader = state.instance;
    if (transition == TransitionType::Fade && loader != nullptr && loader->fadePanel_) {
        loader->Fade(sceneName);
        return;
    }
    // Reached without a transition, or when there is no loader or panel to fade with; the loading
    // flag is not raised on this path.
    engine::SceneManager::LoadScene(sceneName);
}

void SceneLoader::Fade(const std::string& sceneName) {
    LoaderState& state = State();
    state.loading = true;
    engine::GameObject& panel = *fadePanel_;
    panel.SetActive(true);
    // While it is a raycast target the panel takes pointer input in place of the UI beneath it.
    fadeImage_->SetRaycastTarget(true);
    engine::Image& image = *fadeImage_;
    // The name is captured by value because the caller's string may be gone when the fade ends.
    TweenExtensions::DOFade(image, 1.0f, kFadeDuration, true)->OnComplete([this, sceneName] {
        // Must come before the fade-out is created, or it would kill that tween too and the panel
        // would stay black.
        Tween::RemoveAll();
        LoaderState& s = State();
        if (s.onSceneChanged) s.onSceneChanged();
        engine::SceneManager::LoadScene(sceneName);
        engine::Image* fadeImage = fadeImage_;
        TweenExtensions::DOFade(*fadeImage_, 0.0f, kFadeDuration, true)->OnComplete([this, fadeImage] {
            fadeImage->SetRaycastTarget(false);
            if (engine::GameObject* p = fadePanel_.get()) p->SetActive(false);
            // Cleared only at the end of the fade-out, so requests are refused for both halves,
            // about 0.5 + 0.5 = 1 second plus the time the swap takes.
            State().loading = false;
        });
    });
}

// If "Game" is current and the engine itself opens "Bonus", the names differ and become previous
// "Game", current "Bonus"; the leave callbacks of "Game" do not run in that case.
void SceneLoader::OnActiveSceneChanged(const std::string& sceneName) {
    LoaderState& state = State();
    // A scene loaded straight through the engine still counts as the current one.
    if (state.currentScene != sceneName) {
        state.prevScene = state.currentScene;
        state.currentScene = sceneName;
    }
    Run(state.openCallbacks, sceneName);
}

SceneLoader::CallbackId SceneLoader::OnSceneOpened(const std::string& sceneName, SceneCallback callback,
                                                   bool callOnce) {
    return Add(State().openCallbacks, sceneName, std::move(callback), callOnce);
}

SceneLoader::CallbackId SceneLoader::OnSceneLeft(const std::string& sceneName, SceneCallback callback,
                                                 bool callOnce) {
    return Add(State().leaveCallbacks, sceneName, std::move(callback), callOnce);
}

// An id that is not found changes nothing.
void SceneLoader::RemoveCallback(CallbackId id) {
    for (CallbackMap* map : {&State().openCallbacks, &State().leaveCallbacks})
        for (auto& [scene, entries] : *map)
            std::erase_if(entries, [id](const CallbackEntry& e) { return e.id == id; });
}

// There is a single slot: a new callback replaces the earlier one, and an empty one switches the
// notice off.
void SceneLoader::SetOnSceneChanged(SceneCallback callback) {
    State().onSceneChanged = std::move(callback);
}

}  // namespace Korvane
