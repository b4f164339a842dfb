/*
 * Checks the Mesh setters and the data derived from them: input that fits is stored, while input
 * that does not fit returns false, logs a line and leaves the mesh as it was. Each test starts
 * from the same quad, whose four vertices and six indices give the numbers behind the
 * expectations. Vertices go in first, because the other channels and the triangles are checked
 * against the vertex count. The later tests follow what depends on that data: channel sizes,
 * submeshes, bounds, normals, the version counter and blend-shape frames.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace engine {
namespace {

// A unit quad as a book record would give it: four corners, two clockwise triangles.
Mesh Quad() {
    Mesh m;
    const Vector3 v[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}};
    const Vector2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const int32_t tris[] = {0, 1, 2, 2, 3, 0};
    m.SetVertices(v);
    m.SetUVs(0, uv);
    m.SetTriangles(std::span<const int32_t>(tris));
    return m;
}

// One call that must be refused. The text labels failures, and apply passes on the setter's own
// result, so false is the expected answer.
struct BadInput {
    const char* what;
    std::function<bool(Mesh&)> apply;
};

TEST(MeshTest, RefusesBookDataThatWouldBeReadOutOfBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The quad has vertices 0 to 3, so index 4 is the first one out of range, and dropping to
    // three vertices strands index 3, which its triangles still use. The fourth texture set gets
    // the right length of 4, so that only the set number can cause the refusal.
    const BadInput cases[] = {
        {"index past the vertices", [](Mesh& m) { const int32_t t[] = {0, 1, 4}; return m.SetTriangles(std::span<const int32_t>(t)); }},
        {"negative index", [](Mesh& m) { const int32_t t[] = {0, -1, 2}; return m.SetTriangles(std::span<const int32_t>(t)); }},
        {"indices not a whole number of triangles", [](Mesh& m) { const int32_t t[] = {0, 1, 2, 3}; return m.SetTriangles(std::span<const int32_t>(t)); }},
        {"submesh that does not exist", [](Mesh& m) { const int32_t t[] = {0, 1, 2}; return m.SetTriangles(std::span<const int32_t>(t), 3); }},
        {"texture coordinates shorter than the vertices", [](Mesh& m) { const Vector2 uv[] = {{0, 0}, {1, 1}}; return m.SetUVs(1, uv); }},
        {"colours longer than the vertices", [](Mesh& m) { std::vector<Color32> c(5); return m.SetColors32(c); }},
        {"normals shorter than the vertices", [](Mesh& m) { std::vector<Vector3> n(3); return m.SetNormals(n); }},
        {"a NaN position", [nan](Mesh& m) { const Vector3 v[] = {{0, 0, 0}, {0, nan, 0}, {1, 1, 0}, {1, 0, 0}}; return m.SetVertices(v); }},
        {"an infinite position", [inf](Mesh& m) { const Vector3 v[] = {{0, 0, 0}, {0, 1, 0}, {inf, 1, 0}, {1, 0, 0}}; return m.SetVertices(v); }},
        {"fewer vertices than the triangles use", [](Mesh& m) { const Vector3 v[] = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}}; return m.SetVertices(v); }},
        {"blend-shape deltas shorter than the vertices", [](Mesh& m) { std::vector<Vector3> d(2); return m.AddBlendShapeFrame("smile", 100, d); }},
        {"a fourth texture-coordinate set", [](Mesh& m) { std::vector<Vector2> uv(4); return m.SetUVs(3, uv); }},
    };
    for (const BadInput& c : cases) {
        Mesh m = Quad();
        // The copy is what the mesh is compared with after the refused call. A fresh quad for each
        // case keeps one case from affecting the next.
        const Mesh before = m;
        // Created after the quad, so that building the quad cannot supply the expected log line.
        LogCapture log;
        EXPECT_FALSE(c.apply(m)) << c.what;
        EXPECT_FALSE(log.Lines().empty()) << c.what << ": no log line";
        EXPECT_EQ(m.vertices(), before.vertices()) << c.what;
        EXPECT_EQ(m.GetTriangles(0), before.GetTriangles(0)) << c.what;
        EXPECT_EQ(m.uv(0), before.uv(0)) << c.what;
        // The quad fills only set 0, so set 1 must still be empty, even after the refused
        // two-element write to it.
        EXPECT_EQ(m.uv(1).size(), 0u) << c.what;
        EXPECT_TRUE(m.IsDrawable(0)) << c.what;
    }
}

TEST(MeshTest, NewVertexCountResizesTheOtherChannels) {
    Mesh m = Quad();
    m.SetColor({10, 20, 30, 40});
    std::vector<Vector3> six = {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}};
    ASSERT_TRUE(m.SetVertices(six));
    EXPECT_EQ(m.uv(0).size(), 6u);
    EXPECT_EQ(m.colors32().size(), 6u);
    // Going from four to six vertices adds entries 4 and 5, which are filled with opaque white,
    // while entries 0 to 3 keep the colour set before.
    EXPECT_EQ(m.colors32()[5], Color32(255, 255, 255, 255));
    EXPECT_EQ(m.colors32()[0], Color32(10, 20, 30, 40));
}

TEST(MeshTest, SubmeshesHoldTheirOwnTriangles) {
    Mesh m = Quad();
    m.SetSubMeshCount(2);
    const int32_t second[] = {2, 3, 0};
    ASSERT_TRUE(m.SetTriangles(std::span<const int32_t>(second), 1));
    EXPECT_EQ(m.GetTriangles(0).size(), 6u);
    EXPECT_EQ(m.GetTriangles(1), (std::vector<uint32_t>{2, 3, 0}));
    // Joins the submeshes: six indices from the first and three from the second.
    EXPECT_EQ(m.triangles().size(), 9u);
    // Asking for a submesh past the last one gives an empty list instead of failing.
    EXPECT_TRUE(m.GetTriangles(7).empty());
    // Lowering the count drops the last submesh, so it can no longer be drawn.
    m.SetSubMeshCount(1);
    EXPECT_EQ(m.subMeshCount(), 1);
    EXPECT_FALSE(m.IsDrawable(1));
}

TEST(MeshTest, BoundsAndNormalsFollowTheGeometry) {
    Mesh m = Quad();
    // The corners run from (0, 0, 0) to (1, 1, 0), so centre and half-size are both 0.5 in x and
    // y. Nothing has called RecalculateBounds yet: filling the mesh must be enough.
    EXPECT_EQ(m.bounds().center, Vector3(0.5f, 0.5f, 0));
    EXPECT_EQ(m.bounds().extents, Vector3(0.5f, 0.5f, 0));
    m.RecalculateNormals();
    ASSERT_EQ(m.normals().size(), 4u);
    // Clockwise as seen from a camera looking along +z: the face looks back at it.
    for (const Vector3& n : m.normals()) EXPECT_EQ(n, Vector3(0, 0, -1));
    // Still four vertices, so the quad's triangles stay valid and the call is accepted.
    const Vector3 moved[] = {{0, 0, 5}, {0, 2, 5}, {3, 2, 5}, {3, 0, 5}};
    m.SetVertices(moved);
    m.RecalculateBounds();
    EXPECT_EQ(m.bounds().min(), Vector3(0, 0, 5));
    EXPECT_EQ(m.bounds().max(), Vector3(3, 2, 5));
}

TEST(MeshTest, ClearEmptiesAndBumpsTheVersion) {
    Mesh m = Quad();
    const uint64_t version = m.version();
    m.Clear();
    EXPECT_EQ(m.vertexCount(), 0);
    EXPECT_EQ(m.subMeshCount(), 0);
    EXPECT_FALSE(m.IsDrawable(0));
    // Emptying the mesh counts as a change, so a holder of the old number can tell that its data
    // is stale.
    EXPECT_GT(m.version(), version);
    // A cleared mesh is refilled from scratch, indices after vertices.
    const Vector3 v[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    const int32_t t[] = {0, 2, 1};
    EXPECT_TRUE(m.SetVertices(v));
    // Clear left no submeshes, yet writing to the default one must work without a SetSubMeshCount
    // call first.
    EXPECT_TRUE(m.SetTriangles(std::span<const int32_t>(t)));
}

TEST(MeshTest, BlendShapesInterpolateBetweenFrames) {
    Mesh m = Quad();
    // The frame at weight 50 lifts by 1 and the one at weight 100 by 3. The slopes differ, so
    // scaling the last frame alone would give wrong results in between.
    std::vector<Vector3> up(4, Vector3(0, 1, 0)), upMore(4, Vector3(0, 3, 0));
    ASSERT_TRUE(m.AddBlendShapeFrame("lift", 50, up));
    ASSERT_TRUE(m.AddBlendShapeFrame("lift", 100, upMore));
    LogCapture log;
    EXPECT_FALSE(m.AddBlendShapeFrame("lift", 80, up));  // frames must rise in weight
    EXPECT_EQ(m.GetBlendShapeIndex("lift"), 0);
    EXPECT_EQ(m.GetBlendShapeIndex("frown"), -1);

    // Below the first frame the blend starts from the undeformed mesh: 25 is half of 50 and gives
    // 0.5. Weight 75 is halfway between the frames and gives 1 + (3 - 1) / 2 = 2.
    const struct {
        float weight;
        float liftedBy;
    } cases[] = {{0, 0}, {25, 0.5f}, {50, 1}, {75, 2}, {100, 3}};
    std::vector<Vector3> out;
    for (const auto& c : cases) {
        const float w[] = {c.weight};
        m.ApplyBlendShapes(w, out);
        ASSERT_EQ(out.size(), 4u);
        // Vertex 1 of the quad starts at y = 1, so the lift is added to that.
        EXPECT_NEAR(out[1].y, 1 + c.liftedBy, 1e-5f) << "weight " << c.weight;
    }
}

}  // namespace
}  // namespace engine
