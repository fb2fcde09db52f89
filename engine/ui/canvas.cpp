/*
 * Finds the canvases above an element and answers questions of root, order, scale and visibility
 * by walking up through them. Nothing from these walks is cached, so reparenting takes effect at
 * the next call. Canvases record themselves on their rect transform when attached, which makes the
 * walk cheap, and join the update registry while enabled.
 */
#include "engine/ui/canvas.h"

#include "engine/core/game_object.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/canvas_update_registry.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {
Canvas* ParentCanvas(const Canvas& c) {
    // Starts at the parent, since a search from the canvas's own transform would find the canvas
    // itself.
    return Canvas::FindInParents(c.transform().parent());
}

// Canvases on objects with a plain transform, which only a search of the object's components finds.
// While there is none (the usual case), the walk up from a UI element passes plain transforms by.
int plainCanvases = 0;
}  // namespace

Canvas* Canvas::FindInParents(const Transform* t) {
    for (; t != nullptr; t = t->parent()) {
        if (const auto* rt = RectTransform::Of(t)) {
            // A rect transform's recorded canvas is final: if it has none, the walk moves up
            // without searching components.
            if (rt->uiParts().canvas != nullptr) return rt->uiParts().canvas;
        } else if (plainCanvases > 0) {
            if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
        }
    }
    return nullptr;
}

void Canvas::OnAttached() {
    // Must mirror the decrement in OnBeforeDestroy: if the count fell to 0 too early,
    // FindInParents would pass over the remaining plain canvases.
    if (RectTransform::Of(&transform()) == nullptr) ++plainCanvases;
    AttachUiPart<Canvas>(*this, &UiParts::canvas);
}

void Canvas::OnBeforeDestroy() {
    if (RectTransform::Of(&transform()) == nullptr && plainCanvases > 0) --plainCanvases;
    DetachUiPart<Canvas>(*this, &UiParts::canvas);
}

bool Canvas::isRootCanvas() const {
    return ParentCanvas(*this) == nullptr;
}

Canvas& Canvas::rootCanvas() {
    Canvas* c = this;
    while (Canvas* p = ParentCanvas(*c)) c = p;
    return *c;
}

const Canvas& Canvas::rootCanvas() const {
    // The walk changes nothing, so casting const away only shares the code.
    return const_cast<Canvas*>(this)->rootCanvas();
}

int Canvas::effectiveSortingOrder() const {
    for (const Canvas* c = this; c != nullptr; c = ParentCanvas(*c))
        if (c->overrideSorting_ || ParentCanvas(*c) == nullptr) return c->sortingOrder_;
    return sortingOrder_;
}

float Canvas::scaleFactor() const {
    return rootCanvas().RootScaleFactor();
}

float Canvas::RootScaleFactor() const {
    // A disabled scaler is ignored in favour of the set value. Because scaleFactor asks the root,
    // a scaler on a nested canvas has no effect there.
    if (const auto* scaler = CanvasScaler::Of(gameObject()); scaler != nullptr && scaler->enabled())
        return scaler->CurrentScaleFactor();
    return scaleFactor_;
}

Camera* Canvas::eventCamera() const {
    const Canvas& root = rootCanvas();
    return root.renderMode_ == RenderMode::ScreenSpaceCamera ? root.worldCamera_ : nullptr;
}

RectTransform& Canvas::rectTransform() const {
    // The cast is unchecked, so call this only for a canvas whose object has a RectTransform.
    return static_cast<RectTransform&>(transform());
}

bool Canvas::IsVisibleInHierarchy() const {
    if (!isActiveAndEnabled()) return false;
    for (const Canvas* c = ParentCanvas(*this); c != nullptr; c = ParentCanvas(*c))
        if (!c->enabled()) return false;
    return true;
}

void Canvas::ForceUpdateCanvases() {
    if (World::CurrentOrNull() != nullptr) CanvasUpdateRegistry::Get().PerformUpdate();
}

void Canvas::Awake() {
    // Called for its side effect: the registry exists from here on, even if the canvas starts
    // disabled.
    CanvasUpdateRegistry::Get();
}

void Canvas::OnEnable() {
    auto& registry = CanvasUpdateRegistry::Get();
    registry.RegisterCanvas(*this);
    // Registered first, so this update includes the new canvas and its rectangle is sized before
    // the next frame. Nested canvases don't trigger it.
    if (isRootCanvas() && RectTransform::Of(&transform()) != nullptr) registry.PerformUpdate();
}

void Canvas::OnDisable() {
    // Looks for an existing registry only, so that disabling during teardown does not create a new
    // one.
    if (auto* registry = CanvasUpdateRegistry::GetIfExists()) registry->UnregisterCanvas(*this);
}

}  // namespace engine
