/*
 * Sets the engine's sleep timeout once, when the behaviour awakes.
 */
#include "store/shell/ScreenSleepBlocker.h"

#include "engine/input/Screen.h"

void ScreenSleepBlocker::Awake() { engine::Screen::SetSleepTimeout(-1); }
