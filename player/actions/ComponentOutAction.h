#pragma once

#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// An exit port of a component: reaching it completes the component that holds it.
class ComponentOutAction : public BaseAction {
public:
    // Besides the base entry points: "Complete" completes the parent without firing "Start".
    void InvokeMethod(std::string_view name) override;
    void Start() override;
};

}  // namespace ViziVuzuza::Actions
