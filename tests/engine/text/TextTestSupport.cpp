/*
 * Produces reference glyph runs against which shaping results can be compared. ReferenceShape
 * chooses between two private shapers that take the same arguments and fill the same list of
 * RefGlyph: one runs a command and parses its JSON, the other calls the HarfBuzz API in process.
 * Both scale the font to 64 units per pixel, so their advances share a unit that ReferenceWidth
 * can add up and turn back into pixels.
 */
#include "TextTestSupport.h"

#include <hb.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "testing/servers/TempFolder.h"

namespace texttest {

namespace {

bool HaveProgram() {
    // The shell is asked once per process; the static keeps the answer, so later calls take the
    // same path.
    static const bool have = std::system("command -v hb-shape >/dev/null 2>&1") == 0;
    return have;
}

std::vector<RefGlyph> ShapeWithProgram(const std::string& fontPath, const std::string& text, int pixelSize) {
    const pbtest::TempFolder dir("pb-text");
    std::vector<RefGlyph> out;
    // The text travels in a file, so quotes and shell characters in it never pass through the
    // command line.
    const std::string textFile = dir.Write("text.txt", text);
    // --font-size in 1/64 px makes the advances come out in 26.6 fixed point.
    const std::string command = "hb-shape --no-glyph-names --utf8-clusters --output-format=json --font-size=" +
                                std::to_string(pixelSize * 64) + " --text-file='" + textFile + "' '" + fontPath +
                                "'";
    std::string output;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) output.append(buf, n);
        pclose(p);
    }
    // One JSON array per input line; the texts used here are single lines.
    const auto json = nlohmann::json::parse(output, nullptr, false);
    // A failed popen or malformed output parses to a discarded value instead of throwing. That is
    // no array, so the caller gets an empty list.
    if (!json.is_array()) return out;
    for (const auto& g : json) {
        out.push_back({g.at("g").get<unsigned>(), g.at("cl").get<unsigned>(), g.at("ax").get<int>()});
    }
    return out;
}

std::vector<RefGlyph> ShapeDirectly(const std::string& fontPath, const std::string& text, int pixelSize) {
    std::vector<RefGlyph> out;
    hb_blob_t* blob = hb_blob_create_from_file(fontPath.c_str());
    hb_face_t* face = hb_face_create(blob, 0);
    hb_font_t* font = hb_font_create(face);
    // At 24 px the scale is 1536, and an advance of 15 px is reported as 960.
    hb_font_set_scale(font, pixelSize * 64, pixelSize * 64);
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf8(buffer, text.data(), static_cast<int>(text.size()), 0, static_cast<int>(text.size()));
    // hb_shape needs a direction on the buffer; guessing derives it and the script from the text.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(font, buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
    // After shaping, codepoint holds a glyph index, no longer a character. Both arrays belong to
    // the buffer, so they are copied out before it is destroyed.
    for (unsigned i = 0; i < count; ++i) out.push_back({info[i].codepoint, info[i].cluster, pos[i].x_advance});
    hb_buffer_destroy(buffer);
    hb_font_destroy(font);
    hb_face_destroy(face);
    hb_blob_destroy(blob);
    return out;
}

}  // namespace

std::vector<RefGlyph> ReferenceShape(const std::string& fontPath, const std::string& text, int pixelSize,
                                     bool* usedProgram) {
    const bool program = HaveProgram();
    if (usedProgram) *usedProgram = program;
    return program ? ShapeWithProgram(fontPath, text, pixelSize) : ShapeDirectly(fontPath, text, pixelSize);
}

float ReferenceWidth(const std::string& fontPath, const std::string& text, int pixelSize) {
    int total = 0;
    // Adding whole 1/64 units and dividing once avoids rounding per glyph: 960 + 800 = 1760 gives
    // 27.5 px.
    for (const RefGlyph& g : ReferenceShape(fontPath, text, pixelSize)) total += g.advance64;
    return static_cast<float>(total) / 64.0f;
}

}  // namespace texttest
