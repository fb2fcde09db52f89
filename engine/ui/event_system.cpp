/*
 * Runs each queued pointer event through a hit test and a small press, drag and release state
 * machine, then calls the handler interfaces on the objects found. DeliverInput brings the
 * canvases up to date and feeds events to ProcessPointerEvent, which picks Press, Move or Release
 * for the Pointer with that id. Press fixes the targets of the whole gesture, and Move and Release
 * work from those stored references. Selection is one value shared by all pointers, guarded
 * against changes from inside its own handlers.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/graphic.h"

namespace engine {

namespace {
// Presses on the same object within this many seconds count as a double click.
constexpr float kMultiClickTime = 0.3f;
}  // namespace

// Creating the registry is expected to add an EventSystem to the same world, because the second
// lookup is dereferenced without a null check.
EventSystem& EventSystem::current() {
    World& world = World::Current();
    if (auto* existing = world.GetSubsystem<EventSystem>()) return *existing;
    CanvasUpdateRegistry::Get();
    return *world.GetSubsystem<EventSystem>();
}

// Calls made from inside a deselect or select handler return at once because selecting_ is still
// set, so a handler cannot redirect the selection. OnDeselect runs while selected_ still names the
// old object; OnSelect runs when it already names the new one.
void EventSystem::SetSelectedGameObject(GameObject* go) {
    if (selecting_ || go == selected_.get()) return;
    selecting_ = true;
    if (GameObject* previous = selected_.get())
        ExecuteEvents::Execute<IDeselectHandler>(previous, [](IDeselectHandler& h) { h.OnDeselect(); });
    selected_ = go;
    if (go != nullptr) ExecuteEvents::Execute<ISelectHandler>(go, [](ISelectHandler& h) { h.OnSelect(); });
    selecting_ = false;
}

// The draw list runs from back to front, so walking it in reverse puts the topmost hit first. The
// two flags are tested before the geometry, which costs more.
void EventSystem::RaycastAll(const Vector2& screenPoint, std::vector<RaycastResult>& out) {
    out.clear();
    CanvasUpdateRegistry::Get().CollectDrawList(drawList_);
    for (auto it = drawList_.rbegin(); it != drawList_.rend(); ++it) {
        Graphic* g = it->graphic;
        if (!g->raycastTarget() || !it->blocksRaycasts || !g->Raycast(screenPoint)) continue;
        out.push_back({&g->gameObject(), g, it->sortingOrder});
    }
}

// Overwrites the shared hits_ buffer on each call, so the result is returned by value. With no hit
// it is a default RaycastResult, whose null object and graphic the callers test for.
RaycastResult EventSystem::Raycast(const Vector2& screenPoint) {
    RaycastAll(screenPoint, hits_);
    return hits_.empty() ? RaycastResult{} : hits_.front();
}

// Looks at the hit stored by the press. Move does not cast again, so sliding a held pointer
// elsewhere leaves the answer as it was.
bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    for (const Pointer& p : pointers_)
        if ((pointerId < 0 || p.data.pointerId == pointerId) && p.down &&
            p.data.pointerCurrentRaycast.valid())
            return true;
    return false;
}

// Entries are added on first sight of an id and are not removed here, which keeps click history
// between presses. The returned reference lasts only until another new id grows the vector.
EventSystem::Pointer& EventSystem::PointerFor(int id) {
    for (Pointer& p : pointers_)
        if (p.data.pointerId == id) return p;
    pointers_.emplace_back();
    pointers_.back().data.pointerId = id;
    return pointers_.back();
}

void EventSystem::DeliverInput() {
    // The update must come before the events, since hit tests read the rectangles and draw list of
    // the canvases.
    CanvasUpdateRegistry::Get().PerformUpdate();
    // Handlers may queue input, but that goes to the next frame's list; this frame's list only
    // changes at the start of a frame, so walking it by reference is safe and allocates nothing.
    const std::vector<PointerEvent>& events = Input::pointerEvents();
    for (const PointerEvent& e : events) ProcessPointerEvent(e);
}

void EventSystem::ProcessPointerEvent(const PointerEvent& event) {
    Pointer& p = PointerFor(event.pointerId);
    switch (event.phase) {
        case PointerPhase::Down:
            // A second down without an up first closes the old press at its last known position,
            // so its objects still get their end-drag and pointer-up before the state is reset.
            if (p.down) Release(p, p.data.position);
            Press(p, event.position);
            break;
        case PointerPhase::Move:
            Move(p, event.position);
            break;
        case PointerPhase::Up:
            if (p.down) Release(p, event.position);
            break;
    }
}

// Starts a gesture from clean data. Only the id and click history survive the reset, so they are
// copied out first. While OnPointerDown runs, clickTime still holds the time of the previous press
// and pointerPress_ is not yet set.
void EventSystem::Press(Pointer& p, const Vector2& position) {
    PointerEventData& d = p.data;
    const int id = d.pointerId;
    const float lastClickTime = d.clickTime;
    const int lastClickCount = d.clickCount;
    GameObject* lastPress = p.lastPress.get();
    d = PointerEventData{};
    d.pointerId = id;
    d.clickTime = lastClickTime;
    d.position = position;
    d.pressPosition = position;
    d.eligibleForClick = true;
    p.down = true;

    const RaycastResult hit = Raycast(position);
    d.pointerCurrentRaycast = hit;
    d.pointerPressRaycast = hit;
    if (hit.graphic != nullptr)
        if (const Canvas* c = hit.graphic->canvas())
            d.pressEventCamera_ = d.enterEventCamera_ = c->eventCamera();

    // Pressing anything that is not the selected object (or nothing) ends the selection.
    GameObject* selectTarget = ExecuteEvents::GetEventHandler<ISelectHandler>(hit.gameObject);
    // Runs before the pointer-down handlers, so an object that selects itself in OnPointerDown is
    // not deselected again by this step.
    if (selectTarget != selected_.get()) SetSelectedGameObject(nullptr);

    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
        hit.gameObject, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
    // An object that handles only clicks has no pointer-down handler to claim the press, so the
    // nearest click handler is recorded instead; otherwise Release would have nothing to click.
    if (pressed == nullptr) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.gameObject);

    const float now = Time::unscaledTime();
    // Each press is timed against the one before it, not the first of the series: presses on one
    // object at 1.0, 1.2 and 1.4 seconds count 1, 2 and 3, while a next one at 2.0 starts again at
    // 1. A null target does not continue a series.
    if (pressed != nullptr && pressed == lastPress && now - lastClickTime < kMultiClickTime)
        d.clickCount = lastClickCount + 1;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress_ = pressed;
    d.rawPointerPress_ = hit.gameObject;
    d.pointerDrag_ = ExecuteEvents::GetEventHandler<IDragHandler>(hit.gameObject);
    if (GameObject* drag = d.pointerDrag_.get())
        ExecuteEvents::Execute<IInitializePotentialDragHandler>(
            drag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(d); });
}

// The delta is taken before the position is overwritten, so it covers the step since the last
// event, while travel below covers the whole way from the press. Pointers that are not down only
// have their position tracked.
void EventSystem::Move(Pointer& p, const Vector2& position) {
    PointerEventData& d = p.data;
    d.delta = position - d.position;
    d.position = position;
    if (!p.down) return;
    GameObject* drag = d.pointerDrag_.get();
    if (drag == nullptr) return;
    if (!d.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold_);
        const Vector2 travel = d.position - d.pressPosition;
        // Squared lengths avoid a square root. With a threshold of 10, a travel of (6, 7) gives 85
        // against 100 and waits; (6, 8) gives exactly 100 and starts the drag.
        if (d.useDragThreshold && glm::dot(travel, travel) < threshold * threshold) return;
        ExecuteEvents::Execute<IBeginDragHandler>(drag, [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
        d.dragging = true;
        // When the dragged object is also the pressed one, this block is skipped and the press
        // stays eligible, so releasing over it still clicks after the drag.
        if (GameObject* pressed = d.pointerPress_.get(); pressed != nullptr && pressed != drag) {
            ExecuteEvents::Execute<IPointerUpHandler>(pressed,
                                                      [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
            d.eligibleForClick = false;
            d.pointerPress_.Reset();
            d.rawPointerPress_.Reset();
        }
    }
    // Read again because the handlers above receive the event data and may have changed the drag
    // target. The move that begins a drag also delivers its first OnDrag.
    if (GameObject* target = d.pointerDrag_.get())
        ExecuteEvents::Execute<IDragHandler>(target, [&](IDragHandler& h) { h.OnDrag(d); });
}

// Ends the gesture in a fixed order: end-drag, pointer-up, click, then cleanup. OnEndDrag still
// sees dragging as true, and the later handlers see false.
void EventSystem::Release(Pointer& p, const Vector2& position) {
    PointerEventData& d = p.data;
    d.delta = position - d.position;
    d.position = position;
    const RaycastResult hit = Raycast(position);
    d.pointerCurrentRaycast = hit;
    if (d.dragging)
        if (GameObject* drag = d.pointerDrag_.get())
            ExecuteEvents::Execute<IEndDragHandler>(drag, [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    d.dragging = false;
    if (GameObject* pressed = d.pointerPress_.get()) {
        ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        GameObject* clickTarget = ExecuteEvents::GetEventHandler<IPointerClickHandler>(hit.gameObject);
        // pointerPress_ is read again after OnPointerUp, which may have changed it. The null test
        // matters because an emptied press and a release over nothing would otherwise compare
        // equal.
        if (d.eligibleForClick && clickTarget == d.pointerPress_.get() && clickTarget != nullptr)
            ExecuteEvents::Execute<IPointerClickHandler>(
                clickTarget, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    d.eligibleForClick = false;
    d.pointerDrag_.Reset();
    d.rawPointerPress_.Reset();
    // Must be copied before the reset below. If a drag took over the press, pointerPress_ is
    // already empty here, so the next press starts counting from 1.
    p.lastPress = d.pointerPress_;
    d.pointerPress_.Reset();
    p.down = false;
}

// Returns the first match in the registry's order. It uses GetIfExists so that a mere query does
// not create the registry.
Button* EventSystem::FindShownButton(std::string_view handlerName) const {
    const auto* registry = CanvasUpdateRegistry::GetIfExists();
    if (registry == nullptr) return nullptr;
    for (Button* b : registry->buttons())
        if (b->IsShown() && b->HasListener(handlerName)) return b;
    return nullptr;
}

}  // namespace engine
