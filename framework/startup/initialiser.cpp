/*
 * Runs the start-up in two phases and lets one object own them through state shared by the whole
 * process. Awake claims that state and runs the first phase of the module list; Start runs the
 * second and then the registry's after-start step. A later object finds the flags set, marks
 * itself rejected and destroys itself. The static getters read the same shared state.
 */
#include "framework/startup/initialiser.h"

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "framework/startup/init_module_registry.h"

namespace Korvane {

namespace {
constexpr const char* kAlreadyInitialized = "[Initialiser]: Game is already initialized!";
constexpr int kNeverSleep = -1;

struct StartupState {
    bool isInititalized = false;
    bool isStartInitialized = false;
    engine::Canvas* systemCanvas = nullptr;
    engine::Ref<engine::GameObject> object;
    const Initialiser* owner = nullptr;
};

StartupState& State() {
    static StartupState state;
    static const bool registered = [] {
        engine::StaticReset::Register([] { state = StartupState{}; });
        return true;
    }();
    (void)registered;
    return state;
}
}  // namespace

engine::Canvas* Initialiser::SystemCanvas() {
    // The canvas is a raw pointer, so it is given out only while the reference to the start-up
    // object still holds.
    return State().object ? State().systemCanvas : nullptr;
}
engine::GameObject* Initialiser::InitialiserGameObject() {
    return State().object.get();
}
bool Initialiser::IsInititalized() {
    return State().isInititalized;
}
bool Initialiser::IsStartInitialized() {
    return State().isStartInitialized;
}

void Initialiser::Awake() {
    engine::Screen::SetSleepTimeout(kNeverSleep);
    StartupState& state = State();
    if (state.isInititalized) {
        engine::Log::Warning(kAlreadyInitialized);
        // Start tests this, so a rejected object that still reaches it does not run the second
        // phase.
        rejected_ = true;
        engine::Destroy(gameObject());
        return;
    }
    state.isInititalized = true;
    state.owner = this;
    // Canvas and object are stored before Init because modules ask for them during the first
    // phase, as SceneLoader::InitModule does with SystemCanvas().
    state.systemCanvas = systemCanvas_;
    state.object = engine::Ref<engine::GameObject>(gameObject());
    if (transform().parent() == nullptr) engine::DontDestroyOnLoad(gameObject());
    if (initSettings_ == nullptr) {
        engine::Log::Error("[Initialiser]: Init settings are not set; no service is started");
        return;
    }
    initSettings_->Init(*this);
}

void Initialiser::Start() {
    if (rejected_) return;
    StartupState& state = State();
    if (state.isStartInitialized) {
        engine::Log::Warning(kAlreadyInitialized);
        rejected_ = true;
        engine::Destroy(gameObject());
        return;
    }
    if (initSettings_ != nullptr) initSettings_->StartInit(*this);
    // Set between the two steps: modules still read false during StartInit, while the after-start
    // step reads true.
    state.isStartInitialized = true;
    InitModuleRegistry::RunAfterStartInit();
}

void Initialiser::OnDestroy() {
    // Only the object that brought the services up may say they are gone; a rejected second
    // initialiser going away must not let a third one start everything again.
    StartupState& state = State();
    if (state.owner != this) return;
    state.isInititalized = false;
    state.owner = nullptr;
}

}  // namespace Korvane
