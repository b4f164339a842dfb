#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;
class Entity;

// The frame loop. One frame, in this order:
//   onPollEvents          the window pumps its events into Input
//   onBeginFrame          Input applies what arrived
//   Start                 of behaviours enabled since the last frame
//   FixedUpdate           zero or more fixed steps, as scaled time allows
//   Update, onUpdate
//   routines              waiting for NextFrame, Seconds, SecondsRealtime, Until
//   LateUpdate, onLateUpdate
//   onRender
//   end-of-frame routines, onEndOfFrame
//   deferred destroys
// FixedUpdate, Update and LateUpdate reach only behaviours whose class overrides them, in the order
// the behaviours were enabled (see Behaviour). Everything runs on the main thread. Event
// subscriptions survive Reset (libraries subscribe once); libraries that keep world state
// subscribe to onReset to drop it.
class Engine {
public:
    static Engine& Instance();

    // One frame with a stepped clock: dt seconds pass, in whole ticks, without sleeping.
    void Step(float dt);
    // Frames with the real clock at targetFrameRate (or as fast as it goes when <= 0) until Quit, or
    // for maxFrames frames when that is positive. Returns the number of frames run.
    int Run(int maxFrames = 0);
    bool inFrame() const { return inFrame_; }

    // Sends OnApplicationPause to every enabled behaviour and fires onApplicationPause (once per change).
    void Pause(bool paused);
    bool paused() const { return paused_; }
    // Sends OnApplicationQuit to every enabled behaviour, fires onApplicationQuit; Run stops after
    // the current frame.
    void Quit();
    bool quitRequested() const { return quitRequested_; }

    // Destroys every entity and level, stops every routine, restarts the clock at frame 0 with time
    // scale 1 and a fresh active level, then fires onReset. For tests and for restarting the app.
    void Reset();

    // Routines owned by no behaviour (they end on Reset or StopRoutine).
    int StartRoutine(Routine routine);
    void StopRoutine(int id);
    int routineCount() const;

    // Runs the deferred destroys now (normally at the end of a frame).
    void FlushDestroys();

    int targetFrameRate = -1;

    Event<> onPollEvents;
    Event<> onBeginFrame;
    Event<> onUpdate;
    Event<> onLateUpdate;
    Event<> onRender;
    Event<> onEndOfFrame;
    Event<> onReset;
    Event<bool> onApplicationPause;
    Event<> onApplicationQuit;

    // Behaviours currently enabled and active, in the order they were enabled.
    int liveBehaviourCount() const;

private:
    friend class Behaviour;
    friend class Entity;
    Engine();

    void AddLive(Behaviour* b);
    void RemoveLive(Behaviour* b);
    void Compact();
    void RunStarts();
    void RunFixed();
    void RunRoutines(bool endOfFrame);
    void QueueDestroy(Object* object);
    int StartRoutineFor(void* owner, Routine routine);
    void StopRoutinesOf(void* owner);
    void StopTask(RoutineTask& task);
    void ResumeTask(RoutineTask& task);
    // Calls f on every started behaviour of one list; see Behaviour for the lists.
    template <class F>
    void ForEachIn(int list, F&& f);
    // One frame hook over its list; behaviours whose default ran leave the list.
    template <class F>
    void RunHook(int list, const char* name, F&& call);

    // A list of behaviours in enable order; removal leaves a hole until the next compaction. Each
    // entry carries whether its behaviour has started, so a pass reads a behaviour only to call it.
    struct ListEntry {
        Behaviour* behaviour;
        bool started;
    };
    struct BehaviourList {
        std::vector<ListEntry> items;
        size_t holes = 0;
    };
    void Unlist(Behaviour* b, int list);
    void MarkStarted(Behaviour* b);
    static constexpr int kListCount = 4;
    BehaviourList lists_[kListCount];  // indexed by Behaviour::EngineList
    std::vector<Behaviour*> starting_;
    int iterating_ = 0;
    std::vector<std::shared_ptr<ObjectLife>> destroyQueue_;
    std::vector<std::unique_ptr<RoutineTask>> routines_;
    size_t routineHoles_ = 0;
    int routinesIterating_ = 0;
    int nextRoutineId_ = 1;
    int64_t fixedAccumulator_ = 0;
    bool inFrame_ = false;
    bool paused_ = false;
    bool quitRequested_ = false;
};

}  // namespace engine
