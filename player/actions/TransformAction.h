#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Vector3.h"
#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// What a run-time copy of a transform takes over from its original.
struct TransformActionSettings {
    std::string transformType;  // "position", "rotation" or "scale"; anything else makes no tweens
    bool loop = false;
    bool pingPong = false;
    bool isLocal = true;  // positions in the parent's space; rotations and scales are always local
    bool isOffset = false;
    bool resetOnStop = false;
    Tween::EaseType easeType = Tween::EaseType::linear;
    engine::Vector3 targetVector;  // rotations in degrees (records give radians)
};

// Tweens the position, rotation or scale of its nodes ("objects") to "target_vector" over "time"
// seconds: once, looping ("Repeat" at each new cycle, the nodes snapping back first) or there and
// back ("Reverse" at each turn). All tweens share the duration, so the last node's stands for all:
// when it ends, the others are finished too and the action completes. Rotations turn the nodes'
// book rotation and never take the short way: a book that says 350 to 0 means the long turn.
//
// Influence actions steer transforms from outside: they rewrite targetVector, isLocal,
// initialVector, targetNodes and time, then call SetupTweens and Start.
class TransformAction : public BaseAction, public TransformActionSettings {
public:
    static constexpr const char* kTransformTag = "transform";

    ~TransformAction() override;

    bool playing = false;  // from Start until the last tween ends or the action is stopped or reset
    std::vector<engine::Vector3> initialVector;  // per node, when its tween was set up
    // One slot per node in targetNodes order (empty for a kind that makes none); null while none
    // are set up.
    std::unique_ptr<std::vector<std::shared_ptr<Tween::Base>>> tweens;

    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void StopPlaying() override;
    void Start() override;
    void Stop() override;
    void ResetAction() override;

    // Builds the tweens, not started, unless they are built already. Null when a node is gone.
    std::vector<std::shared_ptr<Tween::Base>>* SetupTweens();
    // Every node back to its value from initialVector.
    void ResetState();

private:
    void StopTweens();
    // The value this action drives, read from or written to one node.
    engine::Vector3 Read(const Node& node) const;
    void Write(Node& node, const engine::Vector3& value) const;
};

}  // namespace ViziVuzuza::Actions
