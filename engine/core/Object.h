#pragma once

#include <cstdint>
#include <memory>

namespace engine {

class Object;

// Shared between an object and every Handle to it; cleared when the object goes away.
struct ObjectLife {
    Object* object = nullptr;
};

// Base of everything that lives in the world. Ids are unique for the life of the process.
class Object {
public:
    Object();
    // A copy is a new object: fresh id, no handles.
    Object(const Object& other);
    Object& operator=(const Object&) { return *this; }
    virtual ~Object();

    int32_t GetInstanceID() const { return instanceId_; }
    const std::shared_ptr<ObjectLife>& life() const { return life_; }

    // Entities and behaviours go at the end of the frame (after rendering); DestroyImmediate at once.
    // Null and already destroyed objects are ignored.
    static void Destroy(Object* object);
    static void DestroyImmediate(Object* object);

protected:
    // What Destroy means for this kind of object; the default refuses.
    virtual void RequestDestroy(bool immediate);

private:
    int32_t instanceId_;
    std::shared_ptr<ObjectLife> life_;
};

}  // namespace engine
