#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "foundation/data/Value.h"
#include "foundation/tween/TweenEase.h"

namespace ViziVuzuza::Actions {

// The ease of transform, camera and glow records: "ease_type" gives the phase ("easeIn",
// "easeOut", "easeInOut" or "easeNone") and "ease_function" the curve family ("Power0" to
// "Power4", "Sine", "Expo", "Circ", "Bounce"). "easeNone" or "Power0" is linear whatever the other
// key says. Names compare exactly.
class EaseTable {
public:
    // The ease the two names select; none when they select nothing in the table.
    static std::optional<TweenEaseType> Lookup(std::string_view easeType, std::string_view easeFunction);
    // The record's ease. Without either key it is linear. A pair the table does not know is also
    // linear, with one warning naming the action and the two names; the record's other keys are
    // read as usual.
    static TweenEaseType Read(const Hashtable& data, int32_t actionId);
};

}  // namespace ViziVuzuza::Actions
