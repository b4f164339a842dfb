/*
 * Plays a node's frame animation in one of three ways chosen by Start: a step of a sequence, one
 * random frame, or a tween over frame numbers. Animate builds the tween, whose completion either
 * calls Animate again for a loop or shows the closing frame and completes the action. The frame
 * numbers in the settings count from 1 while Show takes an index from 0, hence the subtractions of
 * 1. StopPlaying ends a running tween, and Start calls it first so that two tweens never drive the
 * same action.
 */
#include "player/actions/AnimateAction.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/components/FrameAnimationComponent.h"

namespace ViziVuzuza::Actions {

AnimateAction::~AnimateAction() {
    // An action goes with its scene, when the pictures of the frames may already be gone: the
    // stopped tween shows no last frame then.
    animation.reset();
    if (animationTween) animationTween->Stop();
}

void AnimateAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    loop = HashtableExtensions::GetBool(data, "loop", false);
    pingPong = HashtableExtensions::GetBool(data, "pingpong", false);
    isRandom = HashtableExtensions::GetBool(data, "random", false);
    isSequence = HashtableExtensions::GetBool(data, "sequence", false);
    interval = HashtableExtensions::GetFloat(data, "interval", 0.1f);
    // Zero and negative numbers become 1 here; the upper limit has to wait for Start, where the
    // frame count is known.
    fromFrame = std::max(HashtableExtensions::GetInt(data, "from", 1), 1);
    toFrame = std::max(HashtableExtensions::GetInt(data, "to", 1), 1);
}

void AnimateAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    // Copies the settings part alone: the tween, the animation handle and the direction of the
    // sequence belong to each action.
    if (const auto* other = dynamic_cast<const AnimateAction*>(&action))
        static_cast<AnimateActionSettings&>(*this) = *other;
}

void AnimateAction::ResetAction() {
    BaseAction::ResetAction();
    reversed = false;
}

void AnimateAction::Show(int frameIndex) {
    if (Components::FrameAnimationComponent* a = animation.get()) a->SetCurrentFrame(frameIndex);
}

void AnimateAction::Start() {
    StopPlaying();
    InvokeRelations("Start");
    Node* node = targetNode.get();
    Components::FrameAnimationComponent* a = node ? node->frameAnimationComponent : nullptr;
    if (!a) return;
    animation = a;
    const int total = a->TotalFrames();
    // The limited values are stored back: with 5 frames, a "to" of 9 becomes 5.
    fromFrame = std::min(fromFrame, std::max(total, 1));
    toFrame = std::min(toFrame, std::max(total, 1));
    if (total <= 1) {
        Complete();
        return;
    }
    // Tested first, so "sequence" wins when "random" is set too.
    if (isSequence) {
        NextSequence();
        Complete();
    } else if (!isRandom) {
        Animate(0.0f);
    } else {
        const bool whole = WholeAnimation();
        const int lo = whole ? 1 : std::min(fromFrame, toFrame), hi = whole ? total : std::max(fromFrame, toFrame);
        // A range of 2 to 4 calls Range(2, 5), and the subtraction turns the number drawn into an
        // index.
        Show(engine::Random::Range(lo, hi + 1) - 1);
        Complete();
    }
}

