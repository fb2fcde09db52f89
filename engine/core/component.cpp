/*
 * Moves a Behaviour between live and dormant as its own switch and its object's active state
 * change. SetEnabled and OnHierarchyActiveChanged both lead to TryGoLive and GoDormant, where
 * live_ makes OnEnable and OnDisable alternate. Routines, queued starts and update wishes are
 * handed to the World.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Behaviour::~Behaviour() {
    if (World* w = World::CurrentOrNull()) {
        w->StopRoutinesOf(this);
        w->UnregisterBehaviour(*this);
    }
}

void Behaviour::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    if (inBuild_ || destroyPending_ || gameObject_ == nullptr || !gameObject_->activeInHierarchy()) return;
    if (value)
        TryGoLive();
    else
        GoDormant();
}

void Behaviour::OnHierarchyActiveChanged(bool active) {
    if (inBuild_) return;
    if (active) {
        TryGoLive();
    } else {
        GoDormant();
        // Needed even when the behaviour was already dormant, since SetEnabled(false) leaves its
        // routines in place.
        World::Current().StopRoutinesOf(this);
    }
}

void Behaviour::TryGoLive() {
    if (!awoken_) {
        // Set before the call, so an Awake that re-enters this method cannot run twice.
        awoken_ = true;
        Awake();
        // Awake may have switched the object or this behaviour off.
        if (destroyPending_ || !gameObject_->activeInHierarchy()) return;
    }
    if (!enabled_ || live_) return;
    // Set before OnEnable, so that disabling the behaviour from inside OnEnable still reaches
    // OnDisable.
    live_ = true;
    if (!started_ && !startQueued_) {
        startQueued_ = true;
        World::Current().QueueStart(*this);
    }
    OnEnable();
}

void Behaviour::GoDormant() {
    if (!live_) return;
    live_ = false;
    OnDisable();
}

Coroutine Behaviour::StartCoroutine(Routine routine) {
    if (!live_ && !inBuild_) {
        // The usual engine refuses routines on inactive hosts; they would never run.
        return {};
    }
    return World::Current().StartRoutine(this, std::move(routine));
}

void Behaviour::StopCoroutine(Coroutine routine) {
    World::Current().StopRoutine(routine);
}

void Behaviour::StopAllCoroutines() {
    World::Current().StopRoutinesOf(this);
}

void Behaviour::SetUpdateWanted(bool wanted) {
    World::Current().SetUpdateWanted(*this, wanted);
}

}  // namespace engine
