/*
 * Turns a record into comparison settings, then on each start reads one live value and fires
 * relations by the outcome. A counter id of 0 or more decides the source before anything else;
 * otherwise the property name picks a value from the target node. The value's type selects the
 * Compare overload, and with it the setting it is measured against: intValue, floatValue or
 * vectorValue.
 */
#include "player/actions/ConditionAction.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "foundation/data/HashtableExtensions.h"
#include "engine/core/Transform.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/actions/CounterAction.h"
#include "player/components/FrameAnimationComponent.h"
#include "player/components/MeshComponent.h"

namespace ViziVuzuza::Actions {

namespace {

// An integer, or a floating-point number truncated toward zero; anything else gives the default.
int32_t ReadInt(const Hashtable& data, std::string_view key, int32_t defaultValue) {
    TableError error;
    const int32_t value = HashtableExtensions::GetInt(data, key, defaultValue, error);
    return error ? defaultValue : value;
}

}  // namespace

void ConditionAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    property = HashtableExtensions::GetString(data, "property", "");
    intValue = ReadInt(data, "int_value", 0);
    floatValue = HashtableExtensions::GetFloat(data, "float_value", 0.0f);
    const DataVector3 v = HashtableExtensions::Get<DataVector3>(data, "vector_value", DataVector3{});
    vectorValue = engine::Vector3(v.x, v.y, v.z);
    // The floor keeps vector tests from demanding exact float equality: a record's 0.02 becomes
    // 0.1.
    radius = std::max(HashtableExtensions::GetFloat(data, "radius", MinRadius), MinRadius);
    counterId = ReadInt(data, "counter", -1);
    object2id = ReadInt(data, "object2", -1);
    // Records carry rotations in radians and positions with z pointing the other way.
    if (property == "rotation") {
        // For example, a recorded 1.5707964 becomes 90 here, so Start can compare in degrees.
        constexpr float toDegrees = 180.0f / 3.1415927f;
        vectorValue = engine::Vector3(vectorValue.x * toDegrees, vectorValue.y * toDegrees, vectorValue.z * toDegrees);
    } else if (property == "position") {
        vectorValue.z = -vectorValue.z;
    }
}

void ConditionAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    // Copies only the settings part; an action of another type leaves these settings as they were.
    if (const auto* source = dynamic_cast<const ConditionAction*>(&action))
        static_cast<ConditionActionSettings&>(*this) = *source;
}

void ConditionAction::Start() {
    Scope scope;
    BaseAction::Start();
    if (destroyed()) return;
    // A counter id shuts out the property test even when no such counter is found, in which case
    // no comparison relation fires.
    if (counterId >= 0) {
        if (auto* counter = dynamic_cast<CounterAction*>(project ? project->references.GetAction(counterId) : nullptr))
            Compare(counter->Value());
        return;
    }
    Node* node = targetNode.get();
    if (!node) return;
    const engine::Transform& t = node->transform();
    const std::string& p = property;
    if (p == "localPositionX") {
        Compare(t.localPosition().x);
    } else if (p == "localPositionY") {
        Compare(t.localPosition().y);
    } else if (p == "localPositionZ") {
        Compare(t.localPosition().z);
    } else if (p == "worldPositionX") {
        Compare(t.position().x);
    } else if (p == "worldPositionY") {
        Compare(t.position().y);
    } else if (p == "worldPositionZ") {
        Compare(t.position().z);
    } else if (p == "distance") {
        BaseBehaviour* other = project ? project->references.GetBehaviour(object2id) : nullptr;
        // Measured between world positions, so differing parents do not matter; without a second
        // object nothing is compared.
        if (other) Compare(engine::Vector3::Distance(other->transform().position(), t.position()));
    } else if (p == "currentFrame") {
        // Books count frames from 1.
        if (node->frameAnimationComponent) Compare(static_cast<int32_t>(node->frameAnimationComponent->currentFrame + 1));
    } else if (p == "visible") {
        // A node without a mesh counts as hidden and leaves through "Not_Equal".
        const bool shown = node->meshComponent && node->meshComponent->VisibleInHierarchy();
        InvokeRelations(shown ? "Equal" : "Not_Equal");
    } else if (p == "rotation") {
        const engine::Vector3& r = node->localRotation();
        // The signs of x and y are turned to match the record: a local rotation of (10, 20, 30)
        // equals a recorded (-10, -20, 30) in degrees.
        Compare(engine::Vector3(-r.x, -r.y, r.z));
    } else if (p == "position") {
        Compare(t.localPosition());
    } else if (p == "scale") {
        // With z zeroed on both sides depth cannot add to the difference: a scale of (2, 1, 5)
        // equals a recorded (2, 1, 1).
        vectorValue.z = 0.0f;
        const engine::Vector3& s = t.localScale();
        Compare(engine::Vector3(s.x, s.y, 0.0f));
    } else {
        engine::Log::Error("Unknown condition property: " + p);
    }
}

// For example, 3 against an intValue of 5 fires "Not_Equal" and then "Less", while 5 fires "Equal"
// alone.
void ConditionAction::Compare(int32_t value) {
    Scope scope;
    InvokeRelations(value == intValue ? "Equal" : "Not_Equal");
    if (value < intValue)
        InvokeRelations("Less");
    else if (value > intValue)
        InvokeRelations("Greater");
}

// Equality is exact and radius plays no part; a NaN fires "Not_Equal" alone, since neither
// ordering test holds.
void ConditionAction::Compare(float value) {
    Scope scope;
    InvokeRelations(value != floatValue ? "Not_Equal" : "Equal");
    if (value < floatValue)
        InvokeRelations("Less");
    else if (value > floatValue)
        InvokeRelations("Greater");
}

// The differences add up: with radius 0.1, being off by 0.06 in both x and y gives 0.12 and
// "Not_Equal". Vectors have no order, so "Less" and "Greater" never fire here.
void ConditionAction::Compare(const engine::Vector3& value) {
    const float difference = std::fabs(value.x - vectorValue.x) + std::fabs(value.y - vectorValue.y) +
                             std::fabs(value.z - vectorValue.z);
    InvokeRelations(difference <= radius ? "Equal" : "Not_Equal");
}

}  // namespace ViziVuzuza::Actions
