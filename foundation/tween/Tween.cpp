/*
 * Builds tweens that are set up but not yet started, and stops, finishes, pauses or looks up
 * groups of them. The factories only fill in fields; a tween joins the registry when its Start
 * runs. The group operations walk the registry and pick entries by target, tag and, in most forms,
 * the stop flag, so a tween that was never started is out of their reach.
 */
#include "foundation/tween/Tween.h"

#include <string>

#include "engine/core/Transform.h"

namespace {

// An empty list matches nothing, so pausing, unpausing or asking with no tags affects and finds no
// tween.
bool HasAnyTag(const Tween::Base& tween, const std::vector<std::string>& tags) {
    for (const std::string& tag : tags)
        if (tween.HasTag(tag)) return true;
    return false;
}

float AtLeastZero(float seconds) { return seconds < 0.0f ? 0.0f : seconds; }

// Sets the target field directly, without looking up its transform; Start and SetProgress do that
// later through ResolveTransform.
template <class T>
std::shared_ptr<T> MakeTransformTween(const Tween::TargetRef& target, float time, float delay) {
    auto tween = std::make_shared<T>();
    tween->target = target;
    tween->time = AtLeastZero(time);
    // A delay of 0.5 gives -0.5, which Start leaves waiting. A delay of -0.2 gives 0.2, so the
    // real start runs at once and progress counts from 0.2 s.
    tween->runningTime = -delay;
    return tween;
}

}  // namespace

std::shared_ptr<Tween::TweenValue> Tween::Value(float time, float delay) {
    auto tween = std::make_shared<TweenValue>();
    tween->time = AtLeastZero(time);
    tween->runningTime = -delay;
    return tween;
}

std::shared_ptr<Tween::TweenMove> Tween::Move(const TargetRef& target, float time, float delay) {
    return MakeTransformTween<TweenMove>(target, time, delay);
}

std::shared_ptr<Tween::TweenRotate> Tween::Rotate(const TargetRef& target, float time, float delay) {
    return MakeTransformTween<TweenRotate>(target, time, delay);
}

std::shared_ptr<Tween::TweenScale> Tween::Scale(const TargetRef& target, float time, float delay) {
    return MakeTransformTween<TweenScale>(target, time, delay);
}

// The action becomes the onComplete callback, so a later OnComplete on the same tween replaces it.
// An empty action is allowed: the tween then just waits.
std::shared_ptr<Tween::TweenDelay> Tween::Delay(float time, std::function<void()> action) {
    auto tween = std::make_shared<TweenDelay>();
    tween->time = AtLeastZero(time);
    tween->OnComplete(std::move(action));
    return tween;
}

void Tween::Stop(const TargetRef& target) {
    if (!target) return;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (!t->stop && t->target == target) t->Stop();
    });
}

void Tween::Stop(const TargetRef& target, std::string_view tag) {
    if (tag.empty()) return Stop(target);
    if (!target) return;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (!t->stop && t->target == target && t->HasTag(tag)) t->Stop();
    });
}

void Tween::Stop(const std::vector<std::string>& tags) {
    // Tag by tag, so the callbacks of the first tag's tweens run first.
    for (const std::string& tag : tags) {
        // Each tag takes a fresh walk, so a tween started by the callbacks of an earlier tag can
        // still be stopped by a later one.
        ForEachRegistered([&](const std::shared_ptr<Base>& t) {
            if (!t->stop && t->HasTag(tag)) t->Stop();
        });
    }
}

void Tween::StopAll() {
    // No stop test here: for an entry that has already ended, Stop still calls Cancel but fires no
    // callbacks.
    ForEachRegistered([](const std::shared_ptr<Base>& t) { t->Stop(); });
}

void Tween::Finish(const TargetRef& target) {
    if (!target) return;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (!t->stop && t->target == target) t->Finish();
    });
}

void Tween::Finish(const TargetRef& target, std::string_view tag) {
    if (tag.empty()) return Finish(target);
    if (!target) return;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (!t->stop && t->target == target && t->HasTag(tag)) t->Finish();
    });
}

void Tween::Pause(const TargetRef& target) {
    if (!target) return;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (t->target == target) t->Pause();
    });
}

void Tween::Pause(const TargetRef& target, std::string_view tag) {
    // The target-only form has no stop test, so an empty tag also marks entries that have ended.
    if (tag.empty()) return Pause(target);
    if (!target) return;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (!t->stop && t->target == target && t->HasTag(tag)) t->Pause();
    });
}

void Tween::Pause(const std::vector<std::string>& tags) {
    // One walk for all tags is enough, since pausing fires no callbacks whose order could matter.
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (!t->stop && HasAnyTag(*t, tags)) t->Pause();
    });
}

void Tween::Unpause(const TargetRef& target) {
    if (!target) return;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (t->target == target) t->Unpause();
    });
}

void Tween::Unpause(const TargetRef& target, std::string_view tag) {
    if (tag.empty()) return Unpause(target);
    if (!target) return;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (!t->stop && t->target == target && t->HasTag(tag)) t->Unpause();
    });
}

void Tween::Unpause(const std::vector<std::string>& tags) {
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (!t->stop && HasAnyTag(*t, tags)) t->Unpause();
    });
}

bool Tween::IsRunning(const TargetRef& target, std::string_view tag) {
    // Compares resolved transforms, not target keys, so tweens given different objects that share
    // one transform all count.
    engine::Transform* transform = target.ResolveTransform();
    if (!transform) return false;
    bool found = false;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        // The walk cannot be left early; once found is set, the remaining entries are passed over.
        if (!found && t->transform.get() == transform && (tag.empty() || t->HasTag(tag))) found = true;
    });
    return found;
}

bool Tween::IsRunning(const std::vector<std::string>& tags) {
    bool found = false;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (!found && !t->stop && HasAnyTag(*t, tags)) found = true;
    });
    return found;
}

void Tween::Iterate(const TargetRef& target, const std::function<void(const std::shared_ptr<Base>&)>& callback) {
    if (!callback) return;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        // The stop flag is read as each entry is reached, so a tween stopped by an earlier
        // callback is skipped.
        if (!t->stop && (!target || t->target == target)) callback(t);
    });
}

// Wraps a plain function, which TweenBase::Ease unwraps again instead of storing it as a custom
// ease.
Tween::EaseFunction Tween::GetEaseFunction(EaseType easeType) { return EaseFunction(Ease::ForType(easeType)); }
