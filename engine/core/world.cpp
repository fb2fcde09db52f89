/*
 * Runs a world of objects frame by frame. Frame advances the clocks, starts behaviours, takes
 * fixed steps and delivers input, then runs updates, routines, late updates and rendering, and
 * last carries out queued destroys and a queued scene load. Behaviours sit in one registry plus
 * one list per callback; removal writes null into the slot, so that passes walking by index stay
 * valid, and CompactBehaviours closes the holes at the end of a frame. Deferred destroys are
 * queued as life tokens, so an object that goes earlier is simply skipped. The free functions and
 * facades at the end act on the world in g_current, which must be set before they are called.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/log.h"
#include "engine/core/random.h"

namespace engine {

namespace {
// Not owned. The constructor, Frame, SetFocus and Quit set it through MakeCurrent; the destructor
// borrows it and puts the previous world back.
World* g_current = nullptr;

// A function-local static is built on first use, so code running during static initialisation can
// register a reset whatever the order of the translation units.
std::vector<std::function<void()>>& Resets() {
    static std::vector<std::function<void()>> resets;
    return resets;
}

// Fixed steps are counted with a little slack so that, say, six frames of 1/60 s make exactly five
// steps of 0.02 s despite the rounding of the sums.
constexpr double kFixedStepSlack = 1e-7;
// Waits are given in single precision; this slack keeps a 0.1 s wait from missing the frame at
// which 0.1 s of double-precision time has passed.
constexpr double kWaitSlack = 1e-5;
}  // namespace

namespace StaticReset {
// Registering does not run the reset; it first runs when the next World is constructed.
void Register(std::function<void()> reset) {
    Resets().push_back(std::move(reset));
}
void RunAll() {
    for (auto& reset : Resets()) reset();
}
}  // namespace StaticReset

// The order matters: the world is current and the random state seeded before the resets run, so a
// reset may already use World::Current() or draw random numbers.
World::World() {
    persistentScene_ = std::make_unique<Scene>("DontDestroyOnLoad", 0);
    persistentScene_->loaded_ = true;
    activeScene_ = std::make_unique<Scene>("Untitled", nextSceneHandle_++);
    activeScene_->loaded_ = true;
    MakeCurrent();
    Random::InitState(1);
    StaticReset::RunAll();
}

// Makes itself current for the teardown, so that OnDestroy code calling the facades reaches this
// world and not another one.
World::~World() {
    World* previous = g_current;
    g_current = this;
    tearingDown_ = true;
    // Roots of both scenes go through the normal switch-off and OnDestroy path; OnDestroy may
    // create objects, so repeat until nothing is left.
    for (int pass = 0; pass < 8 && !objects_.empty(); ++pass) DestroyRootsOf(nullptr);
    while (!objects_.empty()) DestroyNow(*objects_.back());
    // Destroys the coroutine frames directly, not through RetireRoutine, which could write to the
    // counter of a host that is already gone.
    for (auto& entry : routines_)
        if (entry.handle) entry.handle.destroy();
    routines_.clear();
    // Subsystems go last, newest first: they may still be needed by components' teardown.
    while (!subsystems_.empty()) subsystems_.pop_back();
    // Never leaves g_current pointing at the dead world: if this one was current, there is none
    // afterwards.
    g_current = previous == this ? nullptr : previous;
}

// Needs a current world, as the pointer is not tested; code that may run without one asks
// CurrentOrNull instead.
World& World::Current() {
    return *g_current;
}
World* World::CurrentOrNull() {
    return g_current;
}
void World::MakeCurrent() {
    g_current = this;
}

// ---------------------------------------------------------------------------------------------
// Frame loop

// Subsystems are walked by index: a handler they call (a button's click during DeliverInput) may
// add a subsystem, which moves the vector's storage.
void World::Frame(double rawDelta) {
    MakeCurrent();
    inFrame_ = true;
    // A negative delta counts as zero, so no clock runs backwards.
    if (rawDelta < 0.0) rawDelta = 0.0;
    TimeState& t = time_;
    t.realtimeSinceStartup += rawDelta;
    t.rawDelta = rawDelta;
    // The pause takes effect only after realtimeSinceStartup and rawDelta took the true delta.
    // Scaled and unscaled time both stand still, while Update, routines and rendering still run.
    if (t.paused) rawDelta = 0.0;
    // The limit applies before the time scale and only to scaled time. With a raw delta of 0.5 s,
    // a maximum of 0.1 and a scale of 2, deltaTime is 0.2 and unscaledDeltaTime 0.5. It also
    // bounds how many fixed steps a long frame can cause.
    const double clamped = std::min(rawDelta, static_cast<double>(t.maximumDeltaTime));
    t.frameCount++;
    t.unscaledDeltaTime = static_cast<float>(rawDelta);
    t.unscaledTime += rawDelta;
    t.deltaTime = static_cast<float>(clamped * t.timeScale);
    t.time += clamped * t.timeScale;
    t.fixedAccumulator += clamped * t.timeScale;

    // Comes before every callback pass, since RunCallback passes over behaviours that have not
    // been started.
    RunStarts();
    RunFixedSteps();

    // All subsystems latch before the first one delivers, so a handler called during delivery
    // finds every subsystem's input already latched.
    for (size_t si = 0; si < subsystems_.size(); ++si) subsystems_[si].second->LatchInput();
    for (size_t si = 0; si < subsystems_.size(); ++si) subsystems_[si].second->DeliverInput();

    RunCallback(kUpdate);
    RunRoutines();
    RunCallback(kLateUpdate);
    for (size_t si = 0; si < subsystems_.size(); ++si) subsystems_[si].second->Render();

    // Runs after Render, so an object given to Destroy during this frame's updates is still there
    // when the frame is drawn.
    ProcessDestroys();
    if (hasPendingSceneLoad_) {
        // Cleared before the load: inFrame_ is still set, so a LoadScene called while the new
        // scene is built queues again, and clearing afterwards would lose that request.
        hasPendingSceneLoad_ = false;
        DoLoadScene(pendingSceneLoad_);
        // Takes the destroys queued while the old scene went and the new one was built, so they do
        // not wait a frame.
        ProcessDestroys();
    }
    for (size_t si = 0; si < subsystems_.size(); ++si) subsystems_[si].second->EndFrame();
    // Compaction changes list positions, so it waits until this frame's passes are over.
    CompactBehaviours();
    inFrame_ = false;
}

void World::RunStarts() {
    // Start may make more behaviours live; they get their Start in this same pass. A queued
    // behaviour that went dormant before its turn leaves the queue and rejoins when it goes live.
    while (!startQueue_.empty()) {
        // The batch is a member, not a local, so that UnregisterBehaviour can null an entry whose
        // turn has not come. Behaviours queued by a Start land in the emptied startQueue_ and are
        // taken by the next round of the outer loop.
        startBatch_.clear();
        std::swap(startBatch_, startQueue_);
        for (size_t i = 0; i < startBatch_.size(); ++i) {
            Behaviour* b = startBatch_[i];
            if (b == nullptr) continue;
            // Cleared before the live test, so a behaviour skipped as dormant can be queued again
            // later.
            b->startQueued_ = false;
            if (b->started_ || !b->live_) continue;
            // Set before the call, so a behaviour that gets queued again from within its own Start
            // is not started twice.
            b->started_ = true;
            b->Start();
        }
    }
    startBatch_.clear();
}

// Spends the accumulated scaled time in whole steps and carries the rest over: with 0.05 s
// gathered and a step of 0.02 s, two steps run and about 0.01 s stays for the next frame.
void World::RunFixedSteps() {
    TimeState& t = time_;
    const double step = t.fixedDeltaTime;
    // A step of zero would never use up the accumulator and the loop would not end.
    if (step <= 0.0) return;
    const float frameDelta = t.deltaTime;
    while (t.fixedAccumulator + kFixedStepSlack >= step) {
        t.fixedAccumulator -= step;
        t.fixedTime += step;
        // While this is set, Time::deltaTime() and Time::time() answer with the fixed step and
        // fixedTime in place of the frame's values.
        t.inFixedStep = true;
        RunCallback(kFixedUpdate);
        for (size_t si = 0; si < subsystems_.size(); ++si)
            subsystems_[si].second->FixedStep(static_cast<float>(step));
        t.inFixedStep = false;
    }
    // The slack can let a step start slightly early: 0.01999995 gathered against a step of 0.02
    // leaves -0.00000005, which is dropped here.
    if (t.fixedAccumulator < 0.0) t.fixedAccumulator = 0.0;
    t.deltaTime = frameDelta;
}

// Walks one callback list by index. The position and end of the pass are members because
// SetUpdateWanted may insert into the list from inside a callback and must shift both.
void World::RunCallback(Callback which) {
    std::vector<Behaviour*>& list = callbackLists_[which];
    // Behaviours registered meanwhile wait for the next pass, as they are at the end.
    passing_ = which;
    // Fixed before the walk; only an insertion by SetUpdateWanted moves it.
    passEnd_ = list.size();
    for (passAt_ = 0; passAt_ < passEnd_; ++passAt_) {
        Behaviour* b = list[passAt_];
        if (b == nullptr || !b->live_ || !b->started_) continue;
        switch (which) {
            case kUpdate:
                b->Update();
                break;
            case kFixedUpdate:
                b->FixedUpdate();
                break;
            case kLateUpdate:
                b->LateUpdate();
                break;
            case kCallbackCount:
                break;
        }
        // Still registered (not destroyed at once by its own callback) and its class has nothing
        // here: it leaves the list. (A behaviour put back before it meanwhile moved it on by one.)
        const size_t now = passAt_;
        // The slot is compared first, because b may have been destroyed by its callback;
        // UnregisterBehaviour then has nulled the slot and b must not be read.
        if (list[now] == b && (b->noCallback_ & kEmptyCallback[which]) != 0) {
            list[now] = nullptr;
            callbackListHoles_[which] = true;
            // Remembered by dynamic type: later behaviours of the class are not listed for this
            // callback at all, and the flag makes CompactBehaviours take out those already listed.
            std::uint8_t& known = emptyCallbacks_[std::type_index(typeid(*b))];
            if ((known & kEmptyCallback[which]) == 0) learnedEmptyCallbacks_ = true;
            known |= kEmptyCallback[which];
        }
    }
    passing_ = kCallbackCount;
}

// Takes a behaviour off the Update list or puts it back in creation order, also in the middle of a
// pass. Asking for the state it already has does nothing.
void World::SetUpdateWanted(Behaviour& behaviour, bool wanted) {
    if (behaviour.updateUnwanted_ == !wanted) return;
    behaviour.updateUnwanted_ = !wanted;
    // A class known to have an empty Update is not kept on the list, so recording the wish is
    // enough.
    if ((behaviour.noCallback_ & Behaviour::kNoUpdate) != 0) return;
    std::vector<Behaviour*>& list = callbackLists_[kUpdate];
    std::uint32_t& at = behaviour.callbackIndex_[kUpdate];
    if (!wanted) {
        if (at < list.size() && list[at] == &behaviour) {
            list[at] = nullptr;
            callbackListHoles_[kUpdate] = true;
        }
        // Marks the behaviour as unlisted, since compaction will give its old slot to another one.
        at = kNotListed;
        return;
    }
    // Back after the last behaviour created before it. Creation order is registry order.
    size_t place = list.size();
    while (place > 0 &&
           (list[place - 1] == nullptr || list[place - 1]->registryIndex_ > behaviour.registryIndex_))
        --place;
    // Example: with registry indices 2, null, 7, 9 in the list and 5 coming back, the search
    // passes 9, 7 and the hole and stops behind 2, so the list becomes 2, 5, null, 7, 9.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(place), &behaviour);
    at = static_cast<std::uint32_t>(place);
    // Everything behind the insertion moved up by one, and a stale index would keep
    // UnregisterBehaviour from finding the slot.
    for (size_t i = place + 1; i < list.size(); ++i)
        if (list[i] != nullptr) list[i]->callbackIndex_[kUpdate] = static_cast<std::uint32_t>(i);
    if (passing_ != kUpdate) return;
    // This frame's pass runs it if it has not reached its place yet, as if it had never left.
    if (place <= passAt_) ++passAt_;
    // Example: at position 3 of 6, an insertion at 1 makes that 4 of 7, so no behaviour runs twice
    // and the returning one waits for the next frame; an insertion at 5 makes it 3 of 7 and the
    // pass still reaches it. A behaviour that leaves and returns within its own Update goes in at
    // or before the current position and is not run again.
    if (place <= passEnd_) ++passEnd_;
}

// Removes behaviours that were listed before their class was found to have an empty callback. It
// only makes holes, so CompactBehaviours calls it before closing them.
void World::DropEmptyCallbacks() {
    learnedEmptyCallbacks_ = false;
    for (int k = 0; k < kCallbackCount; ++k) {
        for (Behaviour*& b : callbackLists_[k]) {
            if (b == nullptr) continue;
            const auto known = emptyCallbacks_.find(std::type_index(typeid(*b)));
            if (known == emptyCallbacks_.end() || (known->second & kEmptyCallback[k]) == 0) continue;
            b->noCallback_ |= known->second;
            b = nullptr;
            callbackListHoles_[k] = true;
        }
    }
}

void World::SetFocus(bool hasFocus) {
    MakeCurrent();
    // Bounded by the count at the start: a behaviour registered by a handler is not called in this
    // round. Indexing stays valid if the registry grows, and one destroyed meanwhile reads as
    // null.
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b != nullptr && b->live_) b->OnApplicationFocus(hasFocus);
    }
    for (size_t si = 0; si < subsystems_.size(); ++si) subsystems_[si].second->OnFocus(hasFocus);
}

void World::Quit() {
    MakeCurrent();
    // Walks the registry as SetFocus does: newcomers are left out and destroyed behaviours are
    // null.
    for (size_t i = 0, n = behaviours_.size(); i < n; ++i) {
        Behaviour* b = behaviours_[i];
        if (b != nullptr && b->live_) b->OnApplicationQuit();
    }
    for (size_t si = 0; si < subsystems_.size(); ++si) subsystems_[si].second->OnQuit();
}

// ---------------------------------------------------------------------------------------------
// Objects

GameObject& World::CreateObject(std::string name, Transform* parent, std::unique_ptr<Transform> transform) {
    auto owned = std::unique_ptr<GameObject>(new GameObject());  // private constructor
    GameObject& go = *owned;
    go.name_ = std::move(name);
    // The object's own slot in objects_, which lets ReleaseObject remove it without a search; it
    // must be updated whenever the object is moved there.
    go.storageIndex_ = objects_.size();
    // A child joins its parent's scene, so one created under a persistent object is persistent
    // too; a root joins the active scene.
    go.scene_ = parent != nullptr ? parent->gameObject().scene() : activeScene_.get();
    objects_.push_back(std::move(owned));
    ++objectsCreated_;
    Transform& tr = *transform;
    go.transform_ = &tr;
    tr.gameObject_ = &go;
    tr.transform_ = &tr;
    // The transform goes in first, which is why ReleaseObject, removing from the back, frees it
    // last.
    go.components_.push_back(std::move(transform));
    if (parent != nullptr) {
        // Linked directly and not through SetParent: a new Transform starts with no watchers and
        // no kept world values, so the parents have nothing to count or drop.
        tr.parent_ = parent;
        parent->children_.push_back(&tr);
    }
    // Set without any notification, as the object holds nothing but its transform yet.
    go.activeInHierarchy_ = parent == nullptr || parent->gameObject().activeInHierarchy();
    return go;
}

// Only marks and queues; ProcessDestroys does the work. The mark makes a second call harmless, and
// the queued token, unlike a pointer, can still be asked after the object is gone.
void World::DestroyDeferred(GameObject& object) {
    if (object.destroyPending_) return;
    object.destroyPending_ = true;
    pendingDestroy_.push_back(object.lifeToken());
}

void World::DestroyDeferred(Component& component) {
    if (component.destroyPending_) return;
    // A GameObject relies on its transform for its whole life, so this request is refused and
    // nothing is marked.
    if (&component == &component.gameObject().transform()) {
        Log::Error("[Engine]: a Transform cannot be destroyed on its own; destroy its GameObject instead");
        return;
    }
    component.destroyPending_ = true;
    pendingDestroy_.push_back(component.lifeToken());
}

void World::ProcessDestroys() {
    // OnDestroy may destroy more; keep going until nothing is left.
    while (!pendingDestroy_.empty()) {
        std::vector<std::shared_ptr<LifeToken>> batch;
        // Swapped out because OnDestroy may queue more, which would otherwise move the vector
        // being walked; the outer loop picks those up.
        batch.swap(pendingDestroy_);
        for (const auto& token : batch) {
            // Gone already when its owner went earlier in this batch.
            Object* obj = token->target;
            if (obj == nullptr) continue;
            if (auto* go = dynamic_cast<GameObject*>(obj)) {
                DestroyNow(*go);
            } else if (auto* comp = dynamic_cast<Component*>(obj)) {
                GameObject& owner = comp->gameObject();
                if (auto* b = dynamic_cast<Behaviour*>(comp)) {
                    // The order is switch off, stop routines, then OnDestroy, so no routine of the
                    // behaviour outlives it. OnDestroy is called only if the behaviour was awoken.
                    b->GoDormant();
                    StopRoutinesOf(b);
                    if (b->awoken_) b->OnDestroy();
                    UnregisterBehaviour(*b);
                }
                comp->OnBeforeDestroy();
                auto& list = owner.components_;
                // Looked up only after the callbacks have run, as they may have changed the
                // owner's component list. Erasing the entry frees the component.
                auto it =
                    std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == comp; });
                if (it != list.end()) list.erase(it);
            }
        }
    }
}

void World::DestroyNow(GameObject& object) {
    // Detach first so the switch-off cascade runs on the subtree alone.
    if (object.activeInHierarchy_) {
        object.activeSelf_ = false;
        object.RefreshActiveInHierarchy();
    }
    DestroyObjectTree(object);
}

// Destroys the roots of one scene, or of all scenes for nullptr. They are collected first because
// ReleaseObject reorders objects_, and as Refs because destroying one root may take another with
// it.
void World::DestroyRootsOf(const Scene* scene) {
    std::vector<Ref<GameObject>> roots;
    for (const auto& obj : objects_)
        if ((scene == nullptr || obj->scene() == scene) && obj->transform().parent() == nullptr)
            roots.emplace_back(obj.get());
    for (const auto& root : roots)
        if (GameObject* go = root.get()) DestroyNow(*go);
}

// Takes down a subtree depth first. Each child unlinks itself from this transform's list before it
// returns, which is what ends the loop over the children.
void World::DestroyObjectTree(GameObject& object) {
    object.destroyPending_ = true;
    Transform& tr = object.transform();
    // Children first, newest first.
    while (!tr.children_.empty()) DestroyObjectTree(tr.children_.back()->gameObject());
    for (auto& c : object.components_) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
            b->GoDormant();
            StopRoutinesOf(b);
            if (b->awoken_) b->OnDestroy();
            UnregisterBehaviour(*b);
        }
    }
    // A second loop, so that every OnDestroy on this object has run before its first component
    // gets OnBeforeDestroy.
    for (auto& c : object.components_) c->OnBeforeDestroy();
    if (tr.parent_ != nullptr) {
        auto& siblings = tr.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &tr), siblings.end());
        // Takes the watchers that go with this subtree out of every ancestor's count: with 2 here,
        // a parent at 5 drops to 3. Otherwise Transform::Touch would go on notifying for watchers
        // that no longer exist.
        for (Transform* t = tr.parent_; t != nullptr; t = t->parent_) t->watchedBelow_ -= tr.watchedBelow_;
        tr.parent_ = nullptr;
    }
    ReleaseObject(object);
}

// Frees the object in constant time by moving the last one into its slot: of five objects,
// releasing index 1 puts index 4 there. objects_ is therefore not in creation order.
void World::ReleaseObject(GameObject& object) {
    const size_t index = object.storageIndex_;
    if (index >= objects_.size() || objects_[index].get() != &object) return;
    // Taken out of the vector before its components are freed, so a component's destructor that
    // reaches the world finds objects_ consistent.
    std::unique_ptr<GameObject> owned = std::move(objects_[index]);
    if (index + 1 != objects_.size()) {
        objects_[index] = std::move(objects_.back());
        objects_[index]->storageIndex_ = index;
    }
    objects_.pop_back();
    // Components go in reverse order of addition; the transform last.
    while (!owned->components_.empty()) owned->components_.pop_back();
    owned.reset();
}

// ---------------------------------------------------------------------------------------------
// Behaviours

void World::RegisterBehaviour(Behaviour& behaviour) {
    // The registry keeps creation order, and SetUpdateWanted compares these indices to restore a
    // behaviour's place.
    behaviour.registryIndex_ = static_cast<std::uint32_t>(behaviours_.size());
    behaviours_.push_back(&behaviour);
    // typeid gives the real class only once the behaviour is fully constructed, so this must not
    // be called from a base class constructor.
    const auto known = emptyCallbacks_.find(std::type_index(typeid(behaviour)));
    if (known != emptyCallbacks_.end()) behaviour.noCallback_ |= known->second;
    for (int k = 0; k < kCallbackCount; ++k) {
        if ((behaviour.noCallback_ & kEmptyCallback[k]) != 0) {
            behaviour.callbackIndex_[k] = kNotListed;
            continue;
        }
        behaviour.callbackIndex_[k] = static_cast<std::uint32_t>(callbackLists_[k].size());
        callbackLists_[k].push_back(&behaviour);
    }
    if (buildDepth_ > 0) {
        // While a BuildScope is open the behaviour is only noted; the outermost EndBuild brings it
        // to life.
        behaviour.inBuild_ = true;
        builtBehaviours_.push_back(&behaviour);
    }
}

// Nulls the behaviour's slots instead of erasing them, since a pass may be walking the lists. Each
// slot is checked to hold this behaviour first, because its index can be out of date after it left
// a list.
void World::UnregisterBehaviour(Behaviour& behaviour) {
    const std::uint32_t i = behaviour.registryIndex_;
    if (i < behaviours_.size() && behaviours_[i] == &behaviour) {
        behaviours_[i] = nullptr;
        behavioursHaveHoles_ = true;
    }
    for (int k = 0; k < kCallbackCount; ++k) {
        std::vector<Behaviour*>& list = callbackLists_[k];
        const std::uint32_t at = behaviour.callbackIndex_[k];
        if (at < list.size() && list[at] == &behaviour) {
            list[at] = nullptr;
            callbackListHoles_[k] = true;
        }
    }
    if (behaviour.inBuild_)
        std::replace(builtBehaviours_.begin(), builtBehaviours_.end(), &behaviour, (Behaviour*)nullptr);
    // The behaviour may wait in the queue or in the batch RunStarts is working through, so both
    // are searched; the flag spares the search otherwise.
    if (behaviour.startQueued_) {
        std::replace(startQueue_.begin(), startQueue_.end(), &behaviour, (Behaviour*)nullptr);
        std::replace(startBatch_.begin(), startBatch_.end(), &behaviour, (Behaviour*)nullptr);
        behaviour.startQueued_ = false;
    }
}

// Closes the holes in place and rewrites the stored indices, keeping the order: in a, null, c, the
// last moves to index 1. Lists without holes are not walked.
void World::CompactBehaviours() {
    if (learnedEmptyCallbacks_) DropEmptyCallbacks();
    for (int k = 0; k < kCallbackCount; ++k) {
        if (!callbackListHoles_[k]) continue;
        std::vector<Behaviour*>& list = callbackLists_[k];
        size_t out = 0;
        for (Behaviour* b : list) {
            if (b == nullptr) continue;
            b->callbackIndex_[k] = static_cast<std::uint32_t>(out);
            list[out++] = b;
        }
        list.resize(out);
        callbackListHoles_[k] = false;
    }
    if (!behavioursHaveHoles_) return;
    size_t out = 0;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        if (behaviours_[i] == nullptr) continue;
        behaviours_[out] = behaviours_[i];
        // Indices shrink but keep their relative order, which is all SetUpdateWanted needs.
        behaviours_[out]->registryIndex_ = static_cast<std::uint32_t>(out);
        ++out;
    }
    behaviours_.resize(out);
    behavioursHaveHoles_ = false;
}

void World::EndBuild() {
    // Scopes nest, and only the closing of the outermost one goes on.
    if (--buildDepth_ > 0) return;
    // Awake and OnEnable in creation order, now that the whole tree exists.
    std::vector<Behaviour*> built;
    // Swapped out so that an Awake which opens its own BuildScope starts with an empty list.
    built.swap(builtBehaviours_);
    // Every flag is cleared before the first behaviour goes live, so no Awake meets a neighbour
    // still marked as in build.
    for (Behaviour* b : built)
        if (b != nullptr) b->inBuild_ = false;
    for (Behaviour* b : built)
        if (b != nullptr && b->gameObject().activeInHierarchy()) b->TryGoLive();
}

// ---------------------------------------------------------------------------------------------
// Routines

Coroutine World::StartRoutine(Behaviour* host, Routine routine) {
    // Takes the coroutine frame over from the Routine; from here the entry in routines_ is
    // responsible for destroying it. An empty routine gives an empty Coroutine.
    Routine::Handle h = routine.Release();
    if (!h) return {};
    const std::uint64_t id = nextRoutineId_++;
    // Entered as running before the first resume, so a routine that stops itself is only marked,
    // and its frame is not destroyed while it executes.
    routines_.push_back({h, host, id, false, true});
    if (host != nullptr) ++host->hostedRoutines_;
    // Runs at once up to its first wait.
    h.resume();
    // Found again by id, because the routine may have started others and moved the vector.
    for (auto& entry : routines_) {
        if (entry.id != id) continue;
        entry.running = false;
        if (h.done() || entry.stopped) {
            h.destroy();
            entry.handle = {};
            RetireRoutine(entry);
        }
        break;
    }
    return {id};
}

// Marks an entry stopped and takes it off its host's count exactly once. The early return also
// protects against a dead host: StopRoutinesOf has stopped the entries by then, so the host
// pointer is not followed again.
void World::RetireRoutine(RoutineEntry& entry) {
    if (entry.stopped) return;
    entry.stopped = true;
    if (entry.host != nullptr) --entry.host->hostedRoutines_;
}

void World::StopRoutine(Coroutine id) {
    if (!id) return;
    for (auto& entry : routines_) {
        if (entry.id != id.id || entry.stopped) continue;
        RetireRoutine(entry);
        // A running frame cannot be destroyed from inside itself; StartRoutine or RunRoutines does
        // that once resume returns. The entry itself stays until the end of RunRoutines.
        if (!entry.running && entry.handle) {
            entry.handle.destroy();
            entry.handle = {};
        }
    }
}

void World::StopRoutinesOf(const Behaviour* host) {
    // Switching objects off calls this for every behaviour; most host no routine at all.
    if (host == nullptr || host->hostedRoutines_ == 0) return;
    for (auto& entry : routines_) {
        if (entry.host != host || entry.stopped) continue;
        RetireRoutine(entry);
        if (!entry.running && entry.handle) {
            entry.handle.destroy();
            entry.handle = {};
        }
    }
}

int World::runningRoutineCount() const {
    int n = 0;
    for (const auto& entry : routines_) n += entry.stopped ? 0 : 1;
    return n;
}

void World::RunRoutines() {
    const double now = time_.time;
    // Unscaled time stands still while the world is paused, so real-time waits do too.
    const double realNow = time_.unscaledTime;
    // Routines started during the pass lie beyond n and have already run to their first wait, so
    // they are first looked at next frame. Nothing is erased before the loop ends, which keeps the
    // indices valid.
    for (size_t i = 0, n = routines_.size(); i < n; ++i) {
        if (routines_[i].stopped) continue;
        Routine::Handle h = routines_[i].handle;
        auto& p = h.promise();
        bool ready = false;
        switch (p.wait) {
            case RoutineWait::None:
            case RoutineWait::NextFrame:
                ready = true;
                break;
            case RoutineWait::ScaledTime:
                // With until at 2.0, a time of 1.999995 is enough, as the slack brings it to
                // 2.000005.
                ready = now + kWaitSlack >= p.until;
                break;
            case RoutineWait::RealTime:
                ready = realNow + kWaitSlack >= p.until;
                break;
            case RoutineWait::Predicate:
                ready = !p.predicate || p.predicate();
                break;
        }
        if (!ready) continue;
        // Cleared before resuming, since the routine writes its next wait into the same promise.
        // If it suspends without setting one, it is resumed next frame.
        p.wait = RoutineWait::None;
        p.predicate = nullptr;
        routines_[i].running = true;
        h.resume();
        // The vector may have grown while the routine ran: take the entry afresh.
        RoutineEntry& entry = routines_[i];
        entry.running = false;
        if (h.done() || entry.stopped) {
            h.destroy();
            entry.handle = {};
            RetireRoutine(entry);
        }
    }
    // The one place where single entries leave the vector, after the walk.
    std::erase_if(routines_, [](const RoutineEntry& e) { return e.stopped && !e.running; });
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::RegisterScene(std::string name, SceneBuilder builder) {
    sceneBuilders_[std::move(name)] = std::move(builder);
}

bool World::HasScene(std::string_view name) const {
    return sceneBuilders_.count(std::string(name)) > 0;
}

// True means the scene is known, not that it is loaded: within a frame the load waits for the
// frame's end, and a later request replaces an earlier one. Outside a frame it is done before
// returning.
bool World::LoadScene(std::string_view name) {
    const std::string key(name);
    if (sceneBuilders_.count(key) == 0) {
        Log::Error("[SceneManager]: no scene named \"" + key + "\" is registered");
        return false;
    }
    if (inFrame_) {
        pendingSceneLoad_ = key;
        hasPendingSceneLoad_ = true;
    } else {
        DoLoadScene(key);
    }
    return true;
}

void World::DoLoadScene(const std::string& name) {
    std::unique_ptr<Scene> previous = std::move(activeScene_);
    // The new scene is active before the old roots go, so a root object created by an OnDestroy
    // lands in the new scene. Objects in the persistent scene do not match the old one and stay.
    activeScene_ = std::make_unique<Scene>(name, nextSceneHandle_++);
    DestroyRootsOf(previous.get());
    previous->loaded_ = false;
    time_.levelLoadTime = time_.time;
    {
        // Awake and OnEnable run when this block closes, before the scene counts as loaded and
        // before the change event. The scope acts on World::Current(), so this world must be the
        // current one.
        BuildScope scope;
        sceneBuilders_[name](*activeScene_);
    }
    activeScene_->loaded_ = true;
    // The old scene lives only until this function returns; a handler must not keep the pointer.
    activeSceneChanged_.Invoke(previous.get(), activeScene_.get());
}

void World::MoveToPersistent(GameObject& root) {
    if (root.transform().parent() != nullptr) {
        Log::Warning("[SceneManager]: DontDestroyOnLoad only works for root objects; \"" + root.name() +
                     "\" was moved to the root first");
        root.transform().SetParent(nullptr, true);
    }
    // Scene loads pick the roots to destroy by their scene, so this is what lets the object
    // outlive them.
    root.SetScene(persistentScene_.get());
}

// ---------------------------------------------------------------------------------------------
// Templates

void World::RegisterTemplate(Template tmpl) {
    // The name is copied out before the template is moved. Registering a name again replaces the
    // earlier template.
    std::string key = tmpl.name();
    templates_[std::move(key)] = std::move(tmpl);
}

// The pointer is into the world's own map; registering the same name later assigns over the
// template it points to.
const Template* World::FindTemplate(std::string_view name) const {
    auto it = templates_.find(std::string(name));
    return it == templates_.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// Free functions and static facades over the current world

void Destroy(GameObject& object) {
    World::Current().DestroyDeferred(object);
}
void Destroy(Component& component) {
    World::Current().DestroyDeferred(component);
}
// The object is freed before this returns, so references to it are invalid afterwards, unlike with
// Destroy.
void DestroyImmediate(GameObject& object) {
    World::Current().DestroyNow(object);
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    for (const auto& obj : World::Current().objects())
        if (obj->scene() == this && obj->transform().parent() == nullptr && !obj->IsDestroyPending())
            roots.push_back(obj.get());
    // objects_ is reordered by every release, so sorting by instance ID gives a stable answer.
    std::sort(roots.begin(), roots.end(), [](const GameObject* a, const GameObject* b) {
        return a->GetInstanceID() < b->GetInstanceID();
    });
    return roots;
}

namespace SceneManager {
void RegisterScene(std::string name, SceneBuilder builder) {
    World::Current().RegisterScene(std::move(name), std::move(builder));
}
bool HasScene(std::string_view name) {
    return World::Current().HasScene(name);
}
bool LoadScene(std::string_view name) {
    return World::Current().LoadScene(name);
}
Scene& GetActiveScene() {
    return World::Current().activeScene();
}
Event<Scene*, Scene*>& activeSceneChanged() {
    return World::Current().activeSceneChanged();
}
}  // namespace SceneManager

void DontDestroyOnLoad(GameObject& object) {
    World::Current().MoveToPersistent(object);
}

BuildScope::BuildScope() {
    World::Current().BeginBuild();
}
BuildScope::~BuildScope() {
    World::Current().EndBuild();
}

GameObject& Instantiate(const Template& tmpl, Transform* parent) {
    // An empty template still yields a usable reference: a bare object with the template's name,
    // after logging the error.
    if (!tmpl.valid()) {
        Log::Error("[Engine]: Instantiate of an empty template \"" + tmpl.name() + "\"");
        BuildScope scope;
        return GameObject::Create(tmpl.name(), parent);
    }
    // Keeps Awake back until the builder has made the whole tree. Unless an outer scope is open,
    // Awake has run by the time the caller gets the reference.
    BuildScope scope;
    return tmpl.builder_(parent);
}

GameObject& Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    // The outer scope lets Awake see the final pose: the depth goes to 1 here, to 2 and back to 1
    // in the inner Instantiate, and the behaviours go live only when it reaches 0, after the pose
    // is set.
    BuildScope scope;
    GameObject& go = Instantiate(tmpl, parent);
    go.transform().SetPositionAndRotation(position, rotation);
    return go;
}

namespace Templates {
void Register(Template tmpl) {
    World::Current().RegisterTemplate(std::move(tmpl));
}
const Template* Find(std::string_view name) {
    return World::Current().FindTemplate(name);
}
}  // namespace Templates

namespace Time {
namespace {
TimeState& T() {
    return World::Current().time();
}
}  // namespace
// Inside a fixed step this is the step length, so the same movement code works in Update and
// FixedUpdate.
float deltaTime() {
    return T().inFixedStep ? T().fixedDeltaTime : T().deltaTime;
}
float unscaledDeltaTime() {
    return T().inFixedStep ? fixedUnscaledDeltaTime() : T().unscaledDeltaTime;
}
float fixedDeltaTime() {
    return T().fixedDeltaTime;
}
// With a step of 0.02 and a time scale of 0.5 the answer is 0.04. At scale zero the step is
// returned undivided.
float fixedUnscaledDeltaTime() {
    // Real seconds between fixed steps: a slower time scale spreads the same step over more time.
    return T().timeScale > 0.0f ? T().fixedDeltaTime / T().timeScale : T().fixedDeltaTime;
}
// Gives the frame's delta even inside a fixed step, unlike deltaTime().
float smoothDeltaTime() {
    return T().deltaTime;
}
float maximumDeltaTime() {
    return T().maximumDeltaTime;
}
float timeScale() {
    return T().timeScale;
}
void SetTimeScale(float scale) {
    // Written as a negated comparison so that NaN is refused as well as negative values.
    if (!(scale >= 0.0f)) {
        Log::Error("[Time]: time scale must be zero or positive");
        return;
    }
    // Takes effect with the next Frame, as this frame's deltaTime is already worked out.
    T().timeScale = scale;
}
float time() {
    return static_cast<float>(T().inFixedStep ? T().fixedTime : T().time);
}
float unscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
bool paused() {
    return T().paused;
}
// Read at the start of Frame, so a pause set during a frame holds from the next one.
void SetPaused(bool paused) {
    T().paused = paused;
}
float realtimeSinceStartup() {
    return static_cast<float>(T().realtimeSinceStartup);
}
float timeSinceLevelLoad() {
    return static_cast<float>(T().time - T().levelLoadTime);
}
int frameCount() {
    return T().frameCount;
}
// The frame's scaled time even inside a fixed step, where time() gives fixedTime.
double timeAsDouble() {
    return T().time;
}
double unscaledTimeAsDouble() {
    return T().unscaledTime;
}
}  // namespace Time

namespace detail {
// This and RealTimeNow read the same clocks that RunRoutines compares a wait's end against.
double ScaledTimeNow() {
    return World::Current().time().time;
}
double RealTimeNow() {
    return World::Current().time().unscaledTime;
}
}  // namespace detail

}  // namespace engine