void AnimateAction::Animate(float wait) {
    Components::FrameAnimationComponent* a = animation.get();
    if (!a) return;
    const int total = a->TotalFrames();
    if (total <= 0) return;
    const int last = WholeAnimation() ? total : toFrame;
    Show(fromFrame - 1);
    // The callbacks capture handles instead of raw pointers, because the tween may call them after
    // the component or the action has gone.
    const engine::Handle<Components::FrameAnimationComponent> shown = animation;
    const ActionHandle self = handle();
    std::vector<std::string> tags;
    if (scene) tags.push_back(scene->tweenSceneTag);
    const float duration = time * static_cast<float>(std::abs(last - fromFrame));
    auto tween = Tween::Value(duration, wait)
                     ->From(static_cast<float>(fromFrame))
                     ->To(static_cast<float>(last + 1))
                     ->Ease(Tween::EaseType::linear)
                     ->SetPingPong(pingPong)
                     ->Tags(std::move(tags))
                     ->OnUpdate([shown, last, total](float v) {
                         // For a forward run from 1 to 4 the tween goes from 1 to 5, so frame 4
                         // has a stretch of its own. A value of 2.7 gives k = 2 and index 1;
                         // exactly 5 is skipped, as the modulo would otherwise wrap a 4-frame
                         // animation back to index 0.
                         const int k = static_cast<int>(std::floor(v));
                         if (k == last + 1) return;
                         if (auto* f = shown.get()) f->SetCurrentFrame(((k - 1) % total + total) % total);
                     })
                     ->OnComplete([self, duration] {
                         auto* action = static_cast<AnimateAction*>(self.get());
                         if (!action) return;
                         // Dropped before the loop branch, since Animate stores the next run's
                         // tween in the same field.
                         action->animationTween.reset();
                         if (action->loop) {
                             action->Show(action->fromFrame - 1);
                             // A run of one frame ("from" equal to "to") takes no time either.
                             if ((action->time > 0.0f && duration > 0.0f) || action->interval > 0.0f) {
                                 // The interval becomes the wait before the next run, with the
                                 // first frame already showing.
                                 action->Animate(action->interval);
                             } else {
                                 // Each run would end in the frame it began in, for ever.
                                 engine::Log::Error("Invalid timing for animate action");
                             }
                             return;
                         }
                         action->SetCompleteFrame();
                         action->Complete();
                     })
                     ->OnStop([self] {
                         if (auto* action = static_cast<AnimateAction*>(self.get())) action->SetCompleteFrame();
                     });
    animationTween = tween;
    if (scene && scene->paused) tween->Pause();
    tween->Start();
}

void AnimateAction::SetCompleteFrame() {
    if (!animation.get()) return;
    // A "to" of 1 closes on the first frame, which includes the whole animation. For 2 to 5, a
    // plain run closes on frame 5 and a ping-pong run on frame 2.
    const int frame = toFrame < 2 ? 1 : (pingPong ? fromFrame : toFrame);
    Show(frame - 1);
}

void AnimateAction::NextSequence() {
    Components::FrameAnimationComponent* a = animation.get();
    if (!a) return;
    // Two turns at most: the second pass after a flip of direction always finds its way or ends.
    for (int pass = 0; pass < 3; ++pass) {
        if (fromFrame == 1 && toFrame == 1) toFrame = a->TotalFrames();
        const int lo = std::min(fromFrame, toFrame) - 1, hi = std::max(fromFrame, toFrame) - 1;
        const int c = a->CurrentFrame();
        // A frame outside the range, perhaps left by another action, enters it at "from" instead
        // of stepping.
        if (c < lo || c > hi) {
            Show(fromFrame - 1);
            return;
        }
        if (lo == hi) return;
        const bool towardsTo = !reversed;
        const bool increasing = towardsTo ? toFrame > fromFrame : fromFrame > toFrame;
        if (increasing && c < hi) {
            Show(c + 1);
            return;
        }
        if (!increasing && c > lo) {
            Show(c - 1);
            return;
        }
        if (loop && !pingPong) {
            Show(lo);
            return;
        }
        // At the end of 2 to 4 (index 3) the direction flips and the next pass steps back to index
        // 2.
        if (loop && pingPong) {
            reversed = !reversed;
            continue;
        }
        if (pingPong && !reversed) {
            reversed = true;
            continue;
        }
        return;
    }
}

void AnimateAction::StopPlaying() {
    BaseAction::StopPlaying();
    // The field is emptied before Stop runs, so code reached through the stop callback no longer
    // finds the old tween there.
    if (std::shared_ptr<TweenBase> tween = std::move(animationTween)) tween->Stop();
}

void AnimateAction::Stop() {
    BaseAction::Stop();
    if (animation.get()) Show(0);
}

}  // namespace ViziVuzuza::Actions
