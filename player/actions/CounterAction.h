#pragma once

#include <cstdint>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Counts its starts (up, or down through "Decrement") and completes on every change; conditions
// read the count. It has no limit of its own.
class CounterAction : public BaseAction {
public:
    int32_t value = 0;
    int32_t Value() const { return value; }

    // Besides the base entry points: "Reset" (back to 0, fires "Reset") and "Decrement".
    void InvokeMethod(std::string_view name) override;
    void Start() override;
    void ResetAction() override;
};

}  // namespace ViziVuzuza::Actions
