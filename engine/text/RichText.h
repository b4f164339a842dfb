#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color32.h"
#include "engine/text/Font.h"

namespace engine {

// Markup of rich text: <color=#rrggbb>, <color=#rrggbbaa>, <color=name>, <b>, <i>, <size=n> and
// their closing tags. Anything that is not a well-formed tag, or a closing tag with nothing open,
// stays in the text as written.
class RichText {
public:
    struct Run {
        uint32_t begin = 0;  // byte range in the plain text
        uint32_t end = 0;
        bool hasColor = false;
        Color32 color{255, 255, 255, 255};
        bool bold = false;
        bool italic = false;
        int size = 0;  // 0: the text's own size
    };

    // Writes the text without its tags to `plain` and the attribute runs that cover it to `runs`
    // (consecutive, non-empty, in order).
    static void Parse(std::string_view markup, std::string& plain, std::vector<Run>& runs);
    // Colour names and hex forms accepted by <color=...>.
    static bool ParseColor(std::string_view value, Color32& color);
};

}  // namespace engine
