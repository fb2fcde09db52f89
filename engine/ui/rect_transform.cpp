/*
 * Keeps two descriptions of a position in step: the anchored position, measured from a point on
 * the parent rectangle, and the inherited local position. Setters store layout values and push the
 * result into the local position, while OnLocalChanged carries outside moves back. A changed
 * rectangle is passed down the tree, because the children's reference points depend on it.
 * Rectangles are computed from the parent chain on each request.
 */
#include "engine/ui/rect_transform.h"

namespace engine {

void RectTransform::SetAnchorMin(const Vector2& v) {
    if (v == anchorMin_) return;
    anchorMin_ = v;
    SyncLocalPosition();
    RectChanged();
}

void RectTransform::SetAnchorMax(const Vector2& v) {
    if (v == anchorMax_) return;
    anchorMax_ = v;
    SyncLocalPosition();
    RectChanged();
}

void RectTransform::SetPivot(const Vector2& v) {
    if (v == pivot_) return;
    pivot_ = v;
    SyncLocalPosition();
    RectChanged();
}

void RectTransform::SetAnchoredPosition(const Vector2& v) {
    // An equal value must still be applied when the parent differs from the last synced one, as
    // the reference point may have moved.
    if (v == anchoredPosition_ && syncedParent_ == parent()) return;
    anchoredPosition_ = v;
    SyncLocalPosition();
}

void RectTransform::SetSizeDelta(const Vector2& v) {
    if (v == sizeDelta_) return;
    sizeDelta_ = v;
    // The element's own local position stays, since its reference point depends on parent, anchors
    // and pivot but not on this size; the children do need updating.
    RectChanged();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - sizeDelta_ * pivot_;
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + sizeDelta_ * (Vector2(1.0f) - pivot_);
}

// Moves the lower-left corner and holds the upper-right. With position 0, size 100 and pivot 0.5,
// going from -50 to -30 gives size 80 and position 10, so the upper offset is still 10 + 40 = 50.
void RectTransform::SetOffsetMin(const Vector2& v) {
    const Vector2 delta = v - offsetMin();
    const Vector2 newSize = sizeDelta_ - delta;
    const Vector2 newPos = anchoredPosition_ + delta * (Vector2(1.0f) - pivot_);
    SetSizeDelta(newSize);
    SetAnchoredPosition(newPos);
}

void RectTransform::SetOffsetMax(const Vector2& v) {
    const Vector2 delta = v - offsetMax();
    const Vector2 newSize = sizeDelta_ + delta;
    const Vector2 newPos = anchoredPosition_ + delta * pivot_;
    SetSizeDelta(newSize);
    SetAnchoredPosition(newPos);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const Rect p = ParentRect();
    const float parentSize = i == 0 ? p.width : p.height;
    Vector2 sd = sizeDelta_;
    // The anchors already span part of the parent and the delta supplies the rest: size 300 in a
    // parent of 400 with anchors 0.25 and 0.75 needs 300 - 200 = 100.
    sd[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(sd);
}

Rect RectTransform::ParentRect() const {
    if (const auto* p = RectTransform::Of(parent())) return p->rect();
    return {};
}

Rect RectTransform::rect() const {
    const Rect p = ParentRect();
    const Vector2 size = Vector2(p.width, p.height) * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vector2 RectTransform::AnchorReference() const {
    const Rect p = ParentRect();
    const Vector2 pmin(p.x, p.y), psize(p.width, p.height);
    const Vector2 amin = pmin + anchorMin_ * psize;
    const Vector2 amax = pmin + anchorMax_ * psize;
    // The point at the pivot's fraction between the anchors, in the parent's space. For a parent
    // from -200 to 200, anchors 0.25 and 0.75 lie at -100 and 100, and pivot 0.5 gives 0.
    return amin + (amax - amin) * pivot_;
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    corners[0] = {r.xMin(), r.yMin(), 0.0f};
    corners[1] = {r.xMin(), r.yMax(), 0.0f};
    corners[2] = {r.xMax(), r.yMax(), 0.0f};
    corners[3] = {r.xMax(), r.yMin(), 0.0f};
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    const Matrix4x4 m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = Vector3(m * Vector4(corners[i], 1.0f));
}

void RectTransform::SyncLocalPosition() {
    const Vector2 target = AnchorReference() + anchoredPosition_;
    // Recorded before the early return, so later comparisons use this parent and target even if
    // nothing had to move.
    syncedParent_ = parent();
    syncedLocal_ = target;
    everSynced_ = true;
    const Vector3& lp = localPosition();
    if (lp.x == target.x && lp.y == target.y) return;
    // Makes OnLocalChanged return at once if this write triggers it, so the derived position is
    // not read back as an outside move.
    syncing_ = true;
    SetLocalPosition({target.x, target.y, lp.z});
    syncing_ = false;
}

void RectTransform::RectChanged() {
    ++layoutVersion_;
    // A plain Transform ends the descent, because rectangles below it do not take their size from
    // this one.
    for (Transform* child : children())
        if (auto* rt = RectTransform::Of(child)) {
            rt->SyncLocalPosition();
            rt->RectChanged();
        }
}

void RectTransform::ForceUpdateRectTransforms() {
    SyncLocalPosition();
    RectChanged();
}

void RectTransform::OnLocalChanged() {
    if (syncing_) return;
    const Vector3& lp = localPosition();
    if (!everSynced_) {
        // First placement of an object built without the helper: the local position is what was asked for.
        anchoredPosition_ = Vector2(lp) - AnchorReference();
        SyncLocalPosition();
        RectChanged();
        return;
    }
    if (parent() != syncedParent_) {
        // Re-parented: a kept local position keeps the placement; a kept world position moves it.
        if (lp.x != syncedLocal_.x || lp.y != syncedLocal_.y)
            anchoredPosition_ = Vector2(lp) - AnchorReference();
        // Records the new parent and, where the anchored position was kept, moves the local
        // position to the new reference point.
        SyncLocalPosition();
        RectChanged();
        return;
    }
    if (lp.x != syncedLocal_.x || lp.y != syncedLocal_.y) {
        anchoredPosition_ = Vector2(lp) - AnchorReference();
        // No version bump or walk over the children: only the position changed, and their
        // reference points depend on this rectangle's size and pivot.
        syncedLocal_ = Vector2(lp);
    }
}

RectTransform& CreateUIObject(std::string name, Transform* parent) {
    GameObject& go = GameObject::CreateWith<RectTransform>(std::move(name), parent);
    auto& rt = static_cast<RectTransform&>(go.transform());
    // Derives the local position and leaves everSynced_ set, so a later local move is not taken
    // for a first placement.
    rt.ForceUpdateRectTransforms();
    return rt;
}

}  // namespace engine
