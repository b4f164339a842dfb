/*
 * Connects a panel of playback buttons and a progress bar to the timeline component on the target
 * node. Start finds the panel in the scene, picks its parts out by name and attaches pointer
 * handlers to their meshes; the handlers then pause, resume, stop or seek the timeline. Knob
 * position and timeline time are converted both ways along the segment between the bar's two
 * points: SeekTo turns a pointer position into a time, and Update turns the current time into a
 * knob position. isPlaying decides whether Update moves the knob, while resumeAfterDrag separately
 * remembers that a seek interrupted running playback.
 */
#include "player/actions/TimelineControlsAction.h"

#include <algorithm>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/actions/Math.h"
#include "player/components/MeshComponent.h"
#include "player/components/TimelineComponent.h"

namespace ViziVuzuza::Actions {

namespace {

using engine::EventTriggerType;
using engine::Vector3;

// A node without data gets an empty name, which matches none of the part names looked for in
// Start.
std::string NameOf(const Node& node) { return node.data ? HashtableExtensions::GetString(*node.data, "name") : std::string(); }

// The bar's record "points": a list of vectors or a typed vector array; false with fewer than two.
bool ReadBarPoints(const Node& bar, Vector3& p0, Vector3& p1) {
    // The outputs are written once both points are known to be readable, so a false result leaves
    // p0 and p1 as they were.
    if (!bar.data) return false;
    const Value* points = bar.data->Get("points");
    if (!points) return false;
    if (const auto* typed = points->TryGet<Vector3ArrayPtr>(); typed && *typed) {
        if ((*typed)->size() < 2) return false;
        p0 = Vector3((**typed)[0].x, (**typed)[0].y, (**typed)[0].z);
        p1 = Vector3((**typed)[1].x, (**typed)[1].y, (**typed)[1].z);
        return true;
    }
    const ListPtr& list = points->AsList();
    if (!list || list->Count() < 2) return false;
    const DataVector3* a = (*list)[0].TryGet<DataVector3>();
    const DataVector3* b = (*list)[1].TryGet<DataVector3>();
    if (!a || !b) return false;
    p0 = Vector3(a->x, a->y, a->z);
    p1 = Vector3(b->x, b->y, b->z);
    return true;
}

Vector3 WorldPosition(const Node* node) { return node && node->entity() ? node->entity()->transform().position() : Vector3(); }

void SetWorldPosition(Node* node, const Vector3& p) {
    if (node && node->entity()) node->entity()->transform().SetPosition(p);
}

// The pointer's screen position as a world point at depth 0 through the camera of the press.
Vector3 TouchPoint(const engine::PointerEventData& eventData) {
    const engine::Camera* camera = eventData.pressEventCamera();
    const Vector3 screen(eventData.position.x, eventData.position.y, 0.0f);
    // Without a press camera the screen coordinates are used unchanged as the world point.
    return camera ? camera->ScreenToWorldPoint(screen) : screen;
}

void SetShown(const engine::Handle<Node>& node, bool shown) {
    if (Node* n = node.get()) n->SetVisible(shown);
}

}  // namespace

// The attached handlers capture a raw pointer to this action, so they have to be removed before it
// goes.
TimelineControlsAction::~TimelineControlsAction() { Unsubscribe(); }

void TimelineControlsAction::Start() {
    Scope scope;
    InvokeRelations("Start");
    // Relations fired by "Start" may destroy this action, so this is checked before any further
    // member is used.
    if (destroyed()) return;
    Node* target = targetNode.get();
    timeline = target && target->entity() ? target->entity()->GetBehaviour<Components::TimelineComponent>() : nullptr;
    if (!timeline || !scene) return;

    Node* panel = nullptr;
    // The enumeration is not cut short by a match; the test on panel is what makes the first
    // matching node win.
    scene->ChildrenEnumerator([&](BaseBehaviour* child) {
        auto* n = dynamic_cast<Node*>(child);
        if (!panel && n && n->data && n->data->Contains("timeline_controls")) panel = n;
    });
    if (!panel) return;

    // Has to come before the handles are cleared, because Unsubscribe reaches the old nodes
    // through them.
    Unsubscribe();
    playButton = pauseButton = stopButton = progressHandler = progressButton = progressBar = nullptr;
    hasBarPoints = false;
    // Among direct children with the same name the last one wins, since each match overwrites the
    // handle.
    for (BaseBehaviour* c : panel->children) {
        auto* child = dynamic_cast<Node*>(c);
        if (!child) continue;
        const std::string name = NameOf(*child);
        if (name == "PlayButton") {
            playButton = child;
        } else if (name == "PauseButton") {
            pauseButton = child;
        } else if (name == "StopButton") {
            stopButton = child;
        } else if (name == "ProgressBar") {
            progressBar = child;
            hasBarPoints = ReadBarPoints(*child, point0, point1);
        } else if (name == "ProgressStateMask") {
            for (BaseBehaviour* inner : child->children) {
                auto* part = dynamic_cast<Node*>(inner);
                // Pointer events are attached to the mesh, so a part without one could not be used
                // as a control.
                if (!part || !part->meshComponent) continue;
                const std::string partName = NameOf(*part);
                if (partName == "ProgressHandler") progressHandler = part;
                if (partName == "ProgressButton") progressButton = part;
            }
        }
    }
    if (progressBar && !hasBarPoints)
        engine::Log::Warning("TimeLinePlayer " + std::to_string(id) + ": the progress bar has no two \"points\"; seeking is off");
    Subscribe();
}

// Every part is optional: a missing node or one without a mesh is skipped. The pause button is
// wired just when a play button exists, and Unsubscribe follows the same condition.
void TimelineControlsAction::Subscribe() {
    auto on = [this](const engine::Handle<Node>& node, EventTriggerType type, void (TimelineControlsAction::*handler)(engine::PointerEventData&)) {
        Node* n = node.get();
        if (!n || !n->meshComponent) return;
        n->meshComponent->AddEvent(type, this, [this, handler](engine::PointerEventData& e) { (this->*handler)(e); });
    };
    if (playButton) {
        on(playButton, EventTriggerType::PointerClick, &TimelineControlsAction::PlayClicked);
        if (pauseButton) {
            on(pauseButton, EventTriggerType::PointerClick, &TimelineControlsAction::PauseClicked);
            ShowPlay();
        }
    }
    on(progressHandler, EventTriggerType::PointerClick, &TimelineControlsAction::ClickOnProgress);
    on(stopButton, EventTriggerType::PointerClick, &TimelineControlsAction::StopClicked);
    on(progressButton, EventTriggerType::Drag, &TimelineControlsAction::Drag);
    on(progressButton, EventTriggerType::PointerDown, &TimelineControlsAction::PointerDown);
    on(progressButton, EventTriggerType::PointerUp, &TimelineControlsAction::PointerUp);
    subscribed_ = true;
}

// Safe to call repeatedly, as the flag makes a second call do nothing. The node handles are kept,
// and nodes that have gone since are skipped.
void TimelineControlsAction::Unsubscribe() {
    if (!subscribed_) return;
    subscribed_ = false;
    auto off = [this](const engine::Handle<Node>& node, EventTriggerType type) {
        if (Node* n = node.get(); n && n->meshComponent) n->meshComponent->RemoveEvent(type, this);
    };
    if (playButton) {
        off(playButton, EventTriggerType::PointerClick);
        if (pauseButton) off(pauseButton, EventTriggerType::PointerClick);
    }
    off(progressHandler, EventTriggerType::PointerClick);
    off(stopButton, EventTriggerType::PointerClick);
    off(progressButton, EventTriggerType::Drag);
    off(progressButton, EventTriggerType::PointerDown);
    off(progressButton, EventTriggerType::PointerUp);
}

void TimelineControlsAction::StopPlaying() {
    StopTimeline();
    Unsubscribe();
}

void TimelineControlsAction::ShowPlay() {
    if (playButton && pauseButton) {
        SetShown(playButton, true);
        SetShown(pauseButton, false);
    }
}

// Unlike ShowPlay this does not need both buttons, so a lone play button is shown again too.
void TimelineControlsAction::OnTimelineDone() {
    SetShown(playButton, true);
    SetShown(pauseButton, false);
}

void TimelineControlsAction::PlayClicked(engine::PointerEventData&) {
    if (Components::TimelineComponent* t = timeline.get()) {
        // The callback holds a handle rather than this, since the timeline may finish after the
        // action has gone; the cast then yields null and nothing happens.
        ActionHandle self = handle();
        t->Resume([self] {
            if (auto* a = dynamic_cast<TimelineControlsAction*>(self.get())) a->OnTimelineDone();
        });
    }
    if (Node* play = playButton.get(); play && pauseButton) {
        play->SetVisible(false);
        pauseButton->SetOpacity(1.0f);
        pauseButton->SetVisible(true);
    }
    isPlaying = true;
}

void TimelineControlsAction::PauseClicked(engine::PointerEventData&) {
    if (Components::TimelineComponent* t = timeline.get()) t->Pause();
    Update();  // the knob follows the time reached
    ShowPlay();
    // Cleared last, because Update returns at once when isPlaying is false and the knob would stay
    // behind.
    isPlaying = false;
}

void TimelineControlsAction::StopTimeline() {
    if (Components::TimelineComponent* t = timeline.get()) t->Stop();
    // Raised just for the Update call, which otherwise refuses to move the knob when playback was
    // already paused.
    isPlaying = true;  // the knob returns to the start
    Update();
    ShowPlay();
    isPlaying = false;
}

void TimelineControlsAction::StopClicked(engine::PointerEventData&) { StopTimeline(); }

void TimelineControlsAction::PointerDown(engine::PointerEventData& eventData) {
    // Keeps the offset between knob and finger so the knob does not jump when grabbed. With the
    // knob at x = 5 and the press at x = 4 the offset is 1, and dragging to x = 7 asks for x = 8.
    deltaPosition = WorldPosition(progressButton.get()) - TouchPoint(eventData);
    Components::TimelineComponent* t = timeline.get();
    resumeAfterDrag = t && t->IsPlaying();
    if (resumeAfterDrag) t->Pause();
}

void TimelineControlsAction::ResumeAfterDrag() {
    if (!resumeAfterDrag) return;
    // Cleared before resuming, so a pointer-up and a click that follow one another resume playback
    // once.
    resumeAfterDrag = false;
    if (Components::TimelineComponent* t = timeline.get()) {
        ActionHandle self = handle();
        t->Resume([self] {
            if (auto* a = dynamic_cast<TimelineControlsAction*>(self.get())) a->OnTimelineDone();
        });
    }
}

void TimelineControlsAction::PointerUp(engine::PointerEventData&) { ResumeAfterDrag(); }

// The points are stored in the bar's local space and converted on each call, so the result follows
// a bar that has moved or been scaled.
bool TimelineControlsAction::BarEnds(Vector3& p0, Vector3& p1) const {
    const Node* bar = progressBar.get();
    if (!bar || !progressButton || !hasBarPoints || !bar->entity()) return false;
    const engine::Transform& transform = bar->entity()->transform();
    p0 = transform.TransformPoint(point0);
    p1 = transform.TransformPoint(point1);
    return true;
}

bool TimelineControlsAction::SeekTo(engine::PointerEventData& eventData, bool pauseFirst) {
    Vector3 p0, p1;
    if (!BarEnds(p0, p1)) return false;
    const float length = (p1 - p0).Magnitude();
    // Rejects a bar of no length, and NaN as well, before the division below. Returning here also
    // comes before any pause, so a failed seek leaves playback untouched.
    if (!(length > 0.0f)) return false;
    Components::TimelineComponent* t = timeline.get();
    if (pauseFirst) {
        resumeAfterDrag = t && t->IsPlaying();
        if (resumeAfterDrag) t->Pause();
    }
    const Vector3 q = Misc::Math::FindClosestPointToLine(p0, p1, TouchPoint(eventData) + deltaPosition);
    SetWorldPosition(progressButton.get(), q);
    // The distance from p0 as a share of the bar gives the time: 2.5 along a bar of length 10 with
    // a total of 8 seconds is 2 seconds.
    if (t) t->SetTime((q - p0).Magnitude() / length * t->TotalTime());
    return true;
}

// PointerDown has already paused the timeline and set resumeAfterDrag. Passing true here would
// read the state again from a paused timeline and lose the wish to resume.
void TimelineControlsAction::Drag(engine::PointerEventData& eventData) { SeekTo(eventData, false); }

void TimelineControlsAction::ClickOnProgress(engine::PointerEventData& eventData) {
    if (SeekTo(eventData, true)) ResumeAfterDrag();
}

void TimelineControlsAction::Update() {
    Components::TimelineComponent* t = timeline.get();
    // The negated comparison also catches a NaN total, and keeps the division below from dividing
    // by zero.
    if (!isPlaying || !t || !(t->TotalTime() > 0.0f)) return;
    Vector3 p0, p1;
    if (!BarEnds(p0, p1)) return;
    // The clamp keeps the knob between the bar's ends. At 3 of 12 seconds the share is 0.25, a
    // quarter of the way from p0 to p1.
    const float share = std::clamp(t->currentTime / t->TotalTime(), 0.0f, 1.0f);
    SetWorldPosition(progressButton.get(), p0 + (p1 - p0) * share);
}

}  // namespace ViziVuzuza::Actions
