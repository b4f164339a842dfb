/*
 * Gives each object its id and a life record shared with its handles. Destruction clears the
 * record, which outlives the object for as long as a handle holds it.
 */
#include "engine/core/Object.h"

#include <atomic>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::atomic<int32_t> nextInstanceId{1};

}  // namespace

Object::Object() : instanceId_(nextInstanceId.fetch_add(1)), life_(std::make_shared<ObjectLife>()) {
    life_->object = this;
}

// Copying nothing is deliberate: with a shared record, destroying the copy would make handles to
// the original read null.
Object::Object(const Object&) : Object() {}

Object::~Object() { life_->object = nullptr; }

void Object::Destroy(Object* object) {
    if (object) object->RequestDestroy(false);
}

void Object::DestroyImmediate(Object* object) {
    if (object) object->RequestDestroy(true);
}

void Object::RequestDestroy(bool) { Log::Error("This kind of object cannot be destroyed on its own"); }

}  // namespace engine
