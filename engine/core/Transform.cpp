/*
 * Keeps each local pose and its place in the tree, and derives world values from them. Local
 * setters store a value and call MarkDirtyTree, which flags the node and its whole subtree; the
 * matrix getters rebuild flagged caches on the next read, asking the parent first. World setters
 * convert through the parent and then use the local setters. Siblings live in the parent's child
 * list or, for a root, in its level's root list, so a node must be unlinked before its parent or
 * level changes.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Level.h"
#include "engine/core/Log.h"

namespace engine {

Transform::Transform() = default;

Transform::~Transform() = default;

void Transform::RequestDestroy(bool) { Log::Error("A transform cannot be destroyed; destroy its entity"); }

void Transform::MarkChanged() { MarkDirtyTree(); }

// Visits the whole subtree even where nodes are already dirty, because hasChanged, changeCount_
// and the hook must report every change. The hook runs before the children are marked, so a
// child's cached matrix may still be the old one at that point.
void Transform::MarkDirtyTree() {
    worldDirty_ = true;
    inverseDirty_ = true;
    hasChanged = true;
    ++changeCount_;
    OnTransformChanged();
    for (Transform* child : children_) child->MarkDirtyTree();
}

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    MarkDirtyTree();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    localRotation_ = Quaternion::Normalize(q);
    // Angles set earlier no longer describe this rotation, so localEulerAngles has to compute them
    // again.
    hasEulerHint_ = false;
    MarkDirtyTree();
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    MarkDirtyTree();
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = Quaternion::Normalize(q);
    hasEulerHint_ = false;
    MarkDirtyTree();
}

Vector3 Transform::localEulerAngles() const {
    return hasEulerHint_ ? eulerHint_ : localRotation_.eulerAngles();
}

void Transform::SetLocalEulerAngles(const Vector3& degrees) {
    localRotation_ = Quaternion::Euler(degrees);
    // Kept as given: 370 degrees about one axis reads back as 370, where the quaternion alone
    // would yield about 10.
    eulerHint_ = degrees;
    hasEulerHint_ = true;
    MarkDirtyTree();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (worldDirty_) {
        Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        // The recursion climbs only to the nearest ancestor whose cache is still valid.
        world_ = parent_ ? parent_->localToWorldMatrix() * local : local;
        worldDirty_ = false;
    }
    return world_;
}

const Matrix4x4& Transform::worldToLocalMatrix() const {
    // Has its own flag, so reading only the world matrix never costs an inversion.
    if (inverseDirty_) {
        inverse_ = localToWorldMatrix().Inverse();
        inverseDirty_ = false;
    }
    return inverse_;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    return localToWorldMatrix().GetPosition();
}

void Transform::SetPosition(const Vector3& world) {
    SetLocalPosition(parent_ ? parent_->worldToLocalMatrix().MultiplyPoint3x4(world) : world);
}

Quaternion Transform::rotation() const {
    Quaternion q = localRotation_;
    // Multiplies outwards from this node, so scale never enters: with parent P and grandparent G
    // the result is G * P * local.
    for (const Transform* p = parent_; p; p = p->parent_) q = p->localRotation_ * q;
    return q;
}

void Transform::SetRotation(const Quaternion& world) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * world : world);
}

Vector3 Transform::lossyScale() const {
    if (!parent_) return localScale_;
    // The scale part left after removing the world rotation; exact unless a parent is both rotated
    // and non-uniformly scaled (skew), where it is the closest axis-aligned reading.
    Matrix4x4 rs = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorldMatrix();
    return {rs(0, 0), rs(1, 1), rs(2, 2)};
}

void Transform::Translate(const Vector3& delta, bool selfSpace) {
    SetPosition(position() + (selfSpace ? TransformDirection(delta) : delta));
}

void Transform::Rotate(const Vector3& eulerDegrees, bool selfSpace) {
    Quaternion r = Quaternion::Euler(eulerDegrees);
    if (selfSpace)
        SetLocalRotation(localRotation_ * r);
    else
        SetRotation(r * rotation());
}

void Transform::RotateAround(const Vector3& point, const Vector3& axis, float degrees) {
    Quaternion r = Quaternion::AngleAxis(degrees, axis);
    // Swings the offset from the point first, then turns the node by the same rotation: at (1, 0,
    // 0), half a turn about the y axis through the origin leads to (-1, 0, 0).
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}

void Transform::LookAt(const Vector3& worldTarget, const Vector3& worldUp) {
    Vector3 d = worldTarget - position();
    // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
    if (d.SqrMagnitude() < 1e-12f) return;
    SetRotation(Quaternion::LookRotation(d, worldUp));
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return children_[static_cast<size_t>(index)];
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

std::vector<Transform*>& Transform::SiblingList() {
    if (parent_) return parent_->children_;
    // Nodes with neither a parent nor a level share this list.
    static std::vector<Transform*> none;
    Level* level = entity_ ? entity_->level_ : nullptr;
    return level ? level->roots_ : none;
}

int Transform::GetSiblingIndex() const {
    auto& list = const_cast<Transform*>(this)->SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    // 0 is also the answer for a node found in no list.
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    auto& list = SiblingList();
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    // Clamped after the erase, so the index counts the list without this node: moving A in [A, B,
    // C] to 2 gives [B, C, A]. The huge index from SetAsLastSibling ends up at the end too.
    index = std::clamp(index, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + index, this);
}

void Transform::RemoveFromSiblings() {
    // Searched from the back: whole trees and levels are taken down last root first, so each
    // removal finds its entry at once and erases nothing in front of it.
    auto& list = SiblingList();
    auto it = std::find(list.rbegin(), list.rend(), this);
    // base() of a reverse iterator points one past its element, hence the extra step before
    // erasing.
    if (it != list.rend()) list.erase(std::next(it).base());
}

Transform* Transform::Find(std::string_view name) const {
    size_t slash = name.find('/');
    std::string_view head = name.substr(0, slash);
    for (Transform* child : children_) {
        if (!child->entity_ || child->entity_->name != head) continue;
        if (slash == std::string_view::npos) return child;
        // A failed search goes on to the next child of the same name: for "a/b", a second "a" is
        // tried when the first has no "b".
        if (Transform* found = child->Find(name.substr(slash + 1))) return found;
    }
    return nullptr;
}

void Transform::DetachChildren() {
    while (!children_.empty()) children_.back()->SetParent(nullptr, true);
}

// Links this transform under parent (or as a root of the level of parent's choosing) at index.
void Transform::SetParentRaw(Transform* parent, int index) {
    // Has to come first, since SiblingList picks the list by parent_.
    parent_ = parent;
    std::vector<Transform*>& list = SiblingList();
    if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, this);
}

bool Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_) return true;
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Cannot parent '" + (entity_ ? entity_->name : std::string()) +
                   "' to itself or to one of its descendants");
        return false;
    }
    // Read before unlinking, while parent_ still leads to the old ancestors.
    Vector3 worldPos = position();
    Quaternion worldRot = rotation();
    Vector3 worldScale = lossyScale();
    Level* level = entity_ ? entity_->level() : nullptr;

    RemoveFromSiblings();
    // A parented entity holds no level_ of its own. A root gets it back below, before SetParentRaw
    // needs it to pick the list.
    if (entity_) entity_->level_ = nullptr;
    if (parent) {
        SetParentRaw(parent, -1);
    } else {
        if (entity_) entity_->level_ = level ? level : Level::Active();
        SetParentRaw(nullptr, -1);
    }

    if (worldPositionStays) {
        if (parent_) {
            localPosition_ = parent_->worldToLocalMatrix().MultiplyPoint3x4(worldPos);
            localRotation_ = Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * worldRot);
            Vector3 ps = parent_->lossyScale();
            // World scale 6 under a parent scale of 2 gives local 3. A parent axis of 0 cannot be
            // divided out, so the world value is kept.
            auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
            localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
        hasEulerHint_ = false;
    }
    MarkDirtyTree();
    if (entity_) entity_->RefreshActivity();
    return true;
}

void Transform::CopyLocalTo(Transform& other) const {
    other.localPosition_ = localPosition_;
    other.localRotation_ = localRotation_;
    other.localScale_ = localScale_;
    other.eulerHint_ = eulerHint_;
    other.hasEulerHint_ = hasEulerHint_;
    other.MarkDirtyTree();
}

std::unique_ptr<Transform> Transform::CloneTransform() const {
    auto copy = std::make_unique<Transform>();
    CopyLocalTo(*copy);
    return copy;
}

}  // namespace engine
