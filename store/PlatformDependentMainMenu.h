#pragma once

#include "engine/core/Behaviour.h"

namespace ViziVuzuza {
class Player;
}

// The main menu's platform variant as scenes set it up; its start step does nothing.
class PlatformDependentMainMenu : public engine::Behaviour {
public:
    ViziVuzuza::Player* player = nullptr;
};
