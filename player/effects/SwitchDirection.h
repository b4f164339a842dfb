#pragma once

#include <cstdint>

namespace ViziVuzuza {

// Which way a scene switch goes: Backward when the target stands before the current scene in
// the book (and when a scene is unloaded), Forward otherwise. The scene switch names it as its own
// Direction.
enum class SwitchDirection : int32_t { Forward = 0, Backward = 1 };

}  // namespace ViziVuzuza
