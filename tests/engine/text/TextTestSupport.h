#pragma once

#include <string>
#include <vector>

namespace texttest {

// A glyph as the reference shaper reports it: glyph id, UTF-8 byte cluster and advance in 1/64 px.
struct RefGlyph {
    unsigned glyph;
    unsigned cluster;
    int advance64;
};

// Shapes `text` at `pixelSize` with the hb-shape program when it is installed, otherwise with
// HarfBuzz called here directly. `usedProgram` tells which one answered.
std::vector<RefGlyph> ReferenceShape(const std::string& fontPath, const std::string& text, int pixelSize,
                                     bool* usedProgram = nullptr);

// Total advance of a text in pixels by the reference shaper.
float ReferenceWidth(const std::string& fontPath, const std::string& text, int pixelSize);

}  // namespace texttest
