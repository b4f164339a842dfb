#pragma once

#include <memory>

#include "engine/physics/Collider.h"

namespace engine {

// A solid box in the entity's local space (so it turns and scales with the entity). A size of 0
// along an axis makes a flat rectangle that rays still hit.
class BoxCollider : public Collider {
public:
    const Vector3& center() const { return center_; }
    void SetCenter(const Vector3& center);
    const Vector3& size() const { return size_; }
    // Negative sizes count as their magnitude.
    void SetSize(const Vector3& size);

    bool isConvexShape() const override { return true; }
    Vector3 Support(const Vector3& direction) const override;

    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<BoxCollider>(*this); }

protected:
    Bounds LocalBounds() const override { return Bounds(center_, size_); }
    bool RaycastShape(const Ray& ray, float maxDistance, RaycastHit& hit) const override;

private:
    Vector3 center_;
    Vector3 size_ = Vector3::one();
};

}  // namespace engine
