#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class Behaviour;
class Entity;
class Level;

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
// Everything runs on the main thread. Event subscriptions survive Reset (libraries subscribe once);
// libraries that keep world state subscribe to onReset to drop it.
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
    friend class Level;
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
    template <class F>
    void ForEachLive(F&& f);

    std::vector<Behaviour*> live_;
    size_t liveHoles_ = 0;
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

    std::vector<std::unique_ptr<Level>> levels_;
    Level* activeLevel_ = nullptr;
    Level* buildingLevel_ = nullptr;
    Level* persistentLevel_ = nullptr;
};

}  // namespace engine
