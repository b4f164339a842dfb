#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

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
//   FixedUpdate  per fixed step; Update, LateUpdate per frame; only while enabled and active, and
//                only for classes that override them (see the private defaults below)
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

    // Behaviours are packed together in the BehaviourPool, so the frame loop's walk over them
    // stays in a few blocks of memory.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    static void* operator new(std::size_t size, std::align_val_t align) { return ::operator new(size, align); }
    static void operator delete(void* p, std::size_t, std::align_val_t align) noexcept { ::operator delete(p, align); }

    Entity* entity() const { return entity_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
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

    // The per-frame hooks. Override them (with any access) to be called; the frame loop calls only
    // behaviours that do. How it knows: the engine's defaults are private, so no override can call
    // them, and a default that runs at all proves the behaviour's class has no override of that
    // hook. The first call of a default takes the behaviour off that hook's list for good (for
    // every later enable too); its other hooks are unaffected.
    virtual void Update() { engineHooks_ &= static_cast<uint8_t>(~EngineHookBit(EngineList::Update)); }
    virtual void LateUpdate() { engineHooks_ &= static_cast<uint8_t>(~EngineHookBit(EngineList::LateUpdate)); }
    virtual void FixedUpdate() { engineHooks_ &= static_cast<uint8_t>(~EngineHookBit(EngineList::FixedUpdate)); }

    // The engine's lists: every live behaviour, then one list per frame hook. engineHooks_ has the
    // bit of each hook this behaviour may override (all until a default ran); engineListIndex_ is
    // its place in each list (-1 when not listed).
    enum class EngineList : int { Live, FixedUpdate, Update, LateUpdate, Count };
    static constexpr uint8_t EngineHookBit(EngineList list) { return static_cast<uint8_t>(1u << static_cast<int>(list)); }
    uint8_t engineHooks_ = EngineHookBit(EngineList::FixedUpdate) | EngineHookBit(EngineList::Update) |
                           EngineHookBit(EngineList::LateUpdate);
    int engineListIndex_[static_cast<int>(EngineList::Count)] = {-1, -1, -1, -1};

    void RequestDestroy(bool immediate) override;
    // Brings the callbacks in line with the enabled flag and the entity's activity.
    void Refresh();

    Entity* entity_ = nullptr;
    bool enabled_ = true;
    bool awakened_ = false;
    bool started_ = false;
    bool live_ = false;           // OnEnable ran and OnDisable has not: in the engine's lists
    bool destroying_ = false;
    bool destroyQueued_ = false;
    int startIndex_ = -1;
    int routineCount_ = 0;
};

}  // namespace engine
