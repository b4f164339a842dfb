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
    levels_.push_back(std::make_unique<Level>("Main"));
    activeLevel_ = levels_.back().get();
}

int Engine::liveBehaviourCount() const { return static_cast<int>(live_.size() - liveHoles_); }

void Engine::AddLive(Behaviour* b) {
    b->liveIndex_ = static_cast<int>(live_.size());
    live_.push_back(b);
    if (!b->started_ && b->startIndex_ < 0) {
        b->startIndex_ = static_cast<int>(starting_.size());
        starting_.push_back(b);
    }
}

void Engine::RemoveLive(Behaviour* b) {
    if (b->liveIndex_ < 0) return;
    live_[static_cast<size_t>(b->liveIndex_)] = nullptr;
    b->liveIndex_ = -1;
    ++liveHoles_;
}

void Engine::Compact() {
    if (iterating_ > 0 || liveHoles_ == 0) return;
    size_t out = 0;
    for (size_t i = 0; i < live_.size(); ++i) {
        Behaviour* b = live_[i];
        if (!b) continue;
        b->liveIndex_ = static_cast<int>(out);
        live_[out++] = b;
    }
    live_.resize(out);
    liveHoles_ = 0;
}

// Behaviours enabled while a pass runs join the list behind it and are first called next pass.
template <class F>
void Engine::ForEachLive(F&& f) {
    Compact();
    ++iterating_;
    size_t n = live_.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = live_[i];
        if (b && b->started_) f(b);
    }
    --iterating_;
}

