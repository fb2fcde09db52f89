/*
 * Keeps the UI of a world sized, laid out and ready to draw. Canvases, layout controllers and
 * buttons register here; PerformUpdate first fits the root canvases to the screen or their camera,
 * then rebuilds the layouts whose signature changed. CollectDrawList walks the same canvases and
 * flattens their trees into a sorted list of graphics. Placement results and signatures are
 * remembered between updates, which is how an unchanged frame skips the work.
 */
#include "engine/ui/canvas_update_registry.h"

#include <algorithm>

#include "engine/platform/platform.h"
#include "engine/render/camera.h"
#include "engine/render/render_registry.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/layout_element.h"
#include "engine/ui/layout_rebuilder.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list_builder.h"

namespace engine {

namespace {
// A root canvas ignores the transforms above it (the start-up object may sit anywhere): its world
// pose is set, and only touched when it moved, so an unchanged frame changes nothing. When the last
// placement set nothing and neither the canvas's world pose nor the pose asked for changed since,
// it is not looked at again.
void PlaceInWorld(RectTransform& rt, const Vector3& position, const Quaternion& rotation, float scale,
                  Canvas::KeptPlacement& kept) {
    if (kept.idle && rt.worldVersion() == kept.worldVersion && vec::SameBits(position, kept.position) &&
        quat::SameBits(rotation, kept.rotation) && math::SameBits(scale, kept.scale))
        return;
    // The wanted scale is a world scale, so it is divided by what the parents already apply: 2
    // under a parent scaled 4 becomes a local 0.5.
    const Vector3 parentScale = rt.parent() != nullptr ? rt.parent()->lossyScale() : Vector3(1.0f);
    // A parent axis scaled to zero leaves the value undivided instead of producing infinity.
    auto safeDiv = [](float a, float b) { return b != 0.0f ? a / b : a; };
    const Vector3 local(safeDiv(scale, parentScale.x), safeDiv(scale, parentScale.y),
                        safeDiv(scale, parentScale.z));
    bool moved = false;
    // The tolerances here and below keep small rounding differences from being written back, which
    // would count as movement on every frame.
    if (glm::any(glm::greaterThan(glm::abs(rt.localScale() - local), Vector3(1e-6f)))) {
        rt.SetLocalScale(local);
        moved = true;
    }
    if (quat::Angle(rt.rotation(), rotation) > 0.05f) {
        rt.SetRotation(rotation);
        moved = true;
    }
    if (glm::length(rt.position() - position) > 1e-4f) {
        rt.SetPosition(position);
        moved = true;
    }
    // A pass that wrote anything leaves idle false, so the next call compares again; only a pass
    // without writes lets the early return take effect.
    kept.idle = !moved;
    kept.worldVersion = rt.worldVersion();
    kept.position = position;
    kept.rotation = rotation;
    kept.scale = scale;
}

bool AnswerCameraView(const Camera& camera, CameraView& out) {
    out.view = camera.worldToCameraMatrix();
    out.projection = camera.projectionMatrix();
    out.pixelRect = camera.pixelRect();
    return true;
}
}  // namespace

CanvasUpdateRegistry& CanvasUpdateRegistry::Get() {
    World& world = World::Current();
    // The lookup comes first so that the setup below runs only on creation; otherwise each call
    // would overwrite a provider set later through SetCameraViewProvider.
    if (auto* existing = world.GetSubsystem<CanvasUpdateRegistry>()) return *existing;
    auto& registry = world.GetOrAddSubsystem<CanvasUpdateRegistry>();
    world.GetOrAddSubsystem<EventSystem>();
    // Camera-mode canvases stand in front of the render layer's cameras, and the renderer draws the
    // canvases over every camera.
    registry.SetCameraViewProvider(&AnswerCameraView);
    RenderRegistry::Of(world).uiSource = &UiDrawListBuilder::Build;
    return registry;
}

CanvasUpdateRegistry* CanvasUpdateRegistry::GetIfExists() {
    // Unlike Get, this creates nothing, so code that is shutting down can unregister without
    // bringing a registry to life.
    World* world = World::CurrentOrNull();
    return world != nullptr ? world->GetSubsystem<CanvasUpdateRegistry>() : nullptr;
}

bool CanvasUpdateRegistry::GetCameraView(const Camera* camera, CameraView& out) const {
    // Calling an empty std::function throws, so a missing provider is answered like a missing
    // camera.
    if (camera == nullptr || !cameraViewProvider_) return false;
    return cameraViewProvider_(*camera, out);
}

Vector2 CanvasUpdateRegistry::WorldToScreen(const Canvas& root, const Vector3& world) const {
    return ScreenProjectionOf(root)(world);
}

CanvasUpdateRegistry::ScreenProjection CanvasUpdateRegistry::ScreenProjectionOf(const Canvas& root) const {
    ScreenProjection out;
    CameraView view;
    // Without a view the projection keeps throughCamera false, and world x and y pass through as
    // pixels. That matches overlay canvases, which UpdateRootCanvas lays out with one world unit
    // per pixel.
    if (!GetCameraView(root.eventCamera(), view)) return out;
    out.throughCamera = true;
    out.viewProjection = view.viewProjection();
    out.pixelRect = view.pixelRect;
    return out;
}

Vector2 CanvasUpdateRegistry::ScreenProjection::operator()(const Vector3& world) const {
    if (!throughCamera) return {world.x, world.y};
    const Vector4 clip = viewProjection * Vector4(world, 1.0f);
    // The perspective divide has no result for w = 0, so the point is returned unprojected.
    if (clip.w == 0.0f) return {world.x, world.y};
    const Vector2 ndc(clip.x / clip.w, clip.y / clip.w);
    // Maps -1..1 onto the pixel rectangle: an NDC x of 0.5 in a rectangle starting at 100 and 800
    // wide gives 100 + 0.75 * 800 = 700.
    return {pixelRect.x + (ndc.x * 0.5f + 0.5f) * pixelRect.width,
            pixelRect.y + (ndc.y * 0.5f + 0.5f) * pixelRect.height};
}

void CanvasUpdateRegistry::RegisterCanvas(Canvas& c) {
    // A canvas listed twice would be walked twice by CollectDrawList and its graphics drawn twice.
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end()) canvases_.push_back(&c);
}

