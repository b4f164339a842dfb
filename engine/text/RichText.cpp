/*
 * Splits marked-up text into plain text and a list of attribute runs over its bytes. Parse scans
 * for tags once from left to right, keeping the attributes in force in a State, and copies the
 * text between two accepted tags with the state that held before the second one. Colour values go
 * through ParseColor, and a value it refuses makes the whole tag ordinary text.
 */
#include "engine/text/RichText.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {

struct NamedColor {
    const char* name;
    uint8_t r, g, b, a;
};

constexpr NamedColor kNamedColors[] = {
    {"aqua", 0, 255, 255, 255},     {"black", 0, 0, 0, 255},         {"blue", 0, 0, 255, 255},
    {"brown", 165, 42, 42, 255},    {"cyan", 0, 255, 255, 255},      {"darkblue", 0, 0, 160, 255},
    {"fuchsia", 255, 0, 255, 255},  {"green", 0, 128, 0, 255},       {"grey", 128, 128, 128, 255},
    {"gray", 128, 128, 128, 255},   {"lightblue", 173, 216, 230, 255}, {"lime", 0, 255, 0, 255},
    {"magenta", 255, 0, 255, 255},  {"maroon", 128, 0, 0, 255},      {"navy", 0, 0, 128, 255},
    {"olive", 128, 128, 0, 255},    {"orange", 255, 165, 0, 255},    {"purple", 128, 0, 128, 255},
    {"red", 255, 0, 0, 255},        {"silver", 192, 192, 192, 255},  {"teal", 0, 128, 128, 255},
    {"white", 255, 255, 255, 255},  {"yellow", 255, 255, 0, 255},
};

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        // std::tolower is undefined for negative values, which a plain char can hold for bytes
        // above 127, hence the casts.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::string_view StripQuotes(std::string_view v) {
    if (v.size() >= 2 && ((v.front() == '"' && v.back() == '"') || (v.front() == '\'' && v.back() == '\''))) {
        return v.substr(1, v.size() - 2);
    }
    return v;
}

// Attributes in force at one point of the markup. Bold and italic are nesting depths, so in
// <b><b>x</b>y</b> the y is still bold. Colour and size are replaced rather than counted, and
// Parse keeps their earlier values on stacks.
struct State {
    bool hasColor = false;
    Color32 color{255, 255, 255, 255};
    int bold = 0;
    int italic = 0;
    int size = 0;
};

}  // namespace

// Returns false and leaves `color` untouched when the value is not understood. Quotes are stripped
// first, then a leading # selects hex with exactly 6 or 8 digits; without an alpha pair alpha
// stays 255. For #ff8000 the pairs give 15*16+15 = 255, 8*16+0 = 128 and 0.
bool RichText::ParseColor(std::string_view value, Color32& color) {
    value = StripQuotes(value);
    if (!value.empty() && value[0] == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        uint8_t bytes[4] = {0, 0, 0, 255};
        for (size_t i = 0; i < hex.size(); i += 2) {
            const int hi = HexDigit(hex[i]);
            const int lo = HexDigit(hex[i + 1]);
            if (hi < 0 || lo < 0) return false;
            bytes[i / 2] = static_cast<uint8_t>(hi * 16 + lo);
        }
        color = Color32(bytes[0], bytes[1], bytes[2], bytes[3]);
        return true;
    }
    for (const NamedColor& c : kNamedColors) {
        if (EqualsIgnoreCase(value, c.name)) {
            color = Color32(c.r, c.g, c.b, c.a);
            return true;
        }
    }
    return false;
}

