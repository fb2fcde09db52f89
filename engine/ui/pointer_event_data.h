// What a pointer handler is told: the pointer, where it is and where it went down (screen pixels,
// origin bottom-left), the objects involved, and whether a drag is under way.
#pragma once

#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/math/math.h"

namespace engine {

class Camera;
class Graphic;

struct RaycastResult {
    GameObject* gameObject = nullptr;
    Graphic* graphic = nullptr;
    int sortingOrder = 0;
    bool valid() const { return gameObject != nullptr; }
};

class PointerEventData {
public:
    int pointerId = 0;
    Vector2 position{0.0f};
    Vector2 delta{0.0f};  // since the previous event of this pointer
    Vector2 pressPosition{0.0f};
    float clickTime = 0.0f;  // unscaled time of the last click
    int clickCount = 0;
    bool dragging = false;
    bool eligibleForClick = false;
    // Drags start only after the pointer moved this far from the press position (an initialise-drag
    // handler may switch it off to drag at once).
    bool useDragThreshold = true;

    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;

    // The object under the pointer at the press, the one that took the press, and the one dragged.
    GameObject* rawPointerPress() const { return rawPointerPress_.get(); }
    GameObject* pointerPress() const { return pointerPress_.get(); }
    GameObject* pointerDrag() const { return pointerDrag_.get(); }
    // The camera to convert screen points for the press (nullptr for overlay canvases).
    Camera* pressEventCamera() const { return pressEventCamera_; }
    Camera* enterEventCamera() const { return enterEventCamera_; }

    bool used() const { return used_; }
    void Use() { used_ = true; }

private:
    friend class EventSystem;
    Ref<GameObject> rawPointerPress_;
    Ref<GameObject> pointerPress_;
    Ref<GameObject> pointerDrag_;
    Camera* pressEventCamera_ = nullptr;
    Camera* enterEventCamera_ = nullptr;
    bool used_ = false;
};

}  // namespace engine