void CanvasUpdateRegistry::UnregisterCanvas(Canvas& c) {
    std::erase(canvases_, &c);
}

void CanvasUpdateRegistry::RegisterLayoutController(Behaviour& owner, ILayoutController& controller) {
    for (auto& entry : controllers_)
        if (entry.owner == &owner) {
            // The owner is the key, so registering again adds no second entry but forces a rebuild
            // at the next update.
            entry.dirty = true;
            return;
        }
    // The signature of 0 is a placeholder; the dirty flag makes the first update rebuild whatever
    // the computed signature is.
    controllers_.push_back({&owner, &controller, 0, true});
}

void CanvasUpdateRegistry::UnregisterLayoutController(Behaviour& owner) {
    std::erase_if(controllers_, [&](const Controller& c) { return c.owner == &owner; });
}

void CanvasUpdateRegistry::RegisterButton(Button& b) {
    if (std::find(buttons_.begin(), buttons_.end(), &b) == buttons_.end()) buttons_.push_back(&b);
}

void CanvasUpdateRegistry::UnregisterButton(Button& b) {
    std::erase(buttons_, &b);
}

void CanvasUpdateRegistry::PerformUpdate() {
    // A nested call returns at once, because the outer one is still going through canvases_ and
    // the shared scratch vectors.
    if (updating_) return;
    updating_ = true;
    // Only a canvas on a UI object has a rectangle to size (one on a plain transform draws nothing).
    for (size_t i = 0; i < canvases_.size(); ++i)
        if (RectTransform::Of(&canvases_[i]->transform()) != nullptr && canvases_[i]->isRootCanvas())
            UpdateRootCanvas(*canvases_[i]);
    // Runs after the root canvases have their size, so that layouts measure against this frame's
    // rectangles and a resize shows up in the signatures.
    UpdateLayouts();
    updating_ = false;
}

