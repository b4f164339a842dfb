#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/math/Matrix4x4.h"
#include "engine/ui/EventInterfaces.h"
#include "player/actions/ActionHandle.h"

namespace ViziVuzuza {
class Node;
}

namespace ViziVuzuza::Actions {

// The wheel of a spinning influence, on the node's object: the finger turns it, a flick lets it
// coast with friction, and every frame its angle becomes the influence's progress. Speeds are in
// radians per frame.
class InfluenceRotator : public engine::Behaviour,
                         public engine::IPointerDownHandler,
                         public engine::IPointerUpHandler,
                         public engine::IBeginDragHandler,
                         public engine::IDragHandler,
                         public engine::IEndDragHandler {
public:
    static constexpr float kNoAngle = -999.0f;
    static constexpr float kDegrees = 57.29578f;

    engine::Handle<Node> node;
    ActionHandle action;
    float friction = 0, angularVelocity = 0, sleepVelocity = 0, maxVelocity = 0, minVelocity = 0, minForStop = 0;
    bool dragging = false, dragged = false;
    float startAngle = 0, previousAngle = kNoAngle;
    engine::Matrix4x4 worldMatrix;

    // The turn after the finger went from `previous` to `now` degrees in `frameTime` seconds; the
    // speed is kept as it is over a frame of no time.
    static float NextVelocity(float velocity, float previous, float now, float frameTime);
    // Where a wheel at `degrees` puts its linked transforms: 0 at 0 degrees, 1 at 180.
    static float Progress(float degrees);
    // One frame without the finger: the wheel turns, slows and may come to rest ("Stop").
    void Coast();

    void Start() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& event) override;
    void OnPointerUp(engine::PointerEventData& event) override;
    void OnBeginDrag(engine::PointerEventData& event) override;
    void OnDrag(engine::PointerEventData& event) override;
    void OnEndDrag(engine::PointerEventData& event) override;

private:
    float HitAngle(engine::PointerEventData& event) const;
    float Angle() const;
    void SetAngle(float degrees);
    bool ScenePaused() const;
};

}  // namespace ViziVuzuza::Actions
