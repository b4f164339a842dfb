#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// What a run-time copy of a sender takes over from its original.
struct SenderActionSettings {
    std::shared_ptr<const std::vector<int32_t>> dispatchers;  // "dispatchers"; none: use dispatcher
    int32_t dispatcher = -1;
};

// Broadcasts: fires "Start", then asks each named dispatcher to dispatch ("Out" on the active ones).
class SenderAction : public BaseAction, public SenderActionSettings {
public:

    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void In() override;
    void Start() override { In(); }
};

}  // namespace ViziVuzuza::Actions
