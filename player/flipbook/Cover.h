#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace FlipBook {

// The geometry of the 3D book: the hard cover (two bevelled boards and the spine), the page block
// (the two stacks and the two visible pages, traced as bending curves) and the turning page rolled
// about a moving fold line. Every array is sized once here and rewritten in place; Update rebuilds
// only the parts whose inputs changed since the last call, so a resting book costs nothing.
//
// Coordinates: the book lies in the x-y plane, x across (spine at 0, the left page towards -x),
// y along the spine, z towards the table (the book's top faces -z).
class Cover {
public:
    enum class FlipSide : int32_t { left2right = 0, right2left = 1 };

    static constexpr int COLUMNS = 20;
    static constexpr int ROWS = 20;
    static constexpr int GRID = (COLUMNS + 1) * (ROWS + 1);  // 441
    static constexpr float PAGE_WIDTH = 3.0f;
    static constexpr float PAGE_HALF_HEIGHT = 2.25f;
    static constexpr int COVER_VERTICES = 80;
    static constexpr int STACK_EDGE_POINTS = 44;
    static constexpr int PAGE_BLOCK_VERTICES = 4 * STACK_EDGE_POINTS + 2 * GRID;  // 1058
    static constexpr int FLIPPING_VERTICES = 2 * GRID;                            // 882
    static constexpr int STRIP_VERTICES = 2 * (COLUMNS + 1);                      // 42
    static constexpr int COVER_SUBMESHES = 5;
    static constexpr int PAGE_BLOCK_SUBMESHES = 3;
    static constexpr int FLIPPING_SUBMESHES = 2;

    // Inputs.
    float progress = 1.0f;      // 0 open, +1 closed on the front cover, -1 closed on the back
    float bookProgress = 0.0f;  // 0 all pages on the right, 1 all on the left
    float pagesProgress = 0.0f; // the turning page, 0 to 1
    FlipSide flipSide = FlipSide::right2left;
    float flipAngle = 210.0f;
    bool changed = true;
    bool materialsChanged = false;
    bool activateFlippingPages = false;

    // Outputs.
    float flipPageAngle = 0.0f;
    engine::Vector3 flipPageCornerCenter;
    engine::Vector3 bookCenter;
    engine::Vector3 coverShadowScale{1.0f, 0.73f, 1.0f};
    engine::Vector3 coverShadowPosition{0.0f, 0.0f, 0.02f};
    engine::Vector3 shadowScale{0.0f, 0.57f, 1.0f};
    engine::Vector3 shadowPosition;
    bool flippingPageVisible = false;  // the turning page and its shadow draw only mid-turn

    std::array<engine::Vector3, COVER_VERTICES> coverVertices{};
    std::array<engine::Vector2, COVER_VERTICES> coverUVs{};
    std::array<engine::Vector3, PAGE_BLOCK_VERTICES> pageVertices{};
    std::array<engine::Vector2, PAGE_BLOCK_VERTICES> pageUVs{};
    std::array<engine::Vector3, FLIPPING_VERTICES> flippingVertices{};
    std::array<engine::Vector2, FLIPPING_VERTICES> flippingUVs{};
    std::array<engine::Vector3, STRIP_VERTICES> leftStrip{};
    std::array<engine::Vector3, STRIP_VERTICES> rightStrip{};
    std::array<engine::Vector3, COLUMNS + 1> leftPagePoints{};
    std::array<engine::Vector3, COLUMNS + 1> rightPagePoints{};

    // Triangle lists, filled on the first build (the meshes keep them afterwards).
    std::vector<std::vector<int32_t>> coverSubmeshes;
    std::vector<std::vector<int32_t>> pageSubmeshes;
    std::vector<std::vector<int32_t>> flippingSubmeshes;
    std::vector<int32_t> leftStripTriangles;
    std::vector<int32_t> rightStripTriangles;

    // What the last Update rebuilt.
    struct Rebuilt {
        bool cover = false;
        bool pages = false;
        bool flipping = false;
        bool colliders = false;
    };
    Rebuilt Update();

    // Traces one page curve: COLUMNS steps of PAGE_WIDTH / COLUMNS from start, the direction
    // (degrees in the x-z plane, x = cos, z = sin) moving 40 % of the way towards target after
    // each step.
    static void TraceCurve(const engine::Vector3& start, float startDegrees, const engine::Vector3& target,
                           engine::Vector3* out);

    // Two curves traced side by side, as TraceCurve traces each.
    static void TraceCurves(const engine::Vector3& startA, float degreesA, const engine::Vector3& targetA,
                            engine::Vector3* outA, const engine::Vector3& startB, float degreesB,
                            const engine::Vector3& targetB, engine::Vector3* outB);

    static int GridIndex(int column, int row) { return row * (COLUMNS + 1) + column; }

    // The visible pages' surfaces, grid point (i, j) at GridIndex(i, j): views into pageVertices.
    static constexpr int LEFT_PAGE_BASE = 4 * STACK_EDGE_POINTS;
    static constexpr int RIGHT_PAGE_BASE = LEFT_PAGE_BASE + GRID;
    std::span<const engine::Vector3, GRID> leftXY() const {
        return std::span<const engine::Vector3, GRID>(pageVertices.data() + LEFT_PAGE_BASE, GRID);
    }
    std::span<const engine::Vector3, GRID> rightXY() const {
        return std::span<const engine::Vector3, GRID>(pageVertices.data() + RIGHT_PAGE_BASE, GRID);
    }

private:
    void BuildCover();
    void BuildPageBlock();
    void BuildFlippingPage();
    void BuildColliders();
    void BuildBoardFace(int base, bool left, bool outside, std::vector<int32_t>* triangles);

    float prevProgress_ = -999.0f;
    float prevCoverProgress_ = -999.0f;
    float prevBookProgress_ = -1.0f;
    float prevPagesProgress_ = -999.0f;
    float bottomsProgress_ = -999.0f;  // the cover state the stacks' bottom curves were traced for
    bool firstTime_ = true;
    bool pagesFirstTime_ = true;

    engine::Vector3 left0_, left1_, left2_, right0_, right1_, right2_;
    std::array<engine::Vector3, COLUMNS + 1> leftBottom_{}, rightBottom_{};
};

}  // namespace FlipBook
