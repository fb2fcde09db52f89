// Placement of a UI element inside its parent rectangle: anchors, pivot, anchored position and
// size delta, in canvas units. The anchored position is what the element keeps when its parent
// resizes; the inherited local position is derived from it (and moving the local position moves the
// anchored position with it), so tweens may drive either.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/math/math.h"

namespace engine {

class Canvas;
class CanvasGroup;
class CanvasScaler;
class Graphic;

// The UI components of one object, kept by the components themselves so that walking a canvas
// never has to search component lists (the first of each kind counts).
struct UiParts {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    CanvasGroup* canvasGroup = nullptr;
    CanvasScaler* canvasScaler = nullptr;
};

class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };

    RectTransform() { isRect_ = true; }

    const Vector2& anchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vector2& v);
    const Vector2& anchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vector2& v);
    const Vector2& pivot() const { return pivot_; }
    void SetPivot(const Vector2& v);
    const Vector2& anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(const Vector2& v);
    const Vector2& sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& v);

    // Lower-left and upper-right corners relative to the lower-left and upper-right anchors.
    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2& v);
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2& v);
    // Sets the size along one axis, keeping the anchors (and the pivot in place).
    void SetSizeWithCurrentAnchors(Axis axis, float size);

    // The rectangle in this element's own space: its minimum corner is -pivot * size.
    Rect rect() const;
    // Corners in order lower-left, upper-left, upper-right, lower-right.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;

    // Re-derives the local position from the anchored position (and the children's, when this
    // rectangle's size changed). Setters do this themselves; call it after building a tree by hand.
    void ForceUpdateRectTransforms();

    // Incremented whenever something a layout reads of this element changes (size, anchors,
    // pivot, parent, or the preferred size of its content).
    std::uint32_t layoutVersion() const { return layoutVersion_; }
    void MarkLayoutChanged() { ++layoutVersion_; }

    const UiParts& uiParts() const { return uiParts_; }
    UiParts& uiParts() { return uiParts_; }
    // The transform as a RectTransform, or nullptr for a plain one.
    static RectTransform* Of(Transform* t) {
        return t != nullptr && IsRect(*t) ? static_cast<RectTransform*>(t) : nullptr;
    }
    static const RectTransform* Of(const Transform* t) {
        return t != nullptr && IsRect(*t) ? static_cast<const RectTransform*>(t) : nullptr;
    }

protected:
    void OnLocalChanged() override;

private:
    static bool IsRect(const Transform& t) { return t.isRect_; }
    Rect ParentRect() const;
    Vector2 AnchorReference() const;
    void SyncLocalPosition();
    void RectChanged();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0.0f, 0.0f};
    Vector2 sizeDelta_{100.0f, 100.0f};
    const Transform* syncedParent_ = nullptr;
    Vector2 syncedLocal_{0.0f, 0.0f};
    bool syncing_ = false;
    bool everSynced_ = false;  // objects built by hand start out with no derived position
    std::uint32_t layoutVersion_ = 0;
    UiParts uiParts_;
};

// Keeps RectTransform::uiParts up to date: called by the UI components when attached and before
// they are destroyed.
template <typename T>
void AttachUiPart(T& part, T* UiParts::*slot) {
    if (auto* rt = RectTransform::Of(&part.transform()); rt != nullptr && rt->uiParts().*slot == nullptr)
        rt->uiParts().*slot = &part;
}
template <typename T>
void DetachUiPart(T& part, T* UiParts::*slot) {
    auto* rt = RectTransform::Of(&part.transform());
    if (rt == nullptr || rt->uiParts().*slot != &part) return;
    rt->uiParts().*slot = nullptr;
    for (const auto& c : part.gameObject().components())
        if (auto* other = dynamic_cast<T*>(c.get());
            other != nullptr && other != &part && !c->IsDestroyPending()) {
            rt->uiParts().*slot = other;
            return;
        }
}

// Creates a UI object (an object with a RectTransform) under `parent`, placed by its anchors.
RectTransform& CreateUIObject(std::string name, Transform* parent = nullptr);

}  // namespace engine
