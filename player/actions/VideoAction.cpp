/*
 * Plays the target node's video and reports its end. Start stops an earlier run, plays, and
 * subscribes to the finish; isPlaying is set only when Play succeeds, and stopping, pausing and
 * resuming touch the video only while it is set.
 */
#include "player/actions/VideoAction.h"

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/components/VideoComponent.h"

namespace ViziVuzuza::Actions {

VideoAction::~VideoAction() = default;

void VideoAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    // Without "loop" of its own the action plays as the node says.
    const Value* value = data.Get("loop");
    // A record's true gives 1 and false gives 0; a missing or non-boolean "loop" gives -1.
    loopSetting = value && value->TryGet<bool>() ? (HashtableExtensions::GetBool(data, "loop", false) ? 1 : 0) : -1;
}

void VideoAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    if (const auto* source = dynamic_cast<const VideoAction*>(&action)) loopSetting = source->loopSetting;
}

Components::VideoComponent* VideoAction::Video() const {
    Node* target = targetNode.get();
    return target && target->entity() ? target->entity()->GetBehaviour<Components::VideoComponent>() : nullptr;
}

void VideoAction::Start() {
    Scope scope;
    StopPlaying();
    Components::VideoComponent* video = Video();
    if (!video) {
        engine::Log::Warning("Video " + std::to_string(id) + ": its target node has no video; give the node a \"video\" component");
    } else {
        // A setting of 0 plays once even on a node that loops.
        const bool looping = loopSetting < 0 ? video->loop : loopSetting == 1;
        if (video->Play(looping)) {
            isPlaying = true;
            finished_ = video->onFinished.Subscribe([this] {
                if (!isPlaying || destroyed()) return;
                // Cleared before Complete, so a relation that restarts this action is not undone
                // afterwards.
                isPlaying = false;  // the last frame stays up; only a stop goes back to the start
                Complete();
            });
        }
    }
    InvokeRelations("Start");
}

void VideoAction::StopPlaying() {
    if (!isPlaying) return;
    isPlaying = false;
    // The subscription ends before the video is stopped, so the stop cannot be taken for a finish.
    finished_.Reset();
    if (Components::VideoComponent* video = Video()) video->Stop();
}

void VideoAction::Pause() {
    BaseAction::Pause();
    // Another action may be playing the same video; this one leaves it alone unless it started it.
    if (!isPlaying) return;
    if (Components::VideoComponent* video = Video()) video->Pause();
}

void VideoAction::Unpause() {
    BaseAction::Unpause();
    if (!isPlaying) return;
    if (Components::VideoComponent* video = Video()) video->Resume();
}

}  // namespace ViziVuzuza::Actions
