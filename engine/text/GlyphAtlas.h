#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

// One-channel (alpha) glyph texture kept on the CPU. Rows run bottom to top (row 0 is v = 0) so
// texture coordinates follow the engine's convention. Rectangles are packed on a skyline; when a
// rectangle no longer fits the caller decides between growing (which moves every rectangle) and
// clearing.
class GlyphAtlas {
public:
    struct Region {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    explicit GlyphAtlas(int width = 256, int height = 256, int padding = 1);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }

    // Finds room for a width x height rectangle (padding is added around it); nothing when full.
    std::optional<Region> Allocate(int width, int height);
    // Copies a top-row-first bitmap of the region's size into the region (flipped to bottom-up).
    void Write(const Region& region, const uint8_t* bitmap, int pitch);

    // Empties the atlas at a new size; every earlier region becomes invalid.
    void Reset(int width, int height);

    // Counts every change of the pixels; renderers re-upload when it differs from theirs.
    uint64_t version() const { return version_; }
    // Counts resets (every region moved or vanished).
    uint64_t generation() const { return generation_; }

    // Rows written since the last ClearDirty ([dirtyRowBegin, dirtyRowEnd); empty when equal).
    int dirtyRowBegin() const { return dirtyBegin_; }
    int dirtyRowEnd() const { return dirtyEnd_; }
    void ClearDirty() { dirtyBegin_ = dirtyEnd_ = 0; }

private:
    struct Span {
        int x;
        int width;
        int top;  // first free row above this span
    };
    int FitAt(size_t index, int width, int height) const;

    int width_ = 0;
    int height_ = 0;
    int padding_ = 1;
    std::vector<uint8_t> pixels_;
    std::vector<Span> skyline_;
    uint64_t version_ = 0;
    uint64_t generation_ = 0;
    int dirtyBegin_ = 0;
    int dirtyEnd_ = 0;
};

}  // namespace engine
