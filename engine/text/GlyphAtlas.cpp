/*
 * Packs glyph bitmaps into one CPU-side alpha image and tracks which rows changed. Free space is
 * kept as a skyline: spans from left to right that together cover the full width, each with the
 * first free row above it. Allocate picks a place and raises the skyline, and Write then copies
 * pixels into the region it returned. Space left under a raised span is not handed out again until
 * Reset empties everything.
 */
#include "engine/text/GlyphAtlas.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace engine {

GlyphAtlas::GlyphAtlas(int width, int height, int padding) : padding_(std::max(0, padding)) {
    Reset(width, height);
}

void GlyphAtlas::Reset(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), 0);
    skyline_.clear();
    skyline_.push_back({0, width_, 0});
    ++version_;
    ++generation_;
    // The whole image counts as changed, so an upload of the dirty rows also replaces the pixels
    // of glyphs that are gone.
    dirtyBegin_ = 0;
    dirtyEnd_ = height_;
}

// Lowest row at which a width-wide rectangle starting at span `index` rests, or -1 when it would
// stick out of the right or top edge.
int GlyphAtlas::FitAt(size_t index, int width, int height) const {
    const int x = skyline_[index].x;
    if (x + width > width_) return -1;
    int y = 0;
    int remaining = width;
    for (size_t i = index; remaining > 0 && i < skyline_.size(); ++i) {
        // The rectangle rests on the highest span below it: across tops 0 and 14 it starts at row
        // 14. The row can only rise, so the first overflow settles the answer.
        y = std::max(y, skyline_[i].top);
        if (y + height > height_) return -1;
        remaining -= skyline_[i].width;
    }
    return y;
}

std::optional<GlyphAtlas::Region> GlyphAtlas::Allocate(int width, int height) {
    if (width < 0 || height < 0) return std::nullopt;
    const int w = width + 2 * padding_;
    const int h = height + 2 * padding_;
    int bestY = std::numeric_limits<int>::max();
    int bestWidth = std::numeric_limits<int>::max();
    size_t best = skyline_.size();
    for (size_t i = 0; i < skyline_.size(); ++i) {
        const int y = FitAt(i, w, h);
        if (y < 0) continue;
        // The lowest resulting top edge wins; on a tie the narrower span does, which leaves wide
        // gaps for wide glyphs.
        if (y + h < bestY || (y + h == bestY && skyline_[i].width < bestWidth)) {
            bestY = y + h;
            bestWidth = skyline_[i].width;
            best = i;
        }
    }
    if (best == skyline_.size()) return std::nullopt;

    const int x = skyline_[best].x;
    const int top = bestY;
    Span added{x, w, top};
    skyline_.insert(skyline_.begin() + static_cast<std::ptrdiff_t>(best), added);
    // Shrink or drop the spans the new one now covers.
    for (size_t i = best + 1; i < skyline_.size();) {
        Span& s = skyline_[i];
        const int coveredEnd = x + w;
        if (s.x >= coveredEnd) break;
        const int overlap = coveredEnd - s.x;
        if (overlap >= s.width) {
            skyline_.erase(skyline_.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        s.x += overlap;
        s.width -= overlap;
        break;
    }
    // Merge neighbours of equal height so the skyline stays short.
    for (size_t i = 0; i + 1 < skyline_.size();) {
        if (skyline_[i].top == skyline_[i + 1].top) {
            skyline_[i].width += skyline_[i + 1].width;
            skyline_.erase(skyline_.begin() + static_cast<std::ptrdiff_t>(i + 1));
        } else {
            ++i;
        }
    }
    // With padding 1 in an empty 256 x 256 atlas, a 10 x 12 glyph takes a 12 x 14 block. The
    // skyline becomes 12 columns at row 14 and 244 at row 0, and the region starts at (1, 1).
    return Region{x + padding_, top - h + padding_, width, height};
}

void GlyphAtlas::Write(const Region& region, const uint8_t* bitmap, int pitch) {
    if (!bitmap || region.width <= 0 || region.height <= 0) return;
    if (region.x < 0 || region.y < 0 || region.x + region.width > width_ ||
        region.y + region.height > height_) {
        return;
    }
    for (int row = 0; row < region.height; ++row) {
        // Bitmap row 0 is the top of the glyph; the atlas counts rows upward.
        const int atlasRow = region.y + region.height - 1 - row;
        // With a negative pitch the top row is last in memory: for 3 rows at pitch -8, row 0 is
        // read from offset 16.
        const uint8_t* src = pitch >= 0 ? bitmap + static_cast<ptrdiff_t>(row) * pitch
                                        : bitmap + static_cast<ptrdiff_t>(region.height - 1 - row) * -pitch;
        std::memcpy(&pixels_[static_cast<size_t>(atlasRow) * static_cast<size_t>(width_) +
                             static_cast<size_t>(region.x)],
                    src, static_cast<size_t>(region.width));
    }
    // Equal bounds mean nothing is dirty; taking the minimum with a cleared 0 would stretch the
    // range down to row 0.
    if (dirtyBegin_ == dirtyEnd_) {
        dirtyBegin_ = region.y;
        dirtyEnd_ = region.y + region.height;
    } else {
        dirtyBegin_ = std::min(dirtyBegin_, region.y);
        dirtyEnd_ = std::max(dirtyEnd_, region.y + region.height);
    }
    ++version_;
}

}  // namespace engine
