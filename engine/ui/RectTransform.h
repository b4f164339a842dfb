#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Transform.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The transform of a UI entity: a rectangle placed inside its parent's rectangle by anchors (as
// fractions of the parent), a pivot (as a fraction of itself), an anchored position (pivot offset
// from the anchor reference point) and a size delta (size beyond the anchors' span).
//
// The anchored position is the truth for x and y; the local position follows it and moves when the
// parent's rectangle changes. Writing the local position directly moves the anchored position with
// it.
class RectTransform : public Transform {
public:
    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    RectTransform();

    Vector2 anchorMin() const { return anchorMin_; }
    Vector2 anchorMax() const { return anchorMax_; }
    Vector2 anchoredPosition() const { return anchoredPosition_; }
    Vector2 sizeDelta() const { return sizeDelta_; }
    Vector2 pivot() const { return pivot_; }
    void SetAnchorMin(Vector2 v);
    void SetAnchorMax(Vector2 v);
    void SetAnchors(Vector2 min, Vector2 max);
    void SetAnchoredPosition(Vector2 v);
    void SetSizeDelta(Vector2 v);
    void SetPivot(Vector2 v);

    Vector3 anchoredPosition3D() const;
    void SetAnchoredPosition3D(const Vector3& v);

    // Lower left and upper right corners relative to the anchors.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // The rectangle in local space (origin at the pivot).
    Rect rect() const;
    // Corners in local and world space: lower left, upper left, upper right, lower right.
    void GetLocalCorners(Vector3 corners[4]) const;
    void GetWorldCorners(Vector3 corners[4]) const;

    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the rectangle to one edge of the parent at `inset` from it, `size` long on that axis.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // The parent as a rectangle (null for a root or a plain parent).
    RectTransform* parentRect() const;
    // Size of the parent's rectangle; zero without one.
    Vector2 parentSize() const;

    // Grows whenever the rectangle itself changes (size or pivot); moves show in the transform.
    uint32_t rectVersion() const { return rectVersion_; }
    // Grows whenever any rectangle in the world changes parent (canvases cache lookups on it).
    static uint32_t hierarchyVersion() { return hierarchyVersion_; }

    std::unique_ptr<Transform> CloneTransform() const override;

protected:
    void OnTransformChanged() override;

private:
    Vector2 AnchorReference() const;
    // Puts the local position where the anchors say; then tells the rectangle's users and children
    // when its size or placement changed.
    void Apply();
    void Refresh();

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_{0, 0};
    Vector2 sizeDelta_{100, 100};
    Vector2 pivot_{0.5f, 0.5f};

    Vector3 lastLocal_{0, 0, 0};
    Transform* lastParent_ = nullptr;
    mutable const Transform* parentSeen_ = nullptr;  // parentRect() cache, by the parent it was for
    mutable RectTransform* parentRect_ = nullptr;
    Rect lastRect_{};
    bool applying_ = false;
    bool placed_ = false;
    uint32_t rectVersion_ = 0;
    static inline uint32_t hierarchyVersion_ = 0;
};

}  // namespace engine