void CanvasUpdateRegistry::UpdateRootCanvas(Canvas& canvas) {
    RectTransform& rt = canvas.rectTransform();
    const float scale = canvas.RootScaleFactor();
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    Canvas::KeptPlacement& kept = canvas.placement_;
    // An overlay sized for this screen and scale, whose rectangle nobody changed since (every change
    // of anchors, pivot or size moves the layout version) and whose world pose is the same: the
    // setters below would each find their value in place and the placement would set nothing.
    const bool overlay = canvas.renderMode() != RenderMode::ScreenSpaceCamera;
    if (overlay && kept.overlayIdle && rt.layoutVersion() == kept.layoutVersion &&
        math::SameBits(w, kept.screenWidth) && math::SameBits(h, kept.screenHeight) &&
        math::SameBits(scale, kept.scale) && rt.worldVersion() == kept.worldVersion)
        return;
    // Cleared before anything is written, and the camera branch returns without setting it, so
    // only a complete overlay pass can turn the shortcut back on.
    kept.overlayIdle = false;
    // With both anchors on one point, sizeDelta is the full size of the rectangle rather than an
    // addition to the parent's.
    rt.SetAnchorMin({0.0f, 0.0f});
    rt.SetAnchorMax({0.0f, 0.0f});
    rt.SetPivot({0.5f, 0.5f});
    // The size is in canvas units: a 2160x3840 screen at scale 2 gives 1080x1920, which the
    // canvas's own scale brings back to full pixels.
    rt.SetSizeDelta({w / scale, h / scale});

    CameraView view;
    if (canvas.renderMode() == RenderMode::ScreenSpaceCamera && GetCameraView(canvas.worldCamera(), view)) {
        // Place the canvas on the plane planeDistance in front of the camera, filling its view.
        const Matrix4x4 inv = glm::inverse(view.viewProjection());
        // Takes a point from clip space back to world space; the inverse matrix yields homogeneous
        // coordinates, hence the division by w.
        auto unproject = [&](float x, float y, float z) {
            const Vector4 p = inv * Vector4(x, y, z, 1.0f);
            return Vector3(p) / p.w;
        };
        // The fourth column of the inverted view matrix is the camera's position in the world.
        const Vector3 eye = Vector3(glm::inverse(view.view)[3]);
        // Taken from the near to the far end of the central ray, so it holds for perspective and
        // orthographic projections alike.
        const Vector3 forward = glm::normalize(unproject(0, 0, 1) - unproject(0, 0, -1));
        // Where the view ray through an NDC point meets the plane planeDistance in front of the eye.
        auto onPlane = [&](float x, float y) {
            const Vector3 a = unproject(x, y, -1), b = unproject(x, y, 1);
            const Vector3 dir = b - a;
            // How far the ray advances along forward between its near and far points; zero means
            // it never meets the plane, and the near point is used.
            const float along = glm::dot(dir, forward);
            // Solves for the point whose distance from the eye along forward is planeDistance.
            // With the near point at 1, the far point at 101 and a planeDistance of 11, t is (11 -
            // 1) / 100 = 0.1.
            const float t =
                along != 0.0f ? (canvas.planeDistance() - glm::dot(a - eye, forward)) / along : 0.0f;
            return a + dir * t;
        };
        // Replaces the full-screen size set above, since a camera may draw into only part of the
        // screen.
        if (view.pixelRect.width > 0.0f && view.pixelRect.height > 0.0f)
            rt.SetSizeDelta({view.pixelRect.width / scale, view.pixelRect.height / scale});
        const Vector3 centre = onPlane(0, 0);
        // Measured from edge to edge of the view, so the lengths of right and up are the full
        // width and height visible on the plane.
        const Vector3 right = onPlane(1, 0) - onPlane(-1, 0);
        const Vector3 up = onPlane(0, 1) - onPlane(0, -1);
        const float worldHeight = glm::length(up);
        const Vector3 r = glm::normalize(right), u = glm::normalize(up);
        // The third axis is the cross product rather than forward, whose sign may differ, because
        // quat_cast needs a right-handed basis to give a valid rotation.
        glm::mat3 basis(r, u, glm::cross(r, u));
        // World units covered by one pixel on the plane: a view 10 units high over 2000 pixels
        // gives 0.005, so a scale of 2 becomes a world scale of 0.01.
        const float unitsPerPixel = view.pixelRect.height > 0.0f ? worldHeight / view.pixelRect.height : 1.0f;
        PlaceInWorld(rt, centre, glm::quat_cast(basis), scale * unitsPerPixel, kept);
        return;
    }
    // Also reached by a camera-mode canvas whose camera gives no view. The pivot is the centre, so
    // half the screen size puts the lower left corner at the world origin.
    PlaceInWorld(rt, {w * 0.5f, h * 0.5f, 0.0f}, quat::Identity(), scale, kept);
    // Stays false for a camera-mode canvas that fell through to here, so its camera is asked again
    // on the next update.
    kept.overlayIdle = overlay && kept.idle;
    // Read after the setters, so the canvas's own writes are not taken for an outside change.
    // PlaceInWorld has already recorded the scale and world version that the shortcut also
    // compares.
    kept.layoutVersion = rt.layoutVersion();
    kept.screenWidth = w;
    kept.screenHeight = h;
}

