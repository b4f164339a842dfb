#pragma once

#include <vector>

#include "engine/ui/UIBehaviour.h"

namespace engine {

class Toggle;

// Keeps at most one of its toggles on (exactly one unless switching off is allowed).
class ToggleGroup : public UIBehaviour {
public:
    ~ToggleGroup() override;
    bool allowSwitchOff = false;

    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    // Switches the others off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool sendCallback = true);
    const std::vector<Toggle*>& toggles() const { return toggles_; }
    // Copies carry the setting; the copied toggles join the copy as they are enabled.
    std::unique_ptr<Behaviour> Clone() const override {
        auto copy = std::make_unique<ToggleGroup>();
        copy->SetEnabled(enabled());
        copy->allowSwitchOff = allowSwitchOff;
        return copy;
    }

private:
    std::vector<Toggle*> toggles_;
};

}  // namespace engine
