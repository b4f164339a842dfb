#pragma once

#include <cstdint>
#include <string>

#include "engine/math/Vector3.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// What a run-time copy of a condition takes over from its original.
struct ConditionActionSettings {
    static constexpr float MinRadius = 0.1f;

    int32_t intValue = 0;
    float floatValue = 0.0f;
    int32_t counterId = -1;
    float radius = MinRadius;
    std::string property;
    engine::Vector3 vectorValue;
    int32_t object2id = -1;
};

// Tests a counter's value or a property of its target node against the record's value and
// leaves through "Equal" or "Not_Equal", then "Less" or "Greater" where they apply.
class ConditionAction : public BaseAction, public ConditionActionSettings {
public:
    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void Start() override;

    void Compare(int32_t value);
    void Compare(float value);
    // Equal while the sum of the absolute component differences is within radius.
    void Compare(const engine::Vector3& value);
};

}  // namespace ViziVuzuza::Actions