std::uint64_t CanvasUpdateRegistry::Signature(const Behaviour& owner) {
    // Everything a layout reads of its own object and its direct children.
    auto mix = [](std::uint64_t h, std::uint64_t v) { return (h ^ v) * 0x100000001b3ull; };
    // The cast relies on the owner sitting on a RectTransform; both callers in UpdateLayouts check
    // that first.
    const auto& rt = static_cast<const RectTransform&>(owner.transform());
    std::uint64_t h = 0xcbf29ce484222325ull;
    h = mix(h, rt.layoutVersion());
    h = mix(h, reinterpret_cast<std::uintptr_t>(rt.parent()));
    for (const Transform* child : rt.children()) {
        // Mixing an address in before each multiplication makes order count, so swapping two
        // siblings changes the signature just as adding or removing one does.
        h = mix(h, reinterpret_cast<std::uintptr_t>(child));
        // Switching a child on or off must trigger a rebuild even when its rectangle stays the
        // same.
        h = mix(h, child->gameObject().activeSelf() ? 1u : 2u);
        if (const auto* crt = RectTransform::Of(child)) h = mix(h, crt->layoutVersion());
    }
    return h;
}

void CanvasUpdateRegistry::UpdateLayouts() {
    roots_.clear();
    for (auto& entry : controllers_) {
        // A disabled controller keeps its dirty flag and is picked up once it is active again.
        if (!entry.owner->isActiveAndEnabled()) continue;
        if (RectTransform::Of(&entry.owner->transform()) == nullptr) continue;
        const std::uint64_t sig = Signature(*entry.owner);
        if (!entry.dirty && sig == entry.signature) continue;
        // Cleared before the rebuild, so a controller that registers again while layouts run stays
        // dirty for the next update.
        entry.dirty = false;
        roots_.push_back(entry.owner);
    }
    if (roots_.empty()) return;
    // Rebuild from the highest layout root of each changed controller, each root once.
    auto& rebuildRoots = rebuildRoots_;
    rebuildRoots.clear();
    for (Behaviour* owner : roots_) {
        RectTransform* root =
            LayoutRebuilder::FindLayoutRoot(static_cast<RectTransform&>(owner->transform()));
        if (std::find(rebuildRoots.begin(), rebuildRoots.end(), root) == rebuildRoots.end())
            rebuildRoots.push_back(root);
    }
    for (RectTransform* root : rebuildRoots) {
        bool inside = false;
        for (RectTransform* other : rebuildRoots)
            if (other != root && root->IsChildOf(*other)) inside = true;
        // A root below another listed root is left to that ancestor's rebuild, which avoids laying
        // out the same subtree twice.
        if (inside) continue;
        LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
        ++layoutRebuilds_;
    }
    // Signatures are taken again for the active controllers, not only the changed ones, because a
    // rebuild can resize children that others read. Keeping the earlier values would make the
    // rebuild's own writes look like new changes next time.
    for (auto& entry : controllers_)
        if (entry.owner->isActiveAndEnabled() && RectTransform::Of(&entry.owner->transform()))
            entry.signature = Signature(*entry.owner);
}

