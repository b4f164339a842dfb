#pragma once

#include <memory>

#include "engine/core/Behaviour.h"

namespace engine {

// Marks an entity (and the colliders on it and below it) as a body. Bodies are not simulated: they
// move only when their transforms are moved. A body is what lets triggers report contacts: a pair
// of colliders reports one when at least one is a trigger and at least one belongs to a body.
class Rigidbody : public Behaviour {
public:
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic) { isKinematic_ = kinematic; }
    // Kept for callers that set it; nothing falls.
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity) { useGravity_ = useGravity; }

    std::unique_ptr<Behaviour> Clone() const override { return std::make_unique<Rigidbody>(*this); }

private:
    bool isKinematic_ = false;
    bool useGravity_ = true;
};

}  // namespace engine
