#pragma once

#include "engine/core/Behaviour.h"

// Marks an object scenes hide on iOS; PlatformDependentObjects does the hiding, so this does
// nothing by itself.
class HideAtIOS : public engine::Behaviour {};
