#pragma once

#include "engine/core/Handle.h"
#include "engine/math/Vector3.h"
#include "player/actions/BaseAction.h"

namespace engine {
class PointerEventData;
}

namespace ViziVuzuza::Components {
class TimelineComponent;
}

namespace ViziVuzuza::Actions {

// Connects a player panel built from nodes of the scene to the target node's timeline: play, pause
// and stop buttons, and a progress bar whose knob follows the time and can be dragged or clicked to
// seek. The panel is the first node of the scene whose record carries "timeline_controls"; its
// parts are its children by name.
class TimelineControlsAction : public BaseAction {
public:
    ~TimelineControlsAction() override;

    engine::Handle<Components::TimelineComponent> timeline;
    bool isPlaying = false;
    engine::Handle<Node> playButton, pauseButton, stopButton, progressHandler, progressButton, progressBar;
    engine::Vector3 point0, point1;
    bool hasBarPoints = false;  // the bar's record gave both ends
    engine::Vector3 deltaPosition;
    bool resumeAfterDrag = false;

    void StopPlaying() override;
    void Start() override;
    void Update() override;

    void PlayClicked(engine::PointerEventData& eventData);
    void PauseClicked(engine::PointerEventData& eventData);
    void StopClicked(engine::PointerEventData& eventData);
    void PointerDown(engine::PointerEventData& eventData);
    void PointerUp(engine::PointerEventData& eventData);
    void Drag(engine::PointerEventData& eventData);
    void ClickOnProgress(engine::PointerEventData& eventData);

private:
    void StopTimeline();
    void ShowPlay();
    void OnTimelineDone();
    void ResumeAfterDrag();
    // The bar's two ends in world space; false without bar, knob or a bar of some length.
    bool BarEnds(engine::Vector3& p0, engine::Vector3& p1) const;
    // Moves the knob to the bar point nearest the touch and seeks there; false when it cannot.
    bool SeekTo(engine::PointerEventData& eventData, bool pauseFirst);
    void Subscribe();
    void Unsubscribe();
    bool subscribed_ = false;
};

}  // namespace ViziVuzuza::Actions
