#pragma once

#include <memory>

#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Completes "time" seconds after each Start. The wait is a delay tween carrying the scene's
// action tag, so it holds while a popup covers the page and ends when the page is left.
class TimerAction : public BaseAction {
public:
    ~TimerAction() override;

    std::shared_ptr<Tween::Base> tween;  // the running delay

    void StopPlaying() override;
    void Start() override;
};

}  // namespace ViziVuzuza::Actions
