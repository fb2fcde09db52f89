/*
 * Places an element on the screen and tests points against it, and works out its final colour and
 * visibility. Raycast builds on GetScreenCorners, which takes the rectangle through the world
 * matrix and then the root canvas's projection. The canvas is looked up through the parents on
 * each call, so moving an object to another canvas needs no update here.
 */
#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

// The cast is unchecked, so a graphic must sit on an object whose transform is a RectTransform.
RectTransform& Graphic::rectTransform() const {
    return static_cast<RectTransform&>(transform());
}

Canvas* Graphic::canvas() const {
    return Canvas::FindInParents(&transform());
}

void Graphic::OnAttached() {
    AttachUiPart<Graphic>(*this, &UiParts::graphic);
}

void Graphic::OnBeforeDestroy() {
    DetachUiPart<Graphic>(*this, &UiParts::graphic);
}

bool Graphic::IsDrawn() const {
    if (!isActiveAndEnabled()) return false;
    const Canvas* c = canvas();
    return c != nullptr && c->IsVisibleInHierarchy();
}

// Alphas multiply: colour 0.8, tint 0.5 and inherited group alpha 0.5 give 0.2.
Color Graphic::finalColor() const {
    Color c{color_.r * tint_.r, color_.g * tint_.g, color_.b * tint_.b, color_.a * tint_.a};
    c.a *= CanvasGroup::InheritedAlpha(gameObject());
    return c;
}

Vector2 Graphic::LocalToScreenPoint(const Vector2& local) const {
    const Vector3 world = transform().TransformPoint(Vector3(local, 0.0f));
    const Canvas* c = canvas();
    const CanvasUpdateRegistry* registry = CanvasUpdateRegistry::GetIfExists();
    if (c == nullptr || registry == nullptr) return {world.x, world.y};
    return registry->WorldToScreen(c->rootCanvas(), world);
}

void Graphic::GetScreenCorners(Vector2 corners[4]) const {
    const Rect r = rectTransform().rect();
    // The matrix and projection are fetched once for all four corners. The corners go round the
    // outline in order, which Raycast relies on to form edges.
    const Matrix4x4 m = transform().localToWorldMatrix();
    const Vector2 local[4] = {
        {r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
    const Canvas* c = canvas();
    const CanvasUpdateRegistry* registry = CanvasUpdateRegistry::GetIfExists();
    // Without a canvas the corners stay in world units, as without a camera.
    const CanvasUpdateRegistry::ScreenProjection toScreen =
        c != nullptr && registry != nullptr ? registry->ScreenProjectionOf(c->rootCanvas())
                                            : CanvasUpdateRegistry::ScreenProjection{};
    for (int i = 0; i < 4; ++i) corners[i] = toScreen(Vector3(m * Vector4(local[i], 0.0f, 1.0f)));
}

namespace {
// Positive when p lies to the left of the line from a to b, negative to the right, zero on it.
float Cross(const Vector2& a, const Vector2& b, const Vector2& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}
}  // namespace

bool Graphic::Raycast(const Vector2& screenPoint) const {
    // The corners form a convex quad (rotation and scale allowed); inside means on one side of all edges.
    Vector2 c[4];
    GetScreenCorners(c);
    // Without this, a rectangle collapsed to a point would give zero for every edge and count as
    // hit everywhere.
    if (std::abs(Cross(c[0], c[1], c[2])) < 1e-6f) return false;  // no area, nothing to hit
    bool anyPositive = false, anyNegative = false;
    for (int i = 0; i < 4; ++i) {
        const float s = Cross(c[i], c[(i + 1) % 4], screenPoint);
        anyPositive = anyPositive || s > 0.0f;
        anyNegative = anyNegative || s < 0.0f;
    }
    // Testing for mixed signs works for either winding, so mirrored elements are hit too, and
    // points on an edge count as inside. For a 10 by 10 square at the origin, (5, 5) gives -50 for
    // each edge; (15, 5) gives both signs and misses.
    return !(anyPositive && anyNegative);
}

void Graphic::SetLayoutDirty() const {
    // Does nothing when the object has no RectTransform.
    if (auto* rt = RectTransform::Of(&transform())) rt->MarkLayoutChanged();
}

void Graphic::OnEnable() {
    SetLayoutDirty();
}

void Graphic::OnDisable() {
    SetLayoutDirty();
}

}  // namespace engine
