#pragma once

#include "engine/math/Vector3.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Components {
class SplineComponent;
}

namespace ViziVuzuza::Actions {

// Carries the node "object" along the spline paths of the nodes "objects", one after another,
// "time" seconds each; with "pingpong" back again, with "loop" forever; with "local" the node turns
// with the path ("flip": against the down direction on the way back, so it faces the way it goes).
// Path nodes without a spline are skipped. The tweens carry no scene tag: the flight goes on while
// a popup covers the page.
class MoveByPathAction : public BaseAction {
public:
    bool local = false;
    bool loop = false;
    bool pingpong = false;
    bool flip = false;
    bool initialized = false;
    engine::Vector3 initialRotation;

    ~MoveByPathAction() override;
    void Initialize(const Hashtable& data) override;
    void StopPlaying() override;
    void Start() override;

    // Plays the first playable path from index on in that direction (or ends the chain).
    void PlayOnSpline(int index, bool reverse);

private:
    Components::SplineComponent* SplineOf(int index) const;
    void Play(int index, bool reverse, Components::SplineComponent* spline);
};

}  // namespace ViziVuzuza::Actions
