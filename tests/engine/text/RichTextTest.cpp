/*
 * Tests how markup becomes plain text plus runs of attributes, and how colour values are read. A
 * run is a byte range in the plain text, not in the markup. Well-formed tags are removed and
 * change the attributes of what follows, while anything else that looks like a tag stays in the
 * text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/RichText.h"

using engine::Color32;
using engine::RichText;

namespace {

// A run as text for compact expectations: "red:abc" "b:xyz" "i" "s30" ...
std::string Describe(const std::string& plain, const RichText::Run& run) {
    // Attributes come in a fixed order, colour, b, i, size, and those not set are left out. Bold
    // blue text "abc" gives "#0000ffffb:abc".
    std::string d;
    if (run.hasColor) {
        char buf[16];
        // The result is nine characters and a terminator, so it fits the buffer.
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", run.color.r, run.color.g, run.color.b, run.color.a);
        d += buf;
    }
    if (run.bold) d += "b";
    if (run.italic) d += "i";
    // Size 0 stands for a run without a size of its own.
    if (run.size) d += "s" + std::to_string(run.size);
    return d + ":" + plain.substr(run.begin, run.end - run.begin);
}

}  // namespace

TEST(RichText, StripsTagsAndKeepsAttributesPerRun) {
    struct Case {
        const char* markup;
        const char* plain;
        std::vector<std::string> runs;
    };
    // Closing a tag returns to the enclosing value, as the nested colours show, and a tag left
    // open applies to the end of the text.
    const Case cases[] = {
        {"plain", "plain", {":plain"}},
        {"<color=#ff0000>red</color> rest", "red rest", {"#ff0000ff:red", ": rest"}},
        {"<color=#00ff0080>half</color>", "half", {"#00ff0080:half"}},
        {"<color=blue>a<color=red>b</color>c</color>", "abc", {"#0000ffff:a", "#ff0000ff:b", "#0000ffff:c"}},
        {"<b>bold <i>both</i></b> none", "bold both none", {"b:bold ", "bi:both", ": none"}},
        {"<size=30>big</size>small", "bigsmall", {"s30:big", ":small"}},
        {"<B>upper</B>", "upper", {"b:upper"}},
        // Not tags: left in the text as written.
        {"a < b > c", "a < b > c", {":a < b > c"}},
        {"</color>x", "</color>x", {":</color>x"}},
        {"<color=nonsense>x</color>", "<color=nonsense>x</color>", {":<color=nonsense>x</color>"}},
        {"<color=#12345>x", "<color=#12345>x", {":<color=#12345>x"}},
        {"<size=-3>x", "<size=-3>x", {":<size=-3>x"}},
        {"open <b>never closed", "open never closed", {":open ", "b:never closed"}},
        {"<<b>x</b>", "<x", {":<", "b:x"}},
        {"", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        std::string plain;
        std::vector<RichText::Run> runs;
        RichText::Parse(c.markup, plain, runs);
        EXPECT_EQ(plain, c.plain);
        std::vector<std::string> described;
        // Each run must begin where the last one ended and must not be empty. With the final check
        // against the plain length, the runs cover the text without gaps; empty text has no runs
        // at all.
        uint32_t expectedBegin = 0;
        for (const auto& r : runs) {
            EXPECT_EQ(r.begin, expectedBegin);
            EXPECT_LT(r.begin, r.end);
            expectedBegin = r.end;
            described.push_back(Describe(plain, r));
        }
        EXPECT_EQ(expectedBegin, plain.size());
        EXPECT_EQ(described, c.runs);
    }
}

TEST(RichText, ParsesColourNamesAndHexForms) {
    struct Case {
        const char* value;
        bool ok;
        Color32 color;
    };
    // Six digits imply alpha 255, and eight carry it last: hex 10 is 16. Quotes around the value
    // and capitals in names are accepted, the three-digit short form is not.
    const Case cases[] = {
        {"#FFA500", true, {255, 165, 0, 255}}, {"#ffa50010", true, {255, 165, 0, 16}},
        {"\"#000000\"", true, {0, 0, 0, 255}}, {"Yellow", true, {255, 255, 0, 255}},
        {"#gg0000", false, {}},                {"#fff", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Color32 out;
        EXPECT_EQ(RichText::ParseColor(c.value, out), c.ok);
        // The output is compared only on success, so nothing is promised about it after a failure.
        if (c.ok) {
            EXPECT_EQ(out, c.color);
        }
    }
}
