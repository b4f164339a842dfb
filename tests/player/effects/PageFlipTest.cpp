/*
 * Checks the page curl at two levels. The static curl function is run straight on 20 x 20 point
 * grids and compared with a table of worked positions, normals and shadow placements. The graphic
 * built on it is then driven through its time setter, which marks the mesh dirty, and an explicit
 * rebuild, which fills the mesh and settles the shadow. The graphic tests share one 1280 x 720
 * page, the same size as most table cases, so a table number can be used again for the shadow.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/ui/ICanvasElement.h"
#include "engine/ui/RectTransform.h"
#include "player/effects/PageFlip.h"

namespace {

using engine::Vector3;
using ViziVuzuza::PageFlip;

// A curl position and what a few of its grid points must be. The expected numbers were worked out
// apart from this code, in double precision, from the curl's definition: flat grid, curl line
// through the anchor, cylinder roll, perspective spread, mean-foot shadow.
struct Point {
    // Row-major place in the 20 x 20 grid, counted from the bottom left: row * 20 + column. Index
    // 190 is row 9, column 10, which lies flat at x = -640 + 10 * 1280 / 19 = 33.684 and y = -360
    // + 9 * 720 / 19 = -18.947.
    int index;
    bool curled;
    Vector3 position;
    Vector3 normal;
};
struct CurlCase {
    const char* name;
    float t, width, height;
    // Puts the grid's origin inside the picture: (0.5, 0.5) runs x from -640 to 640 at width 1280,
    // while (0, 0) runs it from 0 to the full width.
    engine::Vector2 pivot;
    // How many of the 400 grid points have a normal other than Flat.
    int curled;
    Vector3 shadowPosition;
    // In degrees and not wrapped, so values below -360 are expected as they stand.
    float shadowAngle;
    std::vector<Point> points;
};

// An untouched page faces down the z axis, and the lifted points in the table have negative z, so
// they rise towards the side the front face looks at.
const Vector3 Flat(0, 0, -1);
const Vector3 Over(0, 0, 1);  // rolled past half a turn: turned back over the page

// The table is built on the first call from a test body, by which time the namespace constants
// Flat and Over it copies are set.
const std::vector<CurlCase>& CurlCases() {
    static const std::vector<CurlCase> cases = {
        {"flat at the start: the line passes below a landscape picture", 0, 1280, 720, {0.5f, 0.5f}, 0,
         {6.6358f, -199.8899f, 1}, -455.0986f,
         {{0, false, {-640, -360, 0}, Flat}, {19, false, {640, -360, 0}, Flat}, {190, false, {33.684f, -18.947f, 0}, Flat},
          {399, false, {640, 360, 0}, Flat}}},
        {"a forward curl's first frame lifts only the bottom right corner", 0.1f, 1280, 720, {0.5f, 0.5f}, 22,
         {475.1592f, -471.2390f, 1}, -445.0719f,
         {{0, false, {-640, -360, 0}, Flat}, {19, true, {647.416f, -352.818f, -47.524f}, {-0.14839f, 0.70246f, -0.69609f}},
          {190, false, {33.684f, -18.947f, 0}, Flat}, {399, false, {640, 360, 0}, Flat}}},
        {"half way most of the page is rolled, the top left corner still lies", 0.5f, 1280, 720, {0.5f, 0.5f}, 366,
         {-203.9152f, 178.1915f, 1}, -404.9648f,
         {{0, true, {-843.653f, -228.273f, -94.889f}, Over}, {19, true, {-1012.510f, 941.175f, -252.375f}, Over},
          {209, true, {-464.185f, 354.305f, -229.239f}, Over}, {380, false, {-640, 360, 0}, Flat},
          {399, true, {-106.532f, 1047.334f, -365.903f}, Over}}},
        {"a forward curl's last frame has the whole page turned", 0.81f, 1280, 720, {0.5f, 0.5f}, 400,
         {-893.3617f, 107.8216f, 1}, -373.8819f,
         {{0, true, {-1576.218f, -256.992f, -68.514f}, Over}, {190, true, {-2084.181f, 235.906f, -152.377f}, Over},
          {399, true, {-2531.238f, 778.036f, -242.151f}, Over}}},
        {"fully curled at the end every point is turned", 1, 1280, 720, {0.5f, 0.5f}, 400,
         {-1127.4226f, -243.1188f, 1}, -354.8310f,
         {{0, true, {-1888.181f, -631.284f, -28.715f}, Over}, {19, true, {-3045.252f, -1165.524f, -65.249f}, Over},
          {380, true, {-2061.071f, 81.693f, -169.479f}, Over}}},
        {"a picture pivoted at its corner curls about the same line", 0.3f, 1024, 768, {0, 0}, 123,
         {761.1804f, 140.8211f, 1}, -425.0183f,
         {{0, false, {0, 0, 0}, Flat}, {19, true, {945.065f, 307.971f, -332.137f}, {-0.36308f, 0.58147f, 0.72805f}},
          {209, false, {485.053f, 404.211f, 0}, Flat}, {399, false, {1024, 768, 0}, Flat}}},
    };
    return cases;
}

void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what << " x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what << " y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what << " z";
}

// Compares exactly, with no tolerance: a point the curl leaves alone must keep z at 0, and the
// slightest lift counts as curled.
bool IsFlat(const Vector3& v) { return v.z == 0; }
// An angle in 0..360.
float Degrees(float a) { return std::fmod(std::fmod(a, 360.0f) + 360.0f, 360.0f); }

TEST(PageFlipCurl, CurlPositionsMatchTheWorkedTable) {
    for (const CurlCase& c : CurlCases()) {
        SCOPED_TRACE(c.name);
        // The grids start zeroed, so a normal the curl failed to write would stay (0, 0, 0) and be
        // counted as curled below.
        PageFlip::Grid vertices{}, normals{};
        const PageFlip::Shadow shadow = PageFlip::Curl(c.t, c.width, c.height, c.pivot, vertices, normals);
        int curled = 0;
        // Counts by normal, whereas the points further down are judged by z, so both signs of
        // curling have to agree with the table.
        for (const Vector3& n : normals) curled += (n.x != 0 || n.y != 0 || n.z != -1) ? 1 : 0;
        EXPECT_EQ(curled, c.curled);
        ExpectNear(shadow.position, c.shadowPosition, 0.05f, "shadow");
        EXPECT_NEAR(shadow.angle, c.shadowAngle, 0.01f);
        for (const Point& p : c.points) {
            const std::string at = "point " + std::to_string(p.index);
            // Positions are in picture units, hundreds wide, and get 0.05 of slack; normals have
            // unit length and need the tighter 1e-3.
            ExpectNear(vertices[static_cast<size_t>(p.index)], p.position, 0.05f, at);
            ExpectNear(normals[static_cast<size_t>(p.index)], p.normal, 1e-3f, at + " normal");
            EXPECT_EQ(!IsFlat(vertices[static_cast<size_t>(p.index)]), p.curled) << at;
        }
    }
}

TEST(PageFlipCurl, PointOnTheCurlAnchorStaysFlatWithoutNaN) {
    // With the pivot at (0.6, 0.75) the first grid point is the curl's anchor at t = 0: its foot
    // on the curl line is the point itself (no distance to roll by).
    PageFlip::Grid vertices{}, normals{};
    PageFlip::Curl(0, 1000, 500, {0.6f, 0.75f}, vertices, normals);
    // The pivot offsets the corner by 0.6 * 1000 = 600 and 0.75 * 500 = 375.
    EXPECT_EQ(vertices[0], Vector3(-600, -375, 0));
    EXPECT_EQ(normals[0], Flat);
    // Dividing by that zero distance would give NaN or infinity, so the whole grid is scanned and
    // not just the anchor point.
    for (size_t i = 0; i < vertices.size(); ++i) {
        EXPECT_TRUE(std::isfinite(vertices[i].x) && std::isfinite(vertices[i].y) && std::isfinite(vertices[i].z)) << i;
        EXPECT_TRUE(std::isfinite(normals[i].x) && std::isfinite(normals[i].y) && std::isfinite(normals[i].z)) << i;
    }
}

class PageFlipGraphic : public ::testing::Test {
protected:
    void SetUp() override {
        // Resetting here as well as in TearDown keeps entities left by an earlier test out of this
        // one.
        engine::Engine::Instance().Reset();
        page = engine::Entity::Create<engine::RectTransform>("Page");
        rect = page->transformAs<engine::RectTransform>();
        rect->SetSizeDelta({1280, 720});
        flip = page->AddBehaviour<PageFlip>();
        // The shadow is a child of the page, so its local position can be compared directly with
        // the curl's own coordinates.
        shadow = engine::Entity::Create("Shadow", page);
    }
    void TearDown() override { engine::Engine::Instance().Reset(); }
    // Calls the graphic's rebuild directly, without a canvas update pass; a new time shows in the
    // mesh only after this.
    void Rebuild() { flip->Rebuild(engine::CanvasUpdate::PreRender); }

    engine::Entity* page = nullptr;
    engine::RectTransform* rect = nullptr;
    PageFlip* flip = nullptr;
    engine::Entity* shadow = nullptr;
};

// The counts follow from 19 x 19 = 361 cells: 8 vertices each make 2888, and 4 triangles each make
// 1444, or 4332 indices.
TEST_F(PageFlipGraphic, MeshHasTwoQuadsPerCellWithFrontAndBackFaces) {
    Rebuild();
    const engine::Mesh* mesh = flip->renderMesh();
    ASSERT_EQ(mesh->vertexCount(), PageFlip::VERTEX_COUNT);
    EXPECT_EQ(PageFlip::VERTEX_COUNT, 2888);
    EXPECT_EQ(mesh->triangles().size(), size_t{1444 * 3});
    // The first cell built is the top row's first (row 18, column 0): its front quad goes up the
    // left edge first, its back quad along the bottom first.
    const float dx = 1280.0f / 19, dy = 720.0f / 19;
    const Vector3 r18c0(-640, -360 + 18 * dy, 0), r19c0(-640, 360, 0), r19c1(-640 + dx, 360, 0), r18c1(-640 + dx, -360 + 18 * dy, 0);
    // Both quads use the same four corners but go round them in opposite directions, so each face
    // winds towards its own side.
    const Vector3 expected[8] = {r18c0, r19c0, r19c1, r18c1, r18c0, r18c1, r19c1, r19c0};
    for (int i = 0; i < 8; ++i) ExpectNear(mesh->vertices()[static_cast<size_t>(i)], expected[i], 1e-3f, "vertex " + std::to_string(i));
    EXPECT_EQ(mesh->colors32()[0], engine::Color32(255, 255, 0, 255));
    EXPECT_EQ(mesh->colors32()[4], engine::Color32(255, 255, 204, 51));
    EXPECT_EQ(mesh->normals()[0], Vector3(0, 0, -1));
    EXPECT_EQ(mesh->normals()[4], Vector3(0, 0, 1));
    // uv0 maps the whole texture by grid place; uv1 is the flat position.
    EXPECT_NEAR(mesh->uv(0)[1].y, 1.0f, 1e-6f);
    // Vertex 2 is the cell's top right corner, grid column 1, hence u = 1/19; vertex 1 is on the
    // top row, hence v = 1.
    EXPECT_NEAR(mesh->uv(0)[2].x, 1.0f / 19, 1e-6f);
    EXPECT_NEAR(mesh->uv(1)[2].x, -640 + dx, 1e-3f);
    const std::vector<uint32_t>& tris = mesh->GetTriangles(0);
    // The back quad repeats the front's index pattern shifted by 4, since no vertices are shared
    // between the faces.
    const std::vector<uint32_t> firstQuads = {0, 1, 2, 2, 3, 0, 4, 5, 6, 6, 7, 4};
    EXPECT_EQ(std::vector<uint32_t>(tris.begin(), tris.begin() + 12), firstQuads);
}

TEST_F(PageFlipGraphic, CurledMeshKeepsItsFlatPositionsInUv1AndIgnoresUvRect) {
    flip->SetUVRect({0.5f, 0.5f, 0.5f, 0.5f});
    flip->SetTime(0.5f);
    Rebuild();
    const engine::Mesh* mesh = flip->renderMesh();
    // The last cell built is the bottom row's (row 0, column 18); its first vertex, grid point
    // (0, 18), is curled half way.
    const size_t last = PageFlip::VERTEX_COUNT - 8;
    EXPECT_NE(mesh->vertices()[last].z, 0.0f);
    EXPECT_NEAR(mesh->uv(1)[last].x, -640 + 18 * 1280.0f / 19, 1e-3f);
    EXPECT_NEAR(mesh->uv(1)[last].y, -360, 1e-3f);
    EXPECT_NEAR(mesh->uv(0)[last].x, 18.0f / 19, 1e-6f);
    EXPECT_NEAR(mesh->uv(0)[last].y, 0, 1e-6f);
}

// The setter clamps before it compares, so 7 becomes 1 and marks the mesh, while a later 1.5 also
// becomes 1 and changes nothing. The rebuild between them clears the mark, without which the last
// check could not tell.
TEST_F(PageFlipGraphic, TimeIsClampedAndAnUnchangedValueRebuildsNothing) {
    Rebuild();
    EXPECT_FALSE(flip->verticesDirty());
    flip->SetTime(0);
    EXPECT_FALSE(flip->verticesDirty()) << "writing the current value marked the mesh";
    flip->SetTime(-2);
    EXPECT_FALSE(flip->verticesDirty()) << "-2 clamps to the current 0";
    flip->SetTime(7);
    EXPECT_EQ(flip->Time(), 1.0f);
    EXPECT_TRUE(flip->verticesDirty());
    Rebuild();
    flip->SetTime(1.5f);
    EXPECT_FALSE(flip->verticesDirty());
}

TEST_F(PageFlipGraphic, ShadowIsPlacedAtOnceAndThenOnTheCurl) {
    // The transform is handed over before the time is set, because the time setter itself makes
    // the first placement.
    flip->SetShadowTransform(&shadow->transform());
    flip->SetTime(0.5f);
    // The provisional placement of the time setter.
    ExpectNear(shadow->transform().localPosition(), Vector3(-350, -50, 1), 1e-3f, "provisional shadow");
    // Both sides are brought into 0..360 because an angle read back may differ by whole turns:
    // -5.375 radians is -307.965 degrees, less 95 is -402.965, which wraps to 317.035.
    EXPECT_NEAR(Degrees(shadow->transform().localEulerAngles().z), Degrees(-5.375f * 57.29578f - 95), 0.01f);
    Rebuild();
    ExpectNear(shadow->transform().localPosition(), Vector3(-203.9152f, 178.1915f, 1), 0.05f, "shadow on the curl");
}

TEST_F(PageFlipGraphic, RebuildReusesItsBuffers) {
    flip->SetTime(0.2f);
    Rebuild();
    const Vector3* before = flip->renderMesh()->vertices().data();
    // A different time marks the mesh again, so the second rebuild has new vertices to write; the
    // old pointer is only compared, never read through.
    flip->SetTime(0.3f);
    Rebuild();
    EXPECT_EQ(flip->renderMesh()->vertices().data(), before);
}

TEST_F(PageFlipGraphic, WithoutTextureTheWhiteTextureIsDrawnAndNativeSizeIsKept) {
    EXPECT_NE(flip->mainTexture(), nullptr);
    // The page has no texture of its own here, so asking for native size must leave the rect alone
    // and not shrink it to the fallback's size.
    flip->SetNativeSize();
    EXPECT_EQ(rect->sizeDelta(), engine::Vector2(1280, 720));
}

}  // namespace
