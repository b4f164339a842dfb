#pragma once

#include "engine/core/Event.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Components {
class VideoComponent;
}

namespace ViziVuzuza::Actions {

// Plays the video of its target node (a "video" node) on that node's mesh, from the start, and
// fires "Start"; the end of the video (not looping) fires "Complete". "loop" (bool, default: the
// node's own "loop") plays it round until the action is stopped. Stopping the action, or the scene
// being left, stops the video; a popup over the page pauses it until the page is back.
// A target without a video fires "Start" as the action always did and logs what is missing.
class VideoAction : public BaseAction {
public:
    ~VideoAction() override;

    int loopSetting = -1;  // -1: the node's own; 0 or 1 from the record's "loop"
    bool isPlaying = false;

    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void Start() override;
    void StopPlaying() override;
    void Pause() override;
    void Unpause() override;

private:
    Components::VideoComponent* Video() const;
    engine::EventSubscription finished_;
};

}  // namespace ViziVuzuza::Actions
