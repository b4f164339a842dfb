/*
 * Tests the packer that places glyph bitmaps in one texture: Allocate hands out a region or
 * nothing when there is no room, Write copies a bitmap into a region, and Reset empties the
 * texture at a new size. The third constructor argument is the padding, kept free both between
 * regions and along the border.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/text/GlyphAtlas.h"

using engine::GlyphAtlas;

namespace {

// Regions collide when they meet on both axes, with the padding counted as part of them. At
// padding 1, a region at x = 1 with width 8 collides with one at x = 9 but not with one at x = 10.
bool Overlap(const GlyphAtlas::Region& a, const GlyphAtlas::Region& b, int padding) {
    return a.x < b.x + b.width + padding && b.x < a.x + a.width + padding &&
           a.y < b.y + b.height + padding && b.y < a.y + a.height + padding;
}

}  // namespace

TEST(GlyphAtlas, PackedRegionsStayInsideAndApart) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> sizes;
    };
    // Sixty squares are more than fit: with padding, 64x128 has room for four across and nine
    // down. The 62-wide rows fill the width exactly, 64 less one texel of border on each side.
    const Case cases[] = {
        {"equal squares", std::vector<std::pair<int, int>>(60, {12, 12})},
        {"mixed heights", {{30, 8}, {5, 40}, {17, 17}, {3, 3}, {60, 20}, {8, 30}, {25, 12}, {40, 4}, {9, 9}}},
        {"a full-width row", {{62, 10}, {62, 10}, {10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GlyphAtlas atlas(64, 128, 1);
        std::vector<GlyphAtlas::Region> placed;
        for (auto [w, h] : c.sizes) {
            auto r = atlas.Allocate(w, h);
            // Running out of room is allowed here; only the regions that were handed out are
            // checked.
            if (!r) continue;
            EXPECT_EQ(r->width, w);
            EXPECT_EQ(r->height, h);
            EXPECT_GE(r->x, 1);
            EXPECT_GE(r->y, 1);
            EXPECT_LE(r->x + r->width, atlas.width() - 1);
            EXPECT_LE(r->y + r->height, atlas.height() - 1);
            for (const auto& other : placed) EXPECT_FALSE(Overlap(*r, other, 1));
            placed.push_back(*r);
        }
        EXPECT_FALSE(placed.empty());
    }
}

TEST(GlyphAtlas, ReportsFullAndStartsOverOnReset) {
    GlyphAtlas atlas(32, 32, 1);
    int placed = 0;
    while (atlas.Allocate(8, 8)) ++placed;
    EXPECT_EQ(placed, 9);  // 10x10 cells with padding: three by three
    EXPECT_FALSE(atlas.Allocate(40, 2).has_value());

    const auto generation = atlas.generation();
    atlas.Reset(64, 64);
    // The generation changes on reset, so a holder of an older region can tell that it is no
    // longer valid.
    EXPECT_EQ(atlas.generation(), generation + 1);
    EXPECT_EQ(atlas.width(), 64);
    for (uint8_t p : atlas.pixels()) ASSERT_EQ(p, 0);
    // The whole inside of the new texture, 64 less the border on both sides, is free again.
    EXPECT_TRUE(atlas.Allocate(62, 62).has_value());
}

TEST(GlyphAtlas, WritesBitmapsBottomRowFirst) {
    GlyphAtlas atlas(16, 16, 0);
    auto r = atlas.Allocate(2, 3);
    ASSERT_TRUE(r);
    const uint8_t bitmap[] = {1, 2,   // top row
                              3, 4,   //
                              5, 6};  // bottom row
    const auto version = atlas.version();
    // The last argument is the bitmap's row length. Bitmaps come top row first but texture row 0
    // is the bottom, so {5, 6} lands at r->y and {1, 2} two rows above it.
    atlas.Write(*r, bitmap, 2);
    EXPECT_GT(atlas.version(), version);
    auto at = [&](int x, int y) { return atlas.pixels()[static_cast<size_t>(y) * 16 + static_cast<size_t>(x)]; };
    EXPECT_EQ(at(r->x, r->y), 5);
    EXPECT_EQ(at(r->x + 1, r->y), 6);
    EXPECT_EQ(at(r->x, r->y + 2), 1);
    EXPECT_EQ(at(r->x + 1, r->y + 2), 2);

    // A region outside the texture is ignored instead of writing past it.
    atlas.Write({15, 15, 4, 4}, bitmap, 2);
}
