// Turns the frame's pointer events into UI events, once per world, right after the frame's input is
// ready and before Update. Each pointer (the mouse is pointer 0, fingers have their own ids) is
// tracked on its own:
//   down  -> pointer-down to the nearest pointer-down handler at or above the topmost hit
//   move  -> past the drag threshold: begin-drag, then drag on every further move, to the nearest
//            drag handler found at the press. If that is not the pressed object, the pressed object
//            gets its pointer-up then and can no longer be clicked (a swipe over a grid of buttons
//            moves the grid and clicks nothing).
//   up    -> end-drag (when dragging), pointer-up to the pressed object, then a click when the
//            pointer is released over the object that took the press.
// Drags and the up go to the objects of the press even when the pointer has left them. Hits are
// tested topmost first: canvas sorting order, then hierarchy order with later siblings on top.
// Inactive objects, disabled graphics, disabled canvases and canvas groups that do not block
// raycasts take no hits.
#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/pointer_event_data.h"

namespace engine {

class Button;

class EventSystem : public Subsystem {
public:
    // The current world's event system, created (with the canvas registry) on first use.
    static EventSystem& current();

    // Pixels the pointer must travel from its press before a drag begins.
    int pixelDragThreshold() const { return pixelDragThreshold_; }
    void SetPixelDragThreshold(int pixels) { pixelDragThreshold_ = pixels < 0 ? 0 : pixels; }

    GameObject* currentSelectedGameObject() const { return selected_.get(); }
    // Deselects the previous object (its deselect handlers run), then selects `go`.
    void SetSelectedGameObject(GameObject* go);

    // Every hit under the screen point, topmost first.
    void RaycastAll(const Vector2& screenPoint, std::vector<RaycastResult>& out);
    RaycastResult Raycast(const Vector2& screenPoint);
    // Whether that pointer (any pointer for -1) is currently down over a UI object.
    bool IsPointerOverGameObject(int pointerId = -1) const;

    // Handles one pointer event now (the frame feeds it the queued ones).
    void ProcessPointerEvent(const PointerEvent& event);
    void DeliverInput() override;

    // The shown button whose listeners include `handlerName` (interactable or not); nullptr if none.
    Button* FindShownButton(std::string_view handlerName) const;

private:
    struct Pointer {
        PointerEventData data;
        Ref<GameObject> lastPress;  // for counting double clicks
        bool down = false;
    };
    Pointer& PointerFor(int id);
    void Press(Pointer& p, const Vector2& position);
    void Move(Pointer& p, const Vector2& position);
    void Release(Pointer& p, const Vector2& position);

    std::vector<Pointer> pointers_;
    Ref<GameObject> selected_;
    std::vector<UIDrawItem> drawList_;  // scratch
    std::vector<RaycastResult> hits_;   // scratch
    int pixelDragThreshold_ = 10;
    bool selecting_ = false;
};

}  // namespace engine
