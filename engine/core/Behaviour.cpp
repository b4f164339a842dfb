/*
 * Turns changes of a behaviour's state into its lifecycle callbacks and keeps the engine's lists
 * in line with them. Refresh compares what the flags and the entity ask for with live_, then calls
 * Awake, OnEnable or OnDisable as needed; RequestDestroy runs the closing callbacks. Flags are
 * changed before the callback they belong to, because a callback may come back into these methods.
 */
#include "engine/core/Behaviour.h"

#include <exception>
#include <string>

#include "engine/core/BehaviourPool.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"

namespace engine {

void LogCallbackFailure(const Behaviour* b, const char* callback);

// Call this from inside a catch block: the bare throw rethrows the exception being handled to sort
// it by type, and with none in flight it would terminate the program.
void LogCallbackFailure(const Behaviour* b, const char* callback) {
    std::string where = std::string(callback) + " of '" + (b && b->entity() ? b->entity()->name : std::string()) + "'";
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Exception("Exception in " + where + ": " + e.what());
    } catch (...) {
        Log::Exception("Exception in " + where);
    }
}

namespace {

// Lifecycle callbacks never let an exception out into the frame loop.
template <class F>
void Guarded(Behaviour* b, const char* callback, F&& f) {
    try {
        f();
    } catch (...) {
        LogCallbackFailure(b, callback);
    }
}

}  // namespace

void* Behaviour::operator new(std::size_t size) {
    return BehaviourPool::usedByBehaviours() ? BehaviourPool::Allocate(size) : ::operator new(size);
}

// Makes the same choice as operator new, so memory goes back to where it came from.
void Behaviour::operator delete(void* p, std::size_t size) noexcept {
    if (BehaviourPool::usedByBehaviours())
        BehaviourPool::Free(p, size);
    else
        ::operator delete(p);
}

Behaviour::Behaviour(const Behaviour& other) : Object(other), enabled_(other.enabled_) {}

Behaviour::~Behaviour() {
    Engine& engine = Engine::Instance();
    if (live_) engine.RemoveLive(this);
    // The slot is compared as well as the index, because Engine::Reset empties starting_ without
    // touching startIndex_.
    if (startIndex_ >= 0 && startIndex_ < static_cast<int>(engine.starting_.size()) &&
        engine.starting_[static_cast<size_t>(startIndex_)] == this)
        engine.starting_[static_cast<size_t>(startIndex_)] = nullptr;
    if (routineCount_ > 0) engine.StopRoutinesOf(this);
}

Transform& Behaviour::transform() const { return entity_->transform(); }

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    Refresh();
}

void Behaviour::Refresh() {
    if (!entity_) return;
    bool active = entity_->activeInHierarchy_ && !destroying_ && !entity_->destroying_;
    if (active && !awakened_) {
        // Set first, so a SetEnabled call inside Awake cannot run Awake again.
        awakened_ = true;
        Guarded(this, "Awake", [this] { Awake(); });
        // Awake may have deactivated the entity or asked for destruction, so the answer is worked
        // out anew.
        active = entity_->activeInHierarchy_ && !destroying_ && !entity_->destroying_;
    }
    bool want = active && enabled_;
    if (want && !live_) {
        // With live_ already set, disabling from inside OnEnable reaches the branch below and gets
        // its OnDisable.
        live_ = true;
        Engine::Instance().AddLive(this);
        Guarded(this, "OnEnable", [this] { OnEnable(); });
    } else if (!want && live_) {
        live_ = false;
        Engine::Instance().RemoveLive(this);
        Guarded(this, "OnDisable", [this] { OnDisable(); });
    }
}

void Behaviour::RequestDestroy(bool immediate) {
    if (destroying_ || !entity_) return;
    if (!immediate) {
        // destroying_ stays false here, so the behaviour keeps getting its callbacks until the
        // queue is flushed.
        if (!destroyQueued_) {
            destroyQueued_ = true;
            Engine::Instance().QueueDestroy(this);
        }
        return;
    }
    // Blocks a second request and stops Refresh from enabling the behaviour again during the
    // callbacks below.
    destroying_ = true;
    if (live_) {
        live_ = false;
        Engine::Instance().RemoveLive(this);
        Guarded(this, "OnDisable", [this] { OnDisable(); });
    }
    if (routineCount_ > 0) Engine::Instance().StopRoutinesOf(this);
    if (awakened_) Guarded(this, "OnDestroy", [this] { OnDestroy(); });
    // While the entity itself is going, it deletes its behaviours.
    if (!entity_->destroying_) entity_->RemoveBehaviour(this);
}

int Behaviour::StartRoutine(Routine routine) {
    if (!entity_ || !entity_->activeInHierarchy_ || destroying_) {
        Log::Warning("Routine couldn't be started because the entity '" + (entity_ ? entity_->name : std::string()) +
                     "' is inactive");
        return 0;
    }
    // Counted before the call, because the engine lowers the count itself when it refuses the
    // routine or when the routine ends in its first step.
    ++routineCount_;
    return Engine::Instance().StartRoutineFor(this, std::move(routine));
}

void Behaviour::StopRoutine(int id) { Engine::Instance().StopRoutine(id); }

void Behaviour::StopAllRoutines() {
    if (routineCount_ > 0) Engine::Instance().StopRoutinesOf(this);
}

}  // namespace engine
