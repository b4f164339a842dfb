#pragma once

#include "engine/core/Behaviour.h"

// Keeps the screen awake while a book is read: a child turning pages slowly must not see it go dark.
class ScreenSleepBlocker : public engine::Behaviour {
public:
    void Awake() override;
};
