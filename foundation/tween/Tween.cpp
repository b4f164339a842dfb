#include "foundation/tween/Tween.h"

#include <exception>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace {

constexpr size_t kInitialSlots = 100;

// The registry: a flat array compacted in place by every frame step.
struct Registry {
    std::vector<std::shared_ptr<Tween::Base>> slots = std::vector<std::shared_ptr<Tween::Base>>(kInitialSlots);
    int count = 0;
    bool walking = false;
    bool initialized = false;
    bool resetHooked = false;
    engine::Handle<Tween> driver;
};

Registry& registry() {
    static Registry r;
    return r;
}

bool HasTag(const Tween::Base& tween, std::string_view tag) {
    for (const std::string& t : tween.tags)
        if (t == tag) return true;
    return false;
}

bool HasAnyTag(const Tween::Base& tween, const std::vector<std::string>& tags) {
    for (const std::string& tag : tags)
        if (HasTag(tween, tag)) return true;
    return false;
}

float AtLeastZero(float seconds) { return seconds < 0.0f ? 0.0f : seconds; }

template <class T>
std::shared_ptr<T> MakeTransformTween(const Tween::TargetRef& target, float time, float delay) {
    auto tween = std::make_shared<T>();
    tween->target = target;
    tween->time = AtLeastZero(time);
    tween->runningTime = -delay;
    return tween;
}

}  // namespace

Tween* Tween::instance() { return registry().driver.get(); }

bool Tween::initialized() { return registry().initialized; }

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

std::shared_ptr<Tween::TweenDelay> Tween::Delay(float time, std::function<void()> action) {
    auto tween = std::make_shared<TweenDelay>();
    tween->time = AtLeastZero(time);
    tween->onComplete = std::move(action);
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
        if (!t->stop && t->target == target && HasTag(*t, tag)) t->Stop();
    });
}

void Tween::Stop(const std::vector<std::string>& tags) {
    // Tag by tag, so the callbacks of the first tag's tweens run first.
    for (const std::string& tag : tags) {
        ForEachRegistered([&](const std::shared_ptr<Base>& t) {
            if (!t->stop && HasTag(*t, tag)) t->Stop();
        });
    }
}

void Tween::StopAll() {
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
        if (!t->stop && t->target == target && HasTag(*t, tag)) t->Finish();
    });
}

void Tween::Pause(const TargetRef& target) {
    if (!target) return;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (t->target == target) t->Pause();
    });
}

void Tween::Pause(const TargetRef& target, std::string_view tag) {
    if (tag.empty()) return Pause(target);
    if (!target) return;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (!t->stop && t->target == target && HasTag(*t, tag)) t->Pause();
    });
}

void Tween::Pause(const std::vector<std::string>& tags) {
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
        if (!t->stop && t->target == target && HasTag(*t, tag)) t->Unpause();
    });
}

void Tween::Unpause(const std::vector<std::string>& tags) {
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (!t->stop && HasAnyTag(*t, tags)) t->Unpause();
    });
}

bool Tween::IsRunning(const TargetRef& target, std::string_view tag) {
    engine::Transform* transform = target.ResolveTransform();
    if (!transform) return false;
    bool found = false;
    ForEachRegistered([&](const std::shared_ptr<Base>& t) {
        if (!found && t->transform.get() == transform && (tag.empty() || HasTag(*t, tag))) found = true;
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
        if (!t->stop && (!target || t->target == target)) callback(t);
    });
}

const std::vector<std::shared_ptr<Tween::Base>>& Tween::GetTweens(int& count) {
    Registry& r = registry();
    count = r.count;
    return r.slots;
}

Tween::EaseFunction Tween::GetEaseFunction(EaseType easeType) { return EaseFunction(Ease::ForType(easeType)); }

void Tween::Step(float stepDeltaTime, float unscaledDeltaTime) {
    Registry& r = registry();
    if (r.count < 1 || r.walking) return;
    deltaTime = stepDeltaTime;
    realDeltaTime = unscaledDeltaTime > 0.1f ? 0.1f : unscaledDeltaTime;

    // Tweens started during the walk are appended behind `stepping` and first stepped next frame;
    // tweens stopped ahead of the walk are dropped unstepped. Each kept tween moves down before
    // its step, so the registry holds it throughout.
    r.walking = true;
    const int stepping = r.count;
    int kept = 0;
    for (int i = 0; i < r.count; ++i) {
        std::shared_ptr<Base>& slot = r.slots[static_cast<size_t>(i)];
        if (!slot) continue;
        if (slot->stop) {
            // Released at the end of this iteration: its destructor may start tweens of its own.
            std::shared_ptr<Base> dropped = std::move(slot);
            dropped->registered_ = false;
            continue;
        }
        Base* tween = slot.get();
        if (i != kept) r.slots[static_cast<size_t>(kept)] = std::move(slot);
        ++kept;
        if (i >= stepping) continue;
        if (tween->target.destroyed()) {
            tween->FailTarget();
            continue;
        }
        try {
            tween->Update();
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("Tween step failed: ") + e.what());
            if (!tween->stop) tween->EndRun();
        } catch (...) {
            engine::Log::Error("Tween step failed");
            if (!tween->stop) tween->EndRun();
        }
    }
    r.count = kept;
    r.walking = false;
}

void Tween::Clear() {
    Registry& r = registry();
    for (int i = 0; i < r.count; ++i)
        if (const auto& t = r.slots[static_cast<size_t>(i)]; t && !t->stop) t->EndRun();
    if (r.walking) return;  // the walk drops them
    std::vector<std::shared_ptr<Base>> old(kInitialSlots);
    old.swap(r.slots);
    const int oldCount = r.count;
    r.count = 0;
    for (int i = 0; i < oldCount; ++i)
        if (const auto& t = old[static_cast<size_t>(i)]) t->registered_ = false;
    // `old` goes last, once the registry is consistent again.
}

void Tween::Register(std::shared_ptr<Base> tween) {
    Registry& r = registry();
    if (r.count == static_cast<int>(r.slots.size())) r.slots.resize(r.slots.size() * 2);
    tween->registered_ = true;
    r.slots[static_cast<size_t>(r.count++)] = std::move(tween);
}

void Tween::EnsureDriver() {
    Registry& r = registry();
    if (!r.resetHooked) {
        r.resetHooked = true;
        engine::Engine::Instance().onReset.Add([] {
            Clear();
            registry().driver.reset();
        });
    }
    if (r.driver) return;
    // An entity of that name is reused only when it already drives tweens: a book node that happens
    // to be called "Tween" would take the driver down with its page.
    engine::Entity* entity = engine::Entity::Find("Tween");
    if (!entity || !entity->GetBehaviour<Tween>()) {
        entity = engine::Entity::Create("Tween");
        engine::Entity::DontDestroyOnLoad(entity);
    }
    r.driver = entity->GetOrAddBehaviour<Tween>();
    r.initialized = true;
}

void Tween::Update() {
    // A second driver (added by hand) must not step the registry twice.
    if (registry().driver.get() != this) return;
    Step(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}