// For a<b>c</b>d the plain text is acd, with runs [0,1) normal, [1,2) bold and [2,3) normal. A tag
// left open applies up to the end of the text.
void RichText::Parse(std::string_view markup, std::string& plain, std::vector<Run>& runs) {
    plain.clear();
    runs.clear();
    std::vector<State> colorStack;
    std::vector<int> sizeStack;
    State state;

    // Appends text under the current state. It extends the last run when the attributes match, so
    // a<b></b>c yields one run [0,2), and empty text adds no run. Colours are compared only when
    // one is set.
    auto emit = [&](std::string_view text) {
        if (text.empty()) return;
        const auto begin = static_cast<uint32_t>(plain.size());
        plain.append(text);
        const auto end = static_cast<uint32_t>(plain.size());
        const bool bold = state.bold > 0;
        const bool italic = state.italic > 0;
        if (!runs.empty()) {
            Run& last = runs.back();
            const bool sameColor = last.hasColor == state.hasColor &&
                                   (!state.hasColor || (last.color.r == state.color.r && last.color.g == state.color.g &&
                                                        last.color.b == state.color.b && last.color.a == state.color.a));
            if (last.end == begin && sameColor && last.bold == bold && last.italic == italic &&
                last.size == state.size) {
                last.end = end;
                return;
            }
        }
        Run run;
        run.begin = begin;
        run.end = end;
        run.hasColor = state.hasColor;
        run.color = state.color;
        run.bold = bold;
        run.italic = italic;
        run.size = state.size;
        runs.push_back(run);
    };

    size_t i = 0;
    size_t textStart = 0;
    while (i < markup.size()) {
        if (markup[i] != '<') {
            ++i;
            continue;
        }
        const size_t close = markup.find('>', i + 1);
        // No later '>' exists, so no further tag can be complete and the rest is copied as text.
        if (close == std::string_view::npos) break;
        const std::string_view tag = markup.substr(i + 1, close - i - 1);
        // A '<' inside the tag body means this '<' was plain text.
        if (tag.find('<') != std::string_view::npos) {
            ++i;
            continue;
        }
        bool handled = false;
        // Changes go to a copy, because the text before this tag must still be emitted with the
        // old state.
        State next = state;
        if (EqualsIgnoreCase(tag, "b")) {
            ++next.bold;
            handled = true;
        } else if (EqualsIgnoreCase(tag, "/b")) {
            if (state.bold > 0) {
                --next.bold;
                handled = true;
            }
        } else if (EqualsIgnoreCase(tag, "i")) {
            ++next.italic;
            handled = true;
        } else if (EqualsIgnoreCase(tag, "/i")) {
            if (state.italic > 0) {
                --next.italic;
                handled = true;
            }
        } else if (tag.size() > 6 && EqualsIgnoreCase(tag.substr(0, 6), "color=")) {
            Color32 c;
            if (ParseColor(tag.substr(6), c)) {
                // The stack takes the whole state, but closing the tag restores just the colour
                // fields; bold, italic or size changed inside the colour tag stay as they are.
                colorStack.push_back(state);
                next.hasColor = true;
                next.color = c;
                handled = true;
            }
        } else if (EqualsIgnoreCase(tag, "/color")) {
            if (!colorStack.empty()) {
                next.hasColor = colorStack.back().hasColor;
                next.color = colorStack.back().color;
                colorStack.pop_back();
                handled = true;
            }
        } else if (tag.size() > 5 && EqualsIgnoreCase(tag.substr(0, 5), "size=")) {
            const std::string_view v = StripQuotes(tag.substr(5));
            int n = 0;
            bool ok = !v.empty() && v.size() <= 4;
            for (char c : v) {
                if (c < '0' || c > '9') {
                    ok = false;
                    break;
                }
                n = n * 10 + (c - '0');
            }
            // Zero is refused because a run size of 0 already stands for the text's own size.
            if (ok && n > 0) {
                sizeStack.push_back(state.size);
                next.size = n;
                handled = true;
            }
        } else if (EqualsIgnoreCase(tag, "/size")) {
            if (!sizeStack.empty()) {
                next.size = sizeStack.back();
                sizeStack.pop_back();
                handled = true;
            }
        }
        if (!handled) {
            ++i;
            continue;
        }
        // The order matters: the pending text is flushed before the new state takes over, and
        // textStart then skips the tag itself.
        emit(markup.substr(textStart, i - textStart));
        state = next;
        i = close + 1;
        textStart = i;
    }
    emit(markup.substr(textStart));
}

}  // namespace engine
