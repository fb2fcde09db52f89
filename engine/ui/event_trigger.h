// Pointer events as multicast callbacks, for objects whose reaction is wired from outside (the
// floating message listens for a tap on its text this way).
#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/event_handlers.h"

namespace engine {

class EventTrigger : public Behaviour,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
public:
    Event<PointerEventData&>& pointerDown() { return pointerDown_; }
    Event<PointerEventData&>& pointerUp() { return pointerUp_; }
    Event<PointerEventData&>& pointerClick() { return pointerClick_; }

    void OnPointerDown(PointerEventData& e) override { pointerDown_.Invoke(e); }
    void OnPointerUp(PointerEventData& e) override { pointerUp_.Invoke(e); }
    void OnPointerClick(PointerEventData& e) override { pointerClick_.Invoke(e); }

private:
    Event<PointerEventData&> pointerDown_;
    Event<PointerEventData&> pointerUp_;
    Event<PointerEventData&> pointerClick_;
};

}  // namespace engine