void CanvasUpdateRegistry::CollectDrawList(std::vector<UIDrawItem>& out) const {
    out.clear();
    auto& roots = drawRoots_;
    roots.clear();
    for (Canvas* c : canvases_)
        if (c->isRootCanvas() && c->IsVisibleInHierarchy() && RectTransform::Of(&c->transform()) != nullptr)
            roots.push_back({c, c->GetInstanceID()});
    // Re-enabling a canvas moves it to the end of canvases_, so sorting by id keeps the drawing
    // order of equal sorting orders from depending on that.
    std::sort(roots.begin(), roots.end(), [](const DrawRoot& a, const DrawRoot& b) { return a.id < b.id; });

    // Depth first, carrying the canvas, sorting order and canvas-group state down the tree.
    auto& stack = drawStack_;
    // Runs on across all roots, so graphics of equal sorting order from different canvases still
    // follow the order of the roots.
    int sequence = 0;
    for (const DrawRoot& root : roots) {
        stack.clear();
        stack.push_back({RectTransform::Of(&root.canvas->transform()), root.canvas,
                         root.canvas->sortingOrder(), 1.0f, true, true});
        while (!stack.empty()) {
            // Taken by value: the pushes below may reallocate the stack, and the changes made to
            // this copy are what the children inherit.
            DrawNode node = stack.back();
            stack.pop_back();
            const RectTransform* t = node.transform;
            // Leaving before the children are pushed drops the whole subtree; the disabled canvas
            // below does the same.
            if (!t->gameObject().activeInHierarchy()) continue;
            const UiParts& parts = t->uiParts();
            if (Canvas* c = parts.canvas) {
                if (!c->enabled()) continue;
                node.canvas = c;
                // A nested canvas without overrideSorting still becomes the item's canvas but
                // keeps the order handed down to it.
                if (c->overrideSorting() || c == root.canvas) node.order = c->sortingOrder();
            }
            if (const CanvasGroup* g = parts.canvasGroup; g != nullptr && g->isActiveAndEnabled()) {
                // Gives the same result downward as ForEachGroup does upward: a 0.8 group under a
                // 0.5 one yields 0.4, or 0.8 when it ignores its parents.
                if (g->ignoreParentGroups()) {
                    node.alpha = g->alpha();
                    node.interactable = g->interactable();
                    node.blocksRaycasts = g->blocksRaycasts();
                } else {
                    node.alpha *= g->alpha();
                    node.interactable = node.interactable && g->interactable();
                    node.blocksRaycasts = node.blocksRaycasts && g->blocksRaycasts();
                }
            }
            if (Graphic* g = parts.graphic;
                g != nullptr && g->isActiveAndEnabled() && !g->IsDestroyPending()) {
                UIDrawItem item;
                item.graphic = g;
                item.canvas = node.canvas;
                item.sortingOrder = node.order;
                // Numbered on the way down, so a parent comes before its children and is drawn
                // beneath them.
                item.sequence = sequence++;
                item.alpha = node.alpha;
                item.interactable = node.interactable;
                item.blocksRaycasts = node.blocksRaycasts;
                const Color& c = g->color();
                const Color& tint = g->tintColor();
                item.color = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a * node.alpha};
                out.push_back(item);
            }
            const auto& kids = t->children();
            // Pushed in reverse because the stack returns the last one first: children A, B, C go
            // on as C, B, A and are visited as A, B, C. A child without a RectTransform is left
            // out together with everything below it.
            for (auto it = kids.rbegin(); it != kids.rend(); ++it)
                if (const RectTransform* child = RectTransform::Of(*it)) {
                    DrawNode next = node;
                    next.transform = child;
                    stack.push_back(next);
                }
        }
    }
    // In place (no buffer): the sequence keeps hierarchy order within a sorting order.
    std::sort(out.begin(), out.end(), [](const UIDrawItem& a, const UIDrawItem& b) {
        // std::sort does not preserve the order of equal items, but no two items share a sequence,
        // so the result is fully determined.
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.sequence < b.sequence;
    });
}

}  // namespace engine
