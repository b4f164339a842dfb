#pragma once

#include <memory>

#include "engine/core/Handle.h"
#include "player/actions/BaseAction.h"

class TweenBase;

namespace ViziVuzuza::Components {
class FrameAnimationComponent;
}

namespace ViziVuzuza::Actions {

// What a run-time copy of an animate action takes over from its original.
struct AnimateActionSettings {
    float interval = 0.1f;  // seconds between two runs of a looping animation
    bool loop = false;
    bool pingPong = false;
    bool isRandom = false;
    bool isSequence = false;
    int fromFrame = 1;  // 1-based; "from" 1 with "to" 1 is the whole animation
    int toFrame = 1;
};

// Plays the frames of the node's frame animation ("object"), "time" seconds per frame, from "from"
// to "to" (1-based), once or looping, there and back with "pingpong". "random" shows one frame of the
// range and "sequence" one more frame of it per Start; both complete at once.
class AnimateAction : public BaseAction, public AnimateActionSettings {
public:
    bool reversed = false;  // the way a ping-pong sequence goes now
    engine::Handle<Components::FrameAnimationComponent> animation;
    std::shared_ptr<TweenBase> animationTween;

    ~AnimateAction() override;
    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void ResetAction() override;
    void Start() override;
    void Stop() override;
    void StopPlaying() override;

    void NextSequence();
    void Animate(float wait);
    void SetCompleteFrame();

private:
    bool WholeAnimation() const { return fromFrame == 1 && toFrame == 1; }
    void Show(int frameIndex);
};

}  // namespace ViziVuzuza::Actions
