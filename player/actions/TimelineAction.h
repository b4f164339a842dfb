#pragma once

#include <memory>

#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Components {
class TimelineComponent;
}

namespace ViziVuzuza::Actions {

// What a run-time copy of a timeline action takes over from its original.
struct TimelineActionSettings {
    bool loop = false;
    bool pingPong = false;
    int fromFrame = 0;
    int toFrame = 0;
    float speed = 1.0f;
};

// Plays a range of the target node's timeline once, looped or back and forth. "from" and "to" are
// frames of a frame animation (a larger "from" plays backwards) and whole seconds of keyframe
// tracks (always played forwards); both 0 mean the whole animation. Starting stops any other
// timeline action playing on the same node. The playback tween carries the scene's action tag, so
// it holds while a popup covers the page.
class TimelineAction : public BaseAction, public TimelineActionSettings {
public:
    ~TimelineAction() override;

    bool isPlaying = false;
    Components::TimelineComponent* timeline = nullptr;  // found at each Start
    std::shared_ptr<Tween::Base> tween;

    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void StopPlaying() override;
    void Start() override;

private:
    void Play();
};

}  // namespace ViziVuzuza::Actions
