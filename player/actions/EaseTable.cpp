/*
 * Turns the two ease names of an action record into one tween curve. Read takes the names from the
 * record and hands them to Lookup, which searches a constant table; a miss becomes linear in Read,
 * so its callers get a usable curve whatever the record says. No state is kept between calls.
 */
#include "player/actions/EaseTable.h"

#include <array>
#include <string>

#include "engine/core/Log.h"
#include "foundation/data/HashtableExtensions.h"

namespace ViziVuzuza::Actions {

namespace {

struct Family {
    std::string_view function;
    TweenEaseType in, out, inOut;
};

// The number in a "Power" name is one below the exponent of its curve: "Power1" is quadratic,
// "Power4" quintic. "Power0" has no row, as Lookup answers it before the search.
constexpr std::array kFamilies{
    Family{"Power1", TweenEaseType::easeInQuad, TweenEaseType::easeOutQuad, TweenEaseType::easeInOutQuad},
    Family{"Power2", TweenEaseType::easeInCubic, TweenEaseType::easeOutCubic, TweenEaseType::easeInOutCubic},
    Family{"Power3", TweenEaseType::easeInQuart, TweenEaseType::easeOutQuart, TweenEaseType::easeInOutQuart},
    Family{"Power4", TweenEaseType::easeInQuint, TweenEaseType::easeOutQuint, TweenEaseType::easeInOutQuint},
    Family{"Sine", TweenEaseType::easeInSine, TweenEaseType::easeOutSine, TweenEaseType::easeInOutSine},
    Family{"Expo", TweenEaseType::easeInExpo, TweenEaseType::easeOutExpo, TweenEaseType::easeInOutExpo},
    Family{"Circ", TweenEaseType::easeInCirc, TweenEaseType::easeOutCirc, TweenEaseType::easeInOutCirc},
    Family{"Bounce", TweenEaseType::easeInBounce, TweenEaseType::easeOutBounce, TweenEaseType::easeInOutBounce},
};

}  // namespace

std::optional<TweenEaseType> EaseTable::Lookup(std::string_view easeType, std::string_view easeFunction) {
    // Tested before the table, so "easeNone" is accepted even with a function name that has no
    // row.
    if (easeType == "easeNone" || easeFunction == "Power0") return TweenEaseType::linear;
    for (const Family& family : kFamilies) {
        if (family.function != easeFunction) continue;
        if (easeType == "easeIn") return family.in;
        if (easeType == "easeOut") return family.out;
        if (easeType == "easeInOut") return family.inOut;
        // Each function name has one row, so no later family could match an unknown phase.
        return std::nullopt;
    }
    return std::nullopt;
}

TweenEaseType EaseTable::Read(const Hashtable& data, int32_t actionId) {
    const Value* typeValue = data.Get("ease_type");
    const Value* functionValue = data.Get("ease_function");
    // Only a record with neither key skips Lookup; "ease_type" "easeNone" alone still goes through
    // it and gives linear without a warning.
    if (!typeValue && !functionValue) return TweenEaseType::linear;
    const std::string type = HashtableExtensions::GetString(data, "ease_type");
    const std::string function = HashtableExtensions::GetString(data, "ease_function");
    if (std::optional<TweenEaseType> ease = Lookup(type, function)) return *ease;
    engine::Log::Warning("Action " + std::to_string(actionId) + ": ease \"" + type + "\" with \"" + function +
                         "\" is not one the player knows (\"easeIn\", \"easeOut\" or \"easeInOut\" with \"Power1\" to "
                         "\"Power4\", \"Sine\", \"Expo\", \"Circ\" or \"Bounce\"); it moves linearly");
    return TweenEaseType::linear;
}

}  // namespace ViziVuzuza::Actions
