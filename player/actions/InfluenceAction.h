#pragma once

#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

namespace engine {
class PointerEventData;
}
namespace ViziVuzuza::Components {
class MeshComponent;
}

namespace ViziVuzuza::Actions {

class InfluenceRotator;
class TransformAction;

// Lets the finger drive the transform actions its "Update" relations name (those relations are
// never fired). Spin: the target node ("object") becomes a wheel to turn and flick; its angle
// scrubs the linked transforms, at their start at 0 degrees, at their goal at 180 and back after a
// full turn; "Stop" fires when a flick has died down. Move: a tap on the node sends each linked
// transform's first node to the tapped point at "max_velocity" units a second, turned to face
// its way.
class InfluenceAction : public BaseAction {
public:
    enum class Type { Spin = 0, Move = 1 };

    ~InfluenceAction() override;

    Type type = Type::Spin;
    engine::Handle<InfluenceRotator> rotator;
    // Per linked transform (spin), the tweens the angle scrubs; null until first gathered.
    std::unique_ptr<std::vector<std::vector<std::shared_ptr<Tween::Base>>>> tweens;
    bool entry = false;  // the tap listener of move mode is attached
    float friction = 0, sleepVelocity = 0, maxVelocity = 0, minVelocity = 0, minForStop = 0;
    bool banRotation = false, banX = false, banY = false;

    void Initialize(const Hashtable& data) override;
    void StopPlaying() override;
    void Start() override;

    void SetMovePosition(engine::Vector3 position);
    void UpdateSpinProgress(float progress);

private:
    // The transform actions named by "Update" relations, in relation order.
    std::vector<TransformAction*> LinkedTransforms() const;
    void OnTap(engine::PointerEventData& event);

    engine::Handle<Components::MeshComponent> listening_;  // the mesh holding the tap listener
    engine::Handle<Components::MeshComponent> spinning_;   // the mesh whose collider the rotator holds
};

}  // namespace ViziVuzuza::Actions
