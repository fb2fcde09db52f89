// The running world: every object, scene, behaviour registry, routine, clock value and engine
// subsystem of one game run. The host (engine::Application) owns exactly one and makes it current;
// a fresh world is a fresh game, which is how every test starts from a clean state.
//
// One frame, in this order: advance the clock; Start for behaviours that need it; fixed steps (for
// each whole fixedDeltaTime in the accumulator: FixedUpdate of every behaviour, then the subsystems'
// fixed step, physics among them); input (every subsystem latches what its host queued, then
// delivers it: the input system first makes it this frame's input, the event system routes it); Update;
// routines; LateUpdate; render; end-of-frame destroys; a pending scene load; subsystems' end of frame (saving
// the key-value store).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/core/time.h"

namespace engine {

// Engine services that take part in the frame (physics, input, event system, renderer, audio, store).
class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void FixedStep(float /*dt*/) {}
    // Input phase: every subsystem's LatchInput runs before any subsystem's DeliverInput.
    virtual void LatchInput() {}
    virtual void DeliverInput() {}
    virtual void Render() {}
    virtual void EndFrame() {}
    virtual void OnFocus(bool /*hasFocus*/) {}
    virtual void OnQuit() {}
};

// Static state of any layer registers a reset here; every new world runs them all, in the order
// registered. This is the one path by which static state goes back to its start values.
namespace StaticReset {
void Register(std::function<void()> reset);
void RunAll();
}  // namespace StaticReset

// One per run, so its padding costs nothing; members are grouped by role, which also fixes the order
// they are torn down in. NOLINTNEXTLINE(clang-analyzer-optin.performance.Padding)
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();
    void MakeCurrent();

    // Runs one frame of `rawDelta` real seconds.
    void Frame(double rawDelta);
    bool inFrame() const { return inFrame_; }
    void SetFocus(bool hasFocus);
    // Raises OnApplicationQuit and the subsystems' quit (saving); the world stays usable.
    void Quit();

    TimeState& time() { return time_; }

    template <typename T>
    T* GetSubsystem() const {
        for (const auto& [type, ptr] : subsystems_)
            if (type == SubsystemKey<T>()) return static_cast<T*>(ptr.get());
        return nullptr;
    }
    template <typename T, typename... Args>
    T& GetOrAddSubsystem(Args&&... args) {
        if (T* existing = GetSubsystem<T>()) return *existing;
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        subsystems_.emplace_back(SubsystemKey<T>(), std::move(owned));
        return ref;
    }
    // Replaces (or adds) the subsystem registered under type Key.
    template <typename Key>
    void SetSubsystem(std::unique_ptr<Key> subsystem) {
        for (auto& [type, ptr] : subsystems_)
            if (type == SubsystemKey<Key>()) {
                ptr = std::move(subsystem);
                return;
            }
        subsystems_.emplace_back(SubsystemKey<Key>(), std::move(subsystem));
    }

    // Objects.
    GameObject& CreateObject(std::string name, Transform* parent, std::unique_ptr<Transform> transform);
    void DestroyDeferred(GameObject& object);
    void DestroyDeferred(Component& component);
    void DestroyNow(GameObject& object);
    std::size_t objectCount() const { return objects_.size(); }
    // Every live object, in storage order (not stable across destruction).
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }
    std::uint64_t objectsCreated() const { return objectsCreated_; }

    // Behaviours.
    void RegisterBehaviour(Behaviour& behaviour);
    void UnregisterBehaviour(Behaviour& behaviour);
    void QueueStart(Behaviour& behaviour) { startQueue_.push_back(&behaviour); }
    // Takes the behaviour out of the Update list or puts it back in its creation-order place (see
    // Behaviour::SetUpdateWanted).
    void SetUpdateWanted(Behaviour& behaviour, bool wanted);
    bool building() const { return buildDepth_ > 0; }
    void BeginBuild() { ++buildDepth_; }
    void EndBuild();

    // Routines.
    Coroutine StartRoutine(Behaviour* host, Routine routine);
    void StopRoutine(Coroutine id);
    void StopRoutinesOf(const Behaviour* host);
    int runningRoutineCount() const;

    // Scenes.
    void RegisterScene(std::string name, SceneBuilder builder);
    bool HasScene(std::string_view name) const;
    bool LoadScene(std::string_view name);
    Scene& activeScene() { return *activeScene_; }
    Scene& persistentScene() { return *persistentScene_; }
    Event<Scene*, Scene*>& activeSceneChanged() { return activeSceneChanged_; }
    void MoveToPersistent(GameObject& root);

    // Templates.
    void RegisterTemplate(Template tmpl);
    const Template* FindTemplate(std::string_view name) const;

