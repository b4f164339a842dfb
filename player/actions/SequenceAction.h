#pragma once

#include <cstddef>

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// What a run-time copy of a sequence takes over from its original: a copy of a looping
// sequence must loop as well.
struct SequenceActionSettings {
    bool loop = false;
};

// Steps through its relations one per Start, in record order and whatever their exit points: each
// Start fires "Start" and then calls the next step's entry point directly. Without "loop" it stops
// after the last step (further starts only fire "Start"); with it, it begins again at the first.
class SequenceAction : public BaseAction, public SequenceActionSettings {
public:
    size_t index = 0;  // the next step

    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void Start() override;
    void ResetAction() override;
};

}  // namespace ViziVuzuza::Actions
