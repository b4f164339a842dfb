#pragma once

namespace engine {

class Collider;

// Behaviours that want to hear of trigger contacts implement this. Both sides of a contact are told,
// on the entity of each collider and on the entity of its rigid body when that is another one.
class ITriggerListener {
public:
    virtual ~ITriggerListener() = default;
    virtual void OnTriggerEnter(Collider& other) = 0;
    virtual void OnTriggerExit(Collider& other) = 0;
};

}  // namespace engine
