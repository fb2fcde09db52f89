// The interfaces a component implements to receive pointer and selection events, and the lookup
// that routes an event: the handler is found on the hit object or its nearest ancestor that has an
// active, enabled component handling that event.
#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class IEventSystemHandler {
public:
    virtual ~IEventSystemHandler() = default;
};
class IPointerDownHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;
};
class IPointerUpHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;
};
class IPointerClickHandler : public virtual IEventSystemHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;
};
class IInitializePotentialDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnInitializePotentialDrag(PointerEventData& eventData) = 0;
};
class IBeginDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnBeginDrag(PointerEventData& eventData) = 0;
};
class IDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDrag(PointerEventData& eventData) = 0;
};
class IEndDragHandler : public virtual IEventSystemHandler {
public:
    virtual void OnEndDrag(PointerEventData& eventData) = 0;
};
// Selection: the event system's selected object changes when another one is pressed.
class ISelectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnSelect() = 0;
};
class IDeselectHandler : public virtual IEventSystemHandler {
public:
    virtual void OnDeselect() = 0;
};

namespace ExecuteEvents {

// Whether the component may receive events: behaviours only while active and enabled.
inline bool CanReceive(const Component& c) {
    if (c.IsDestroyPending() || !c.gameObject().activeInHierarchy()) return false;
    const auto* b = dynamic_cast<const Behaviour*>(&c);
    return b == nullptr || b->isActiveAndEnabled();
}

template <typename Handler>
bool CanHandle(const GameObject& go) {
    for (const auto& c : go.components())
        if (dynamic_cast<Handler*>(c.get()) != nullptr && CanReceive(*c)) return true;
    return false;
}

// The object itself or its nearest ancestor that handles `Handler`; nullptr when none does.
template <typename Handler>
GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go != nullptr ? &go->transform() : nullptr; t != nullptr; t = t->parent())
        if (CanHandle<Handler>(t->gameObject())) return &t->gameObject();
    return nullptr;
}

// Calls `fn` on every component of `go` handling `Handler`; false when there was none.
template <typename Handler, typename Fn>
bool Execute(GameObject* go, Fn&& fn) {
    if (go == nullptr) return false;
    // Copy first: a handler may add or remove components.
    std::vector<Handler*> targets;
    for (const auto& c : go->components())
        if (auto* h = dynamic_cast<Handler*>(c.get()); h != nullptr && CanReceive(*c)) targets.push_back(h);
    for (Handler* h : targets) fn(*h);
    return !targets.empty();
}

// Execute on the nearest handler at or above `go`; returns the object that handled it.
template <typename Handler, typename Fn>
GameObject* ExecuteHierarchy(GameObject* go, Fn&& fn) {
    GameObject* target = GetEventHandler<Handler>(go);
    if (target != nullptr) Execute<Handler>(target, fn);
    return target;
}

}  // namespace ExecuteEvents

}  // namespace engine
