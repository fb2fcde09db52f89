/*
 * Converts between screen pixels and world or local points by way of a camera view looked up in
 * the canvas registry. The screen-to-rectangle queries build on one another: a ray is made, met
 * with the rectangle's plane, turned into local space and tested against the rectangle. Without a
 * view, screen pixels and world x and y are treated as the same units, which suits overlay
 * canvases.
 */
#include "engine/ui/rect_transform_utility.h"

#include <cmath>

#include "engine/ui/canvas_update_registry.h"

namespace engine {

namespace {
bool View(const Camera* camera, CameraView& view) {
    const CanvasUpdateRegistry* registry = CanvasUpdateRegistry::GetIfExists();
    return registry != nullptr && registry->GetCameraView(camera, view);
}
}  // namespace

void RectTransformUtility::ScreenPointToRay(const Camera* camera, const Vector2& screenPoint, Vector3& origin,
                                            Vector3& direction) {
    CameraView view;
    // An empty pixel rectangle takes the fallback too, since its size is a divisor below.
    if (!View(camera, view) || view.pixelRect.width <= 0.0f || view.pixelRect.height <= 0.0f) {
        origin = {screenPoint.x, screenPoint.y, -100000.0f};
        direction = {0.0f, 0.0f, 1.0f};
        return;
    }
    // Maps the pixel rectangle to -1..1 on both axes: with x 100 and width 800, screen x 300
    // becomes 200 / 800 * 2 - 1 = -0.5.
    const Vector2 ndc((screenPoint.x - view.pixelRect.x) / view.pixelRect.width * 2.0f - 1.0f,
                      (screenPoint.y - view.pixelRect.y) / view.pixelRect.height * 2.0f - 1.0f);
    const Matrix4x4 inv = glm::inverse(view.viewProjection());
    // Unprojects the same pixel at two depths; dividing by w undoes the perspective, and the two
    // points give the ray.
    const Vector4 n = inv * Vector4(ndc, -1.0f, 1.0f);
    const Vector4 f = inv * Vector4(ndc, 1.0f, 1.0f);
    origin = Vector3(n) / n.w;
    direction = glm::normalize(Vector3(f) / f.w - origin);
}

bool RectTransformUtility::ScreenPointToWorldPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* camera, Vector3& worldPoint) {
    Vector3 origin, dir;
    ScreenPointToRay(camera, screenPoint, origin, dir);
    const Vector3 normal = rect.rotation() * Vector3(0.0f, 0.0f, 1.0f);
    const float denom = glm::dot(normal, dir);
    // The ray is parallel to the plane or nearly so, and the division below would blow up.
    // worldPoint is left unwritten.
    if (std::abs(denom) < 1e-8f) return false;
    // Distance along the ray to the plane. It may be negative, so a plane behind the origin also
    // yields a point.
    const float t = glm::dot(rect.position() - origin, normal) / denom;
    worldPoint = origin + dir * t;
    return true;
}

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(const RectTransform& rect,
                                                              const Vector2& screenPoint,
                                                              const Camera* camera, Vector2& localPoint) {
    Vector3 world;
    if (!ScreenPointToWorldPointInRectangle(rect, screenPoint, camera, world)) return false;
    const Vector3 local = rect.InverseTransformPoint(world);
    localPoint = {local.x, local.y};
    return true;
}

Vector2 RectTransformUtility::WorldToScreenPoint(const Camera* camera, const Vector3& worldPoint) {
    CameraView view;
    if (!View(camera, view)) return {worldPoint.x, worldPoint.y};
    const Vector4 clip = view.viewProjection() * Vector4(worldPoint, 1.0f);
    // A point with w of zero has no projection, so its own x and y are returned instead of
    // dividing.
    if (clip.w == 0.0f) return {worldPoint.x, worldPoint.y};
    // Reverses the mapping in ScreenPointToRay: -0.5 becomes 0.25 of the width, and 100 + 0.25 *
    // 800 is 300 again.
    return {view.pixelRect.x + (clip.x / clip.w * 0.5f + 0.5f) * view.pixelRect.width,
            view.pixelRect.y + (clip.y / clip.w * 0.5f + 0.5f) * view.pixelRect.height};
}

bool RectTransformUtility::RectangleContainsScreenPoint(const RectTransform& rect, const Vector2& screenPoint,
                                                        const Camera* camera) {
    Vector2 local;
    return ScreenPointToLocalPointInRectangle(rect, screenPoint, camera, local) &&
           rect.rect().Contains(local);
}

}  // namespace engine
