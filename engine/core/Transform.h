#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

class Entity;

// Position, rotation and scale of an entity relative to its parent, and the hierarchy itself.
// World matrices are cached and recomputed on first use after a change above or at this node.
// UI entities use a subclass (RectTransform); create those with Entity::Create<T>.
class Transform : public Object {
public:
    Transform();
    ~Transform() override;
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Entity* entity() const { return entity_; }

    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    // Reads back the angles last set when the rotation came from angles, else angles in [0, 360).
    Vector3 localEulerAngles() const;
    void SetLocalEulerAngles(const Vector3& degrees);

    Vector3 position() const;
    void SetPosition(const Vector3& world);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& world);
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    Vector3 lossyScale() const;
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }
    Vector3 forward() const { return rotation() * Vector3::forward(); }

    // Moves in this transform's own axes (selfSpace) or in world axes.
    void Translate(const Vector3& delta, bool selfSpace = true);
    // Turns by Euler angles, about local axes (selfSpace) or world axes.
    void Rotate(const Vector3& eulerDegrees, bool selfSpace = true);
    void RotateAround(const Vector3& point, const Vector3& axis, float degrees);
    void LookAt(const Vector3& worldTarget, const Vector3& worldUp = Vector3::up());

    const Matrix4x4& localToWorldMatrix() const;
    const Matrix4x4& worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    Vector3 InverseTransformPoint(const Vector3& p) const { return worldToLocalMatrix().MultiplyPoint3x4(p); }
    // Directions are rotated only; vectors are rotated and scaled.
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const { return Quaternion::Inverse(rotation()) * d; }
    Vector3 TransformVector(const Vector3& v) const { return localToWorldMatrix().MultiplyVector(v); }
    Vector3 InverseTransformVector(const Vector3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

    Transform* parent() const { return parent_; }
    // Null parent: a root of the entity's level. worldPositionStays keeps the world pose (scale as
    // closely as a non-uniform parent allows). Refused (with a log line) for self or a descendant.
    bool SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root();
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too
    // Direct child by name, or a path of names separated by '/'.
    Transform* Find(std::string_view name) const;
    void DetachChildren();

    // Set whenever the world pose changes; readers clear it.
    bool hasChanged = true;
    // Grows on every change of the world pose; lets several readers track changes independently.
    uint32_t changeCount() const { return changeCount_; }

    // A fresh transform of the same kind with the same local values (no hierarchy). Subclasses copy
    // their own fields too.
    virtual std::unique_ptr<Transform> CloneTransform() const;

protected:
    // Called after the local pose changed (and for every descendant of a changed node).
    virtual void OnTransformChanged() {}
    // Copies the local pose into another transform; subclasses call it from CloneTransform.
    void CopyLocalTo(Transform& other) const;
    void MarkChanged();

private:
    friend class Entity;
    void RequestDestroy(bool immediate) override;
    void MarkDirtyTree();
    std::vector<Transform*>& SiblingList();
    void RemoveFromSiblings();
    void SetParentRaw(Transform* parent, int index);

    Entity* entity_ = nullptr;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    Vector3 eulerHint_;
    bool hasEulerHint_ = false;
    uint32_t changeCount_ = 0;
    mutable bool worldDirty_ = true;
    mutable bool inverseDirty_ = true;
    mutable Matrix4x4 world_;
    mutable Matrix4x4 inverse_;
};

}  // namespace engine
