#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace engine {

class CloneMap;
class Entity;
class Transform;

// Logic attached to an entity. The engine calls, in this order over a life:
//   Awake        once, when the entity is first active in the hierarchy (at once if it already is)
//   OnEnable     each time it becomes enabled while the entity is active in the hierarchy
//   Start        once, before its first Update (at the start of the next frame)
//   FixedUpdate  per fixed step; Update, LateUpdate per frame; only while enabled and active
//   OnDisable    each time it stops being enabled-and-active (also before OnDestroy)
//   OnDestroy    once, when destroyed, if Awake ran
// A constructor cannot reach entity() yet; use Awake.
class Behaviour : public Object {
public:
    Behaviour() = default;
    // Copies carry the enabled flag only; the engine attaches them elsewhere.
    Behaviour(const Behaviour& other);
    Behaviour& operator=(const Behaviour&) = delete;
    ~Behaviour() override;

    Entity* entity() const { return entity_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

    // Copy for Entity::Clone; nullptr (the default) means this behaviour is left out of clones.
    virtual std::unique_ptr<Behaviour> Clone() const { return nullptr; }
    // After a whole tree was cloned: point references at the cloned peers (map.Map(ptr)).
    virtual void RemapReferences(const CloneMap& /*map*/) {}

    // Runs the routine at once up to its first wait; it then resumes from the frame loop. It ends
    // when it returns, is stopped, the behaviour is destroyed or its entity leaves the active
    // hierarchy. Refused (returns 0) while the entity is inactive. Returns an id for StopRoutine.
    int StartRoutine(Routine routine);
    void StopRoutine(int id);
    void StopAllRoutines();

private:
    friend class Engine;
    friend class Entity;
    void RequestDestroy(bool immediate) override;
    // Brings the callbacks in line with the enabled flag and the entity's activity.
    void Refresh();

    Entity* entity_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool live_ = false;           // OnEnable ran and OnDisable has not: in the engine's update list
    bool destroying_ = false;
    bool destroyQueued_ = false;
    int liveIndex_ = -1;
    int startIndex_ = -1;
    int routineCount_ = 0;
};

}  // namespace engine
