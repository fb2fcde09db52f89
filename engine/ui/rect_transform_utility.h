// Conversions between screen pixels (origin bottom-left) and UI rectangles, for both kinds of
// canvas: pass nullptr as the camera for overlay canvases, the canvas's worldCamera otherwise.
#pragma once

#include "engine/math/math.h"
#include "engine/ui/rect_transform.h"

namespace engine {

class Camera;

class RectTransformUtility {
public:
    // The point of `rect`'s plane under the screen point, in `rect`'s local space; false when the
    // view ray runs parallel to the plane.
    static bool ScreenPointToLocalPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector2& localPoint);
    static bool ScreenPointToWorldPointInRectangle(const RectTransform& rect, const Vector2& screenPoint,
                                                   const Camera* camera, Vector3& worldPoint);
    // Screen pixels of a world point: through the camera when given (and known to the render
    // layer), else the point's x and y.
    static Vector2 WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint);
    static bool RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                             const Camera* camera = nullptr);
    // The view ray through a screen point: origin and direction in world space.
    static void ScreenPointToRay(const Camera* camera, const Vector2& screenPoint, Vector3& origin,
                                 Vector3& direction);
};

}  // namespace engine
