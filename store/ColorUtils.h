#pragma once

#include <string>
#include <string_view>

#include "engine/math/Color.h"
#include "engine/math/Color32.h"

// Colours as six hexadecimal digits, red, green and blue ("FF8000").
class ColorUtils {
public:
    // Upper-case digits; alpha is not written.
    static std::string ColorToHex(const engine::Color32& color);
    // The first six characters as red, green and blue (either case), alpha 1; whatever follows is
    // not read. Text without six hexadecimal digits first gives opaque black, with a log line.
    static engine::Color HexToColor(std::string_view hex);
};
