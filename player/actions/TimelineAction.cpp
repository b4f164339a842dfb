#include "player/actions/TimelineAction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/components/TimelineComponent.h"

namespace ViziVuzuza::Actions {

namespace {

// A frame or second number of the record: only an integer counts; negative ones become 0.
int FrameNumber(const Hashtable& data, std::string_view key) {
    const Value* v = data.Get(key);
    const int32_t* n = v ? v->TryGet<int32_t>() : nullptr;
    return n ? std::max(*n, 0) : 0;
}

}  // namespace

TimelineAction::~TimelineAction() {
    // The playback tween calls back into this action; it must not outlive it.
    if (tween) tween->Stop();
}

void TimelineAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    loop = HashtableExtensions::GetBool(data, "loop", false);
    pingPong = HashtableExtensions::GetBool(data, "pingpong", false);
    fromFrame = FrameNumber(data, "from");
    toFrame = FrameNumber(data, "to");
    speed = std::clamp(HashtableExtensions::GetFloat(data, "speed", 1.0f), 0.001f, 100.0f);
    if (!(speed == speed)) speed = 1.0f;
    isPlaying = false;
}

void TimelineAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    if (const auto* source = dynamic_cast<const TimelineAction*>(&action))
        static_cast<TimelineActionSettings&>(*this) = *source;
    isPlaying = false;
}

void TimelineAction::StopPlaying() {
    isPlaying = false;
    if (!tween) return;
    std::shared_ptr<Tween::Base> running = std::move(tween);
    running->Stop();
}

void TimelineAction::Start() {
    Scope scope;
    StopPlaying();
    Play();
    // The playback runs before "Start" goes out, so a relation that pauses the scene (a popup opened
    // from it) holds it too. It is held through the relations all the same: a range of no length
    // would complete inside its start, and "Complete" must not overtake "Start". Afterwards it runs
    // only if the scene is still unpaused.
    std::shared_ptr<Tween::Base> playback = tween;
    if (playback) {
        playback->Pause();
        playback->Start();
    }
    InvokeRelations("Start");
    if (!destroyed() && playback && tween == playback && isPlaying && !(scene && scene->IsPaused()))
        playback->Unpause();
}

// Shows the first frame or time and leaves the playback tween in `tween`, not started.
void TimelineAction::Play() {
    Node* target = targetNode.get();
    timeline = target && target->entity() ? target->entity()->GetBehaviour<Components::TimelineComponent>() : nullptr;
    if (!timeline || !timeline->HasData()) return;

    if (scene)
        for (BaseAction* other : scene->allSceneActions) {
            auto* same = dynamic_cast<TimelineAction*>(other);
            if (same && same != this && !same->destroyed() && same->isPlaying && same->targetNode.get() == target)
                same->StopPlaying();
        }

    int from = fromFrame;
    int to = toFrame;
    if (from == 0 && to == 0)
        to = timeline->IsSWF() ? timeline->FramesCount() - 1 : static_cast<int>(std::ceil(timeline->TotalTime()));
    Tween::Stop(Tween::TargetRef(timeline), "timeline");

    // The playback runs on when the component goes; it then moves nothing.
    engine::Handle<Components::TimelineComponent> component(timeline);
    std::shared_ptr<Tween::TweenValue> playback;
    if (timeline->IsSWF()) {
        if (!(timeline->FrameRate() > 0.0f)) {
            // No duration can be worked out; nothing is shown moving rather than dividing by zero.
            engine::Log::Warning("TimeLine " + std::to_string(id) + ": the animation has no frame rate");
            return;
        }
        const int lo = std::min(from, to);
        const int hi = std::max(from, to);
        timeline->SetFrame(from);
        const float duration = static_cast<float>(std::abs(to - from) + 1) / timeline->FrameRate() / speed;
        playback = Tween::Value(duration);
        playback->From(from < to ? 0.0f : 1.0f)->To(from < to ? 1.0f : 0.0f);
        playback->OnUpdate([component, lo, hi](float value) {
            const double frame = std::floor(static_cast<double>(hi - lo + 1) * value + lo);
            if (!component) return;
            component->SetFrame(static_cast<int>(std::clamp(frame, static_cast<double>(lo), static_cast<double>(hi))));
        });
    } else {
        const float total = timeline->TotalTime();
        const float start = std::clamp(static_cast<float>(std::min(from, to)), 0.0f, total);
        const float end = std::clamp(static_cast<float>(std::max(from, to)), 0.0f, total);
        timeline->SetTime(start);
        playback = Tween::Value((end - start) / speed);
        playback->From(start)->To(end);
        playback->OnUpdate([component](float value) {
            if (component) component->SetTime(value);
        });
    }
    isPlaying = true;
    playback->Ease(Tween::EaseType::linear)->SetPingPong(pingPong)->SetLoop(loop);
    playback->OnComplete([this] {
        tween = nullptr;
        if (!destroyed()) Complete();
    });
    playback->Target(Tween::TargetRef(timeline));
    std::vector<std::string> tags{"timeline"};
    if (scene) tags.push_back(scene->tweenSceneTag);
    playback->Tags(std::move(tags));
    tween = playback;
}

}  // namespace ViziVuzuza::Actions