private:
    void RunStarts();
    void RunFixedSteps();
    void RunRoutines();
    void ProcessDestroys();
    void CompactBehaviours();
    void DoLoadScene(const std::string& name);
    void DestroyObjectTree(GameObject& object);  // immediate; caller handles deactivation
    void DestroyRootsOf(const Scene* scene);     // nullptr: every scene
    void ReleaseObject(GameObject& object);

    TimeState time_;
    // A subsystem is found by the address of a variable each type has once in the program, so a
    // lookup compares pointers (type names compare as strings).
    template <typename T>
    static constexpr char kSubsystemKey = 0;
    template <typename T>
    static const void* SubsystemKey() {
        return &kSubsystemKey<T>;
    }
    std::vector<std::pair<const void*, std::unique_ptr<Subsystem>>> subsystems_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::uint64_t objectsCreated_ = 0;
    std::vector<std::shared_ptr<LifeToken>> pendingDestroy_;  // empty tokens: already gone

    std::vector<Behaviour*> behaviours_;
    bool behavioursHaveHoles_ = false;
    // The behaviours whose Update, FixedUpdate and LateUpdate the frame calls, in creation order;
    // one that turns out to leave its callback empty leaves that list. What one behaviour shows
    // holds for its whole class: the others of that class (many of them waiting switched off in
    // pools) leave the list at the end of the frame, and later ones never join it.
    enum Callback : int { kUpdate = 0, kFixedUpdate = 1, kLateUpdate = 2, kCallbackCount = 3 };
    static constexpr std::uint8_t kEmptyCallback[kCallbackCount] = {
        Behaviour::kNoUpdate, Behaviour::kNoFixedUpdate, Behaviour::kNoLateUpdate};
    static constexpr std::uint32_t kNotListed = 0xFFFFFFFFu;
    void RunCallback(Callback which);
    void DropEmptyCallbacks();
    // The pass running now (kCallbackCount: none), the index it is at and where it ends: a
    // behaviour put back into that list during the pass moves them.
    Callback passing_ = kCallbackCount;
    std::size_t passAt_ = 0;
    std::size_t passEnd_ = 0;
    std::vector<Behaviour*> callbackLists_[kCallbackCount];
    bool callbackListHoles_[kCallbackCount] = {false, false, false};
    std::unordered_map<std::type_index, std::uint8_t> emptyCallbacks_;  // class -> Behaviour::kNo... bits
    bool learnedEmptyCallbacks_ = false;
    std::vector<Behaviour*> startQueue_;  // went live and still need Start, in that order
    std::vector<Behaviour*> startBatch_;  // the part of the queue being started now
    int buildDepth_ = 0;
    std::vector<Behaviour*> builtBehaviours_;

    struct RoutineEntry {
        Routine::Handle handle;
        Behaviour* host;
        std::uint64_t id;
        bool stopped;
        bool running;
    };
    void RetireRoutine(RoutineEntry& entry);  // marks it stopped and uncounts it from its host, once
    std::vector<RoutineEntry> routines_;
    std::uint64_t nextRoutineId_ = 1;

    std::unordered_map<std::string, SceneBuilder> sceneBuilders_;
    std::unique_ptr<Scene> activeScene_;
    std::unique_ptr<Scene> persistentScene_;
    int nextSceneHandle_ = 1;
    std::string pendingSceneLoad_;
    bool hasPendingSceneLoad_ = false;
    Event<Scene*, Scene*> activeSceneChanged_;

    std::unordered_map<std::string, Template> templates_;

    bool inFrame_ = false;
    bool tearingDown_ = false;
};

}  // namespace engine