void Engine::RunStarts() {
    ++iterating_;
    for (size_t i = 0; i < starting_.size(); ++i) {
        Behaviour* b = starting_[i];
        if (!b) continue;
        starting_[i] = nullptr;
        b->startIndex_ = -1;
        if (!b->live_ || b->started_) continue;
        b->started_ = true;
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
    if (step <= 0) return;
    while (fixedAccumulator_ >= step) {
        fixedAccumulator_ -= step;
        t.fixedTimeTicks += step;
        t.inFixedStep = true;
        ForEachLive([](Behaviour* b) {
            try {
                b->FixedUpdate();
            } catch (...) {
                LogCallbackFailure(b, "FixedUpdate");
            }
        });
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
    if (!std::isfinite(dt) || dt < 0.0f) dt = 0.0f;
    int64_t raw = Time::ToTicks(dt);
    int64_t clamped = std::min(raw, Time::ToTicks(t.maximumDeltaTime));
    int64_t scaled = static_cast<int64_t>(std::llround(static_cast<double>(clamped) * t.timeScale));
    ++t.frameCount;
    t.unscaledDeltaTicks = raw;
    t.deltaTicks = scaled;
    t.timeTicks += scaled;
    t.unscaledTimeTicks += raw;
    if (!t.realClock) t.realtimeTicks += raw;
    fixedAccumulator_ += scaled;

    FireGuarded(onPollEvents, "onPollEvents");
    FireGuarded(onBeginFrame, "onBeginFrame");
    RunStarts();
    RunFixed();
    RunStarts();
    ForEachLive([](Behaviour* b) {
        try {
            b->Update();
        } catch (...) {
            LogCallbackFailure(b, "Update");
        }
    });
    FireGuarded(onUpdate, "onUpdate");
    RunRoutines(false);
    ForEachLive([](Behaviour* b) {
        try {
            b->LateUpdate();
        } catch (...) {
            LogCallbackFailure(b, "LateUpdate");
        }
    });
    FireGuarded(onLateUpdate, "onLateUpdate");
    FireGuarded(onRender, "onRender");
    ++t.renderedFrameCount;
    t.inEndOfFrame = true;
    RunRoutines(true);
    FireGuarded(onEndOfFrame, "onEndOfFrame");
    t.inEndOfFrame = false;
    FlushDestroys();
    Compact();
    inFrame_ = false;
}

int Engine::Run(int maxFrames) {
    using Clock = std::chrono::steady_clock;
    TimeState::Get().realClock = true;
    int frames = 0;
    Clock::time_point last = Clock::now();
    while (!quitRequested_ && (maxFrames <= 0 || frames < maxFrames)) {
        Clock::time_point start = Clock::now();
        float dt = std::chrono::duration<float>(start - last).count();
        last = start;
        Step(dt);
        ++frames;
        if (targetFrameRate > 0) std::this_thread::sleep_until(start + std::chrono::nanoseconds(1000000000LL / targetFrameRate));
    }
    return frames;
}

void Engine::Pause(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    ForEachLive([paused](Behaviour* b) {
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
    quitRequested_ = true;
    ForEachLive([](Behaviour* b) {
        try {
            b->OnApplicationQuit();
        } catch (...) {
            LogCallbackFailure(b, "OnApplicationQuit");
        }
    });
    FireGuarded(onApplicationQuit, "onApplicationQuit");
}

void Engine::QueueDestroy(Object* object) { destroyQueue_.push_back(object->life()); }

void Engine::FlushDestroys() {
    // Destroys requested by OnDisable/OnDestroy during this flush are carried out in it too.
    for (size_t i = 0; i < destroyQueue_.size(); ++i) {
        std::shared_ptr<ObjectLife> life = destroyQueue_[i];
        if (life->object) Object::DestroyImmediate(life->object);
    }
    destroyQueue_.clear();
    for (size_t i = 0; i < levels_.size();) {
        Level* level = levels_[i].get();
        if (!level->unloading_) {
            ++i;
            continue;
        }
        level->DestroyAllNow();
        if (activeLevel_ == level) activeLevel_ = nullptr;
        if (persistentLevel_ == level) persistentLevel_ = nullptr;
        levels_.erase(levels_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!activeLevel_) {
        for (auto& level : levels_)
            if (level.get() != persistentLevel_) activeLevel_ = level.get();
        if (!activeLevel_) {
            levels_.push_back(std::make_unique<Level>("Main"));
            activeLevel_ = levels_.back().get();
        }
    }
}

void Engine::Reset() {
    if (inFrame_) {
        Log::Error("Engine::Reset called from inside a frame");
        return;
    }
    for (size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i]) StopTask(*routines_[i]);
    // Index loops: OnDestroy may create levels or routines while this runs.
    for (size_t i = 0; i < levels_.size(); ++i) levels_[i]->DestroyAllNow();
    for (size_t i = 0; i < routines_.size(); ++i)
        if (routines_[i]) StopTask(*routines_[i]);
    routines_.clear();
    routineHoles_ = 0;
    levels_.clear();
    persistentLevel_ = nullptr;
    buildingLevel_ = nullptr;
    destroyQueue_.clear();
    live_.clear();
    liveHoles_ = 0;
    starting_.clear();
    fixedAccumulator_ = 0;
    paused_ = false;
    quitRequested_ = false;
    targetFrameRate = -1;
    TimeState::Get().Reset();
    levels_.push_back(std::make_unique<Level>("Main"));
    activeLevel_ = levels_.back().get();
    FireGuarded(onReset, "onReset");
}

// ---- routines ----

int Engine::StartRoutine(Routine routine) { return StartRoutineFor(nullptr, std::move(routine)); }

int Engine::StartRoutineFor(void* owner, Routine routine) {
    if (!routine.valid() || routine.done()) {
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
    routines_.push_back(std::move(task));
    int id = raw->id;
    ResumeTask(*raw);
    return id;
}

void Engine::ResumeTask(RoutineTask& task) {
    task.wait = RoutineWait::None;
    task.until = nullptr;
    task.running = true;
    task.leaf.resume();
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
        task.owner = nullptr;
    }
    if (task.root) {
        Routine::Handle root = task.root;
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
    for (size_t i = 0; i < routines_.size(); ++i) {
        RoutineTask* task = routines_[i].get();
        if (!task || task->owner != owner || task->stopped) continue;
        if (task->running) {
            // Let it finish its current step; it no longer counts for the owner.
            task->stopped = true;
            --static_cast<Behaviour*>(owner)->routineCount_;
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
    size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineTask* task = routines_[i].get();
        if (!task || task->stopped || task->running || !task->root) continue;
        bool ready = false;
        switch (task->wait) {
            case RoutineWait::None:
                break;
            case RoutineWait::NextFrame:
                ready = !endOfFrame && task->waitFrame < frame;
                break;
            case RoutineWait::Seconds:
                ready = !endOfFrame && task->waitFrame < frame && t.timeTicks >= task->deadline;
                break;
            case RoutineWait::SecondsRealtime:
                ready = !endOfFrame && task->waitFrame < frame && Time::realtimeTicks() >= task->deadline;
                break;
            case RoutineWait::Until:
                if (!endOfFrame) {
                    try {
                        ready = !task->until || task->until();
                    } catch (...) {
                        Log::Exception("Routine wait condition failed");
                        StopTask(*task);
                        continue;
                    }
                }
                break;
            case RoutineWait::EndOfFrame:
                ready = endOfFrame && (task->waitFrame < frame || !task->waitedAtEndOfFrame);
                break;
        }
        if (ready) ResumeTask(*task);
    }
    --routinesIterating_;
    if (routinesIterating_ == 0) {
        std::erase_if(routines_, [](const std::unique_ptr<RoutineTask>& task) { return !task || (task->stopped && !task->running && !task->root); });
    }
}

}  // namespace engine
