/*
 * Drives the frame loop and everything that lives by it: behaviour hooks, first starts, routines,
 * deferred destruction and reset. Step advances the clocks, then runs starts, fixed steps, Update,
 * routines, LateUpdate, the render events and the end-of-frame routines, and destroys queued
 * objects last. Callbacks may add or remove behaviours and routines at any point, so a removal
 * leaves a hole or a stopped task in place, and the vectors are tidied once no walk is using them.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <string>
#include <thread>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Level.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/TimeState.h"

namespace engine {

void LogCallbackFailure(const Behaviour* b, const char* callback);

namespace {

// An exception from a handler ends here, so Step goes on to its later phases and still clears
// inFrame_.
template <class... Args>
void FireGuarded(const Event<Args...>& event, const char* name, Args... args) {
    try {
        event(args...);
    } catch (const std::exception& e) {
        Log::Exception(std::string("Exception in ") + name + " handler: " + e.what());
    } catch (...) {
        Log::Exception(std::string("Exception in ") + name + " handler");
    }
}

}  // namespace

Engine& Engine::Instance() {
    // Never destroyed: behaviours may still run callbacks while the process exits.
    static Engine* instance = new Engine();
    return *instance;
}

Engine::Engine() {
    TimeState::Get().Reset();
}

// The engine's lists are indexed as Behaviour::EngineList: 0 is every live behaviour.
constexpr int kLive = 0;

// Removed behaviours stay in the vector as null entries until Compact, so they are taken off the
// count.
int Engine::liveBehaviourCount() const {
    const BehaviourList& live = lists_[kLive];
    return static_cast<int>(live.items.size() - live.holes);
}

void Engine::AddLive(Behaviour* b) {
    // Every live behaviour is listed for pause and quit, and for each frame hook it may override.
    for (int list = 0; list < kListCount; ++list) {
        if (list != kLive && !(b->engineHooks_ & (1u << list))) continue;
        std::vector<ListEntry>& items = lists_[list].items;
        b->engineListIndex_[list] = static_cast<int>(items.size());
        // The started flag is copied into the entry, which lets a walk skip the behaviour without
        // reading its memory.
        items.push_back({b, b->started_});
    }
    // A behaviour disabled and enabled again before its Start still holds its old place in the
    // queue and must not be added twice.
    if (!b->started_ && b->startIndex_ < 0) {
        b->startIndex_ = static_cast<int>(starting_.size());
        starting_.push_back(b);
    }
}

// Entries do not move here, so the indices held by other behaviours and by a running walk stay
// valid; Compact closes the hole later.
void Engine::Unlist(Behaviour* b, int list) {
    static_assert(kListCount == static_cast<int>(Behaviour::EngineList::Count));
    static_assert(kLive == static_cast<int>(Behaviour::EngineList::Live));
    int& index = b->engineListIndex_[list];
    if (index < 0) return;
    lists_[list].items[static_cast<size_t>(index)] = {nullptr, false};
    index = -1;
    ++lists_[list].holes;
}

// Each list holds its own copy of the flag, and every copy has to change or that list would keep
// skipping the behaviour.
void Engine::MarkStarted(Behaviour* b) {
    b->started_ = true;
    for (int list = 0; list < kListCount; ++list)
        if (int index = b->engineListIndex_[list]; index >= 0) lists_[list].items[static_cast<size_t>(index)].started = true;
}

void Engine::RemoveLive(Behaviour* b) {
    for (int list = 0; list < kListCount; ++list) Unlist(b, list);
}

void Engine::Compact() {
    // Moving entries under a running walk would make it skip or repeat some.
    if (iterating_ > 0) return;
    for (int list = 0; list < kListCount; ++list) {
        BehaviourList& l = lists_[list];
        if (l.holes == 0) continue;
        size_t out = 0;
        for (size_t i = 0; i < l.items.size(); ++i) {
            const ListEntry entry = l.items[i];
            if (!entry.behaviour) continue;
            // The order is kept and each moved behaviour learns its new place: in A, hole, C the
            // index of C goes from 2 to 1.
            entry.behaviour->engineListIndex_[list] = static_cast<int>(out);
            l.items[out++] = entry;
        }
        l.items.resize(out);
        l.holes = 0;
    }
}

// Behaviours enabled while a pass runs join the list behind it and are first called next pass.
template <class F>
void Engine::ForEachIn(int list, F&& f) {
    Compact();
    ++iterating_;
    std::vector<ListEntry>& items = lists_[list].items;
    size_t n = items.size();
    // Behaviours sit together in their pool, but in enable order only while nothing was freed
    // and reused between them (and apart, each next to its entity, in sanitizer builds); fetching
    // a few ahead lets those reads overlap instead of waiting for each in turn.
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < n; ++i) {
        if (i + kAhead < n) __builtin_prefetch(items[i + kAhead].behaviour);
        // Copied rather than referenced, because the callback may enable a behaviour and make the
        // vector reallocate.
        const ListEntry entry = items[i];
        // A hole carries started = false, so this one test passes over removed behaviours as well
        // as those still waiting for Start.
        if (entry.started) f(entry.behaviour, i);
    }
    --iterating_;
}

template <class F>
void Engine::RunHook(int list, const char* name, F&& call) {
    ForEachIn(list, [&](Behaviour* b, size_t i) {
        try {
            call(b);
        } catch (...) {
            LogCallbackFailure(b, name);
        }
        // Still in its place means still alive (a removal leaves a hole, a new entry goes behind).
        // A default that ran cleared its bit: the behaviour's class has no such hook.
        if (lists_[list].items[i].behaviour == b && !(b->engineHooks_ & (1u << list))) Unlist(b, list);
    });
}

void Engine::RunStarts() {
    ++iterating_;
    // The size is read on each turn, so a behaviour enabled by another's Start gets its own Start
    // in this same run.
    for (size_t i = 0; i < starting_.size(); ++i) {
        Behaviour* b = starting_[i];
        if (!b) continue;
        starting_[i] = nullptr;
        b->startIndex_ = -1;
        // A behaviour disabled meanwhile is dropped here; AddLive queues it again when it is next
        // enabled.
        if (!b->live_ || b->started_) continue;
        // Marked before the call, so toggling enabled inside Start does not queue a second one.
        MarkStarted(b);
        try {
            b->Start();
        } catch (...) {
            LogCallbackFailure(b, "Start");
        }
    }
    starting_.clear();
    --iterating_;
}

void Engine::RunFixed() {
    TimeState& t = TimeState::Get();
    int64_t step = Time::ToTicks(t.fixedDeltaTime);
    // A step of zero would never use up the accumulator, and the loop below would not end.
    if (step <= 0) return;
    // Time left over is kept for later frames: with a 20 ms step, 50 ms run two steps and leave 10
    // ms.
    while (fixedAccumulator_ >= step) {
        fixedAccumulator_ -= step;
        t.fixedTimeTicks += step;
        t.inFixedStep = true;
        RunHook(static_cast<int>(Behaviour::EngineList::FixedUpdate), "FixedUpdate",
                [](Behaviour* b) { b->FixedUpdate(); });
        t.inFixedStep = false;
    }
}

void Engine::Step(float dt) {
    if (inFrame_) {
        Log::Error("Engine::Step called from inside a frame");
        return;
    }
    inFrame_ = true;
    TimeState& t = TimeState::Get();
    // NaN, infinite and negative times count as zero, so the clocks do not run backwards.
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    int64_t raw = Time::ToTicks(dt);
    int64_t clamped = std::min(raw, Time::ToTicks(t.maximumDeltaTime));
    // Scaled time is capped first and unscaled time is not: 0.5 s with a maximum of 0.1 s and a
    // scale of 2 adds 0.2 s to timeTicks and 0.5 s to unscaledTimeTicks.
    int64_t scaled = static_cast<int64_t>(std::llround(static_cast<double>(clamped) * t.timeScale));
    ++t.frameCount;
    t.unscaledDeltaTicks = raw;
    t.deltaTicks = scaled;
    t.timeTicks += scaled;
    t.unscaledTimeTicks += raw;
    // Without the real clock, the steps themselves move realtime on, so stepped runs depend only
    // on the dt they are given here.
    if (!t.realClock) t.realtimeTicks += raw;
    fixedAccumulator_ += scaled;

    FireGuarded(onPollEvents, "onPollEvents");
    FireGuarded(onBeginFrame, "onBeginFrame");
    RunStarts();
    RunFixed();
    // Run again so that behaviours enabled during the fixed steps have had Start before this
    // frame's Update.
    RunStarts();
    RunHook(static_cast<int>(Behaviour::EngineList::Update), "Update", [](Behaviour* b) { b->Update(); });
    FireGuarded(onUpdate, "onUpdate");
    // This pass serves the waits for a frame, a time or a condition; the pass after rendering
    // serves the end-of-frame waits.
    RunRoutines(false);
    RunHook(static_cast<int>(Behaviour::EngineList::LateUpdate), "LateUpdate",
            [](Behaviour* b) { b->LateUpdate(); });
    FireGuarded(onLateUpdate, "onLateUpdate");
    FireGuarded(onRender, "onRender");
    ++t.renderedFrameCount;
    t.inEndOfFrame = true;
    RunRoutines(true);
    FireGuarded(onEndOfFrame, "onEndOfFrame");
    t.inEndOfFrame = false;
    // Destruction waits until the hooks and events are over, so an object queued during the frame
    // stays usable until here.
    FlushDestroys();
    Compact();
    inFrame_ = false;
}

int Engine::Run(int maxFrames) {
    using Clock = std::chrono::steady_clock;
    // Step then leaves realtimeTicks alone.
    TimeState::Get().realClock = true;
    int frames = 0;
    Clock::time_point last = Clock::now();
    while (!quitRequested_ && (maxFrames <= 0 || frames < maxFrames)) {
        Clock::time_point start = Clock::now();
        float dt = std::chrono::duration<float>(start - last).count();
        last = start;
        Step(dt);
        ++frames;
        // The sleep is measured from the frame's start, so the work done counts towards the
        // interval: a rate of 60 allows 16666666 ns in total. A rate of zero or less does not
        // wait.
        if (targetFrameRate > 0) std::this_thread::sleep_until(start + std::chrono::nanoseconds(1000000000LL / targetFrameRate));
    }
    return frames;
}

void Engine::Pause(bool paused) {
    if (paused_ == paused) return;
    // Set before the callbacks, so a callback asking for the same state returns at once.
    // Behaviours whose Start has not run are not told.
    paused_ = paused;
    ForEachIn(kLive, [paused](Behaviour* b, size_t) {
        try {
            b->OnApplicationPause(paused);
        } catch (...) {
            LogCallbackFailure(b, "OnApplicationPause");
        }
    });
    FireGuarded(onApplicationPause, "onApplicationPause", paused);
}

void Engine::Quit() {
    if (quitRequested_) return;
    // Run tests this between frames, so a quit from inside Step lets that frame finish.
    quitRequested_ = true;
    ForEachIn(kLive, [](Behaviour* b, size_t) {
        try {
            b->OnApplicationQuit();
        } catch (...) {
            LogCallbackFailure(b, "OnApplicationQuit");
        }
    });
    FireGuarded(onApplicationQuit, "onApplicationQuit");
}

// Queues the shared life record instead of the pointer, so an object deleted before the flush can
// be recognised by its empty object field.
void Engine::QueueDestroy(Object* object) { destroyQueue_.push_back(object->life()); }

void Engine::FlushDestroys() {
    // Destroys requested by OnDisable/OnDestroy during this flush are carried out in it too.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        // Holding a copy keeps the record valid when destruction queues more objects and the
        // vector reallocates.
        std::shared_ptr<ObjectLife> life = destroyQueue_[i];
        if (life->object) Object::DestroyImmediate(life->object);
    }
    destroyQueue_.clear();
    Level::RemoveUnloaded();
}

void Engine::Reset() {
    if (inFrame_) {
        Log::Error("Engine::Reset called from inside a frame");
        return;
    }
    // Routines end before the levels go, so their frames are freed while the objects they may
    // refer to still exist.
    for (size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i]) StopTask(*routines_[i]);
    // Index loops: OnDestroy may create levels or routines while this runs.
    Level::DestroyAllRoots();
    // A second pass catches routines started by callbacks while the levels were being destroyed.
    for (size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i]) StopTask(*routines_[i]);
    routines_.clear();
    routineHoles_ = 0;
    Level::StartOver();
    destroyQueue_.clear();
    for (BehaviourList& list : lists_) {
        list.items.clear();
        list.holes = 0;
    }
    starting_.clear();
    fixedAccumulator_ = 0;
    paused_ = false;
    quitRequested_ = false;
    targetFrameRate = -1;
    TimeState::Get().Reset();
    FireGuarded(onReset, "onReset");
}

// ---- routines ----

int Engine::StartRoutine(Routine routine) { return StartRoutineFor(nullptr, std::move(routine)); }

int Engine::StartRoutineFor(void* owner, Routine routine) {
    if (!routine.valid() || routine.done()) {
        // Takes back the count StartRoutine added, as no task will exist to do it.
        if (owner) --static_cast<Behaviour*>(owner)->routineCount_;
        return 0;
    }
    auto task = std::make_unique<RoutineTask>();
    RoutineTask* raw = task.get();
    raw->id = nextRoutineId_++;
    raw->owner = owner;
    raw->root = routine.release();
    raw->root.promise().task = raw;
    raw->leaf = raw->root;
    // Listed before its first step, so a stop request made inside that step can find it.
    routines_.push_back(std::move(task));
    int id = raw->id;
    ResumeTask(*raw);
    // The id is returned even if the routine finished during that first step; stopping it then
    // does nothing.
    return id;
}

void Engine::ResumeTask(RoutineTask& task) {
    // The old wait is cleared first, since the resumed routine may set its next one before it
    // suspends.
    task.wait = RoutineWait::None;
    task.until = nullptr;
    task.running = true;
    task.leaf.resume();
    // Must be cleared before StopTask, which does not free the frames of a running task.
    task.running = false;
    if (task.finished || task.stopped) {
        task.stopped = true;
        StopTask(task);
    }
}

// Ends a task: frames are freed unless it is running (then right after it suspends).
void Engine::StopTask(RoutineTask& task) {
    task.stopped = true;
    if (task.running) return;
    if (task.owner) {
        --static_cast<Behaviour*>(task.owner)->routineCount_;
        // Clearing the owner makes sure its count is lowered once per task.
        task.owner = nullptr;
    }
    if (task.root) {
        Routine::Handle root = task.root;
        // The handles are emptied before destroy, because destructors of the routine's locals may
        // ask to stop this task again.
        task.root = {};
        task.leaf = {};
        task.until = nullptr;
        root.destroy();
    }
}

void Engine::StopRoutine(int id) {
    if (id <= 0) return;
    for (auto& task : routines_)
        if (task && task->id == id && !task->stopped) {
            StopTask(*task);
            return;
        }
}

void Engine::StopRoutinesOf(void* owner) {
    // Walked by index, as freeing a frame can run code that starts routines and grows the vector.
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineTask* task = routines_[i].get();
        if (!task || task->owner != owner || task->stopped) continue;
        if (task->running) {
            // Let it finish its current step; it no longer counts for the owner.
            task->stopped = true;
            --static_cast<Behaviour*>(owner)->routineCount_;
            // When the step ends, ResumeTask calls StopTask, which finds no owner and leaves the
            // count alone.
            task->owner = nullptr;
        } else {
            StopTask(*task);
        }
    }
}

int Engine::routineCount() const {
    int n = 0;
    for (const auto& task : routines_)
        if (task && !task->stopped) ++n;
    return n;
}

void Engine::RunRoutines(bool endOfFrame) {
    TimeState& t = TimeState::Get();
    int frame = t.frameCount;
    ++routinesIterating_;
    // Routines started during this pass have already had their first step and are not looked at
    // until a later pass.
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask* task = routines_[i].get();
        if (!task || task->stopped || task->running || !task->root) continue;
        bool ready = false;
        switch (task->wait) {
            case RoutineWait::None:
                break;
            case RoutineWait::NextFrame:
                // A wait begun in this frame is not served in it: with waitFrame 10 the routine
                // resumes from frame 11 on.
                ready = !endOfFrame && task->waitFrame < frame;
                break;
            case RoutineWait::Seconds:
                // Compared with scaled time, so a timeScale of 0 holds these waits while realtime
                // ones go on.
                ready = !endOfFrame && task->waitFrame < frame && t.timeTicks >= task->deadline;
                break;
            case RoutineWait::SecondsRealtime:
                ready = !endOfFrame && task->waitFrame < frame && Time::realtimeTicks() >= task->deadline;
                break;
            case RoutineWait::Until:
                if (!endOfFrame) {
                    try {
                        // An empty condition counts as met. One that throws ends its routine, and
                        // the rest of the pass goes on.
                        ready = !task->until || task->until();
                    } catch (...) {
                        Log::Exception("Routine wait condition failed");
                        StopTask(*task);
                        continue;
                    }
                }
                break;
            case RoutineWait::EndOfFrame:
                // A wait from an earlier frame is ready; one from this frame is ready only if
                // waitedAtEndOfFrame is unset, which keeps a routine that waits again in this pass
                // from repeating within the frame.
                ready = endOfFrame && (task->waitFrame < frame || !task->waitedAtEndOfFrame);
                break;
        }
        if (ready) ResumeTask(*task);
    }
    --routinesIterating_;
    // A routine may cause a nested pass, so tasks are erased by the outermost one alone; erasing
    // earlier would shift the indices it is using.
    if (routinesIterating_ == 0) {
        std::erase_if(routines_, [](const std::unique_ptr<RoutineTask>& task) { return !task || (task->stopped && !task->running && !task->root); });
    }
}

}  // namespace engine
