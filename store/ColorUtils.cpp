/*
 * Converts between colours and hexadecimal text one channel at a time.
 */
#include "store/ColorUtils.h"

#include <charconv>

#include "engine/core/Log.h"

std::string ColorUtils::ColorToHex(const engine::Color32& color) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (uint8_t channel : {color.r, color.g, color.b}) {
        // The high four bits come first: 128 is 8 and 0, giving "80".
        out += kDigits[channel >> 4];
        out += kDigits[channel & 0xF];
    }
    return out;
}

engine::Color ColorUtils::HexToColor(std::string_view hex) {
    uint8_t channels[3] = {};
    for (int i = 0; i < 3; ++i) {
        // Clamping the start keeps substr from throwing on short text; the short pair is then
        // rejected below.
        const std::string_view pair = hex.substr(std::min(hex.size(), size_t(i) * 2), 2);
        auto [ptr, ec] = std::from_chars(pair.data(), pair.data() + pair.size(), channels[i], 16);
        // The end pointer check catches "1G", where parsing stops after one digit without an
        // error.
        if (pair.size() != 2 || ec != std::errc() || ptr != pair.data() + 2) {
            engine::Log::Warning("The colour \"" + std::string(hex) +
                                 "\" is not six hexadecimal digits (such as FF8000); black is used.");
            return {0, 0, 0, 1};
        }
    }
    return {channels[0] / 255.0f, channels[1] / 255.0f, channels[2] / 255.0f, 1.0f};
}
