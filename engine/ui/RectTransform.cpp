/*
 * Keeps a UI rectangle's anchored layout and its local position in step, in both directions.
 * Setters change a layout field and call Apply, which derives the local position and then has
 * Refresh notify behaviours and re-place child rectangles if the rectangle changed. Position
 * writes and parent changes from outside arrive in OnTransformChanged, which works the anchored
 * position back from the local one. The `applying_` flag separates the two paths, so the class
 * does not react to its own writes.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/core/Entity.h"
#include "engine/ui/UIBehaviour.h"

namespace engine {

namespace {

bool SameXY(const Vector3& a, const Vector3& b) { return a.x == b.x && a.y == b.y; }

void ForEachUIBehaviour(Entity* entity, void (UIBehaviour::*call)()) {
    if (!entity) return;
    // Collected first: a handler may add or remove behaviours.
    std::vector<UIBehaviour*> list;
    entity->GetBehaviours(list);
    for (UIBehaviour* b : list) (b->*call)();
}

void NotifyParentChanged(Transform& t) {
    ForEachUIBehaviour(t.entity(), &UIBehaviour::OnTransformParentChanged);
    ForEachUIBehaviour(t.entity(), &UIBehaviour::OnCanvasHierarchyChanged);
    for (int i = 0; i < t.childCount(); ++i) {
        Transform* child = t.GetChild(i);
        ForEachUIBehaviour(child->entity(), &UIBehaviour::OnCanvasHierarchyChanged);
        for (int k = 0; k < child->childCount(); ++k) NotifyParentChanged(*child->GetChild(k));
    }
}

}  // namespace

// Null without an entity, or when the entity has a plain transform.
RectTransform* UIBehaviour::rectTransform() const {
    return entity() ? entity()->transformAs<RectTransform>() : nullptr;
}

// Records the default rectangle (-50, -50, 100, 100), so Refresh reports only departures from it.
RectTransform::RectTransform() { lastRect_ = rect(); }

RectTransform* RectTransform::parentRect() const {
    Transform* p = parent();
    // The cast is repeated only when the parent pointer differs from the one last seen.
    if (p != parentSeen_) {
        parentSeen_ = p;
        parentRect_ = dynamic_cast<RectTransform*>(p);
    }
    return parentRect_;
}

Vector2 RectTransform::parentSize() const {
    const RectTransform* p = parentRect();
    return p ? p->rect().size() : Vector2(0, 0);
}

Rect RectTransform::rect() const {
    const Vector2 ps = parentSize();
    // Parent width 200, anchors 0.25 to 0.75 and size delta 20 give 200 * 0.5 + 20 = 120; with
    // pivot 0.5 the rectangle then starts at x = -60.
    const Vector2 size(ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                       ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y);
    return Rect(-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y);
}

Vector2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    if (!p) return Vector2(0, 0);
    const Rect pr = p->rect();
    const float fx = anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x;
    const float fy = anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y;
    return Vector2(pr.x + pr.width * fx, pr.y + pr.height * fy);
}

void RectTransform::Apply() {
    if (applying_) return;
    applying_ = true;
    placed_ = true;
    const Vector2 ref = AnchorReference();
    const Vector3 target(ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, localPosition().z);
    // Recorded before the write, so a later OnTransformChanged finds neither a move nor a new
    // parent.
    lastLocal_ = target;
    lastParent_ = parent();
    if (!SameXY(localPosition(), target)) SetLocalPosition(target);
    applying_ = false;
    // Runs even when the position stayed put, since a new size delta can change the rectangle
    // alone.
    Refresh();
}

void RectTransform::Refresh() {
    const Rect r = rect();
    // A pure move ends here: children are placed relative to this transform and need no new local
    // position.
    if (r == lastRect_) return;
    // Stored before the handlers run, so one that calls a setter without changing the rectangle
    // again does not set off another round.
    lastRect_ = r;
    ++rectVersion_;
    ForEachUIBehaviour(entity(), &UIBehaviour::OnRectTransformDimensionsChange);
    // Children hang from this rectangle's edges.
    for (int i = 0; i < childCount(); ++i) {
        if (auto* child = dynamic_cast<RectTransform*>(GetChild(i))) child->Apply();
    }
}

void RectTransform::OnTransformChanged() {
    if (applying_) return;
    if (!placed_) {
        // Newly created or cloned: the anchored position places it.
        Apply();
        return;
    }
    if (parent() != lastParent_) {
        // Wherever the move left the local position, the anchored position follows it.
        lastParent_ = parent();
        ++hierarchyVersion_;
        const Vector2 ref = AnchorReference();
        anchoredPosition_ = Vector2(localPosition().x - ref.x, localPosition().y - ref.y);
        lastLocal_ = localPosition();
        NotifyParentChanged(*this);
        // Stretched anchors can take a different size from the new parent.
        Refresh();
        return;
    }
    // Only x and y count; a change of z alone leaves the anchored position as it is.
    if (!SameXY(localPosition(), lastLocal_)) {
        const Vector2 ref = AnchorReference();
        anchoredPosition_ = Vector2(localPosition().x - ref.x, localPosition().y - ref.y);
        lastLocal_ = localPosition();
    }
}

void RectTransform::SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    Apply();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    Apply();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
    Apply();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    Apply();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    Apply();
}

void RectTransform::SetPivot(Vector2 v) {
    pivot_ = v;
    Apply();
}

Vector3 RectTransform::anchoredPosition3D() const {
    return Vector3(anchoredPosition_.x, anchoredPosition_.y, localPosition().z);
}

void RectTransform::SetAnchoredPosition3D(const Vector3& v) {
    anchoredPosition_ = Vector2(v.x, v.y);
    // Apply keeps the current z, so z has to be written before it.
    if (localPosition().z != v.z) {
        applying_ = true;
        SetLocalPosition(Vector3(localPosition().x, localPosition().y, v.z));
        applying_ = false;
    }
    Apply();
}

Vector2 RectTransform::offsetMin() const {
    return Vector2(anchoredPosition_.x - sizeDelta_.x * pivot_.x, anchoredPosition_.y - sizeDelta_.y * pivot_.y);
}

Vector2 RectTransform::offsetMax() const {
    return Vector2(anchoredPosition_.x + sizeDelta_.x * (1 - pivot_.x),
                   anchoredPosition_.y + sizeDelta_.y * (1 - pivot_.y));
}

// Moves the lower left corner and keeps the upper right one. With position 10, size 100 and pivot
// 0.5 the offsets are -40 and 60; setting the minimum to -20 gives size 80 and position 20, and
// the maximum stays 60.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    sizeDelta_ = sizeDelta_ - offset;
    anchoredPosition_ = anchoredPosition_ + Vector2(offset.x * (1 - pivot_.x), offset.y * (1 - pivot_.y));
    Apply();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    sizeDelta_ = sizeDelta_ + offset;
    // The pivot's share of the growth moves the position, which holds the lower left corner still.
    anchoredPosition_ = anchoredPosition_ + Vector2(offset.x * pivot_.x, offset.y * pivot_.y);
    Apply();
}

void RectTransform::GetLocalCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    corners[0] = Vector3(r.x, r.y, 0);
    corners[1] = Vector3(r.x, r.y + r.height, 0);
    corners[2] = Vector3(r.x + r.width, r.y + r.height, 0);
    corners[3] = Vector3(r.x + r.width, r.y, 0);
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    GetLocalCorners(corners);
    const Matrix4x4& m = localToWorldMatrix();
    for (int i = 0; i < 4; ++i) corners[i] = m.MultiplyPoint3x4(corners[i]);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int a = static_cast<int>(axis);
    const Vector2 ps = parentSize();
    // Takes off what the anchors already span: for size 150 in a parent 200 wide with anchors 0
    // and 1, the delta is -50.
    sizeDelta_[a] = size - ps[a] * (anchorMax_[a] - anchorMin_[a]);
    Apply();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    const float anchor = end ? 1.0f : 0.0f;
    anchorMin_[axis] = anchor;
    anchorMax_[axis] = anchor;
    sizeDelta_[axis] = size;
    // The position is that of the pivot, measured inward from the edge. Right edge, inset 10, size
    // 50 and pivot 0.5 give -35, so the far side sits at -35 + 25 = -10. The other axis keeps its
    // values.
    anchoredPosition_[axis] = end ? -inset - size * (1 - pivot_[axis]) : inset + size * pivot_[axis];
    Apply();
}

std::unique_ptr<Transform> RectTransform::CloneTransform() const {
    auto copy = std::make_unique<RectTransform>();
    copy->anchorMin_ = anchorMin_;
    copy->anchorMax_ = anchorMax_;
    copy->anchoredPosition_ = anchoredPosition_;
    copy->sizeDelta_ = sizeDelta_;
    copy->pivot_ = pivot_;
    // Placed by its anchored position once it has a parent.
    copy->applying_ = true;
    // The flag stops this write from marking the copy as placed; otherwise joining a parent would
    // count as a move and overwrite the copied anchored position.
    CopyLocalTo(*copy);
    copy->applying_ = false;
    return copy;
}

}  // namespace engine
