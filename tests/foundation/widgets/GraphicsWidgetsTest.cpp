/*
 * Checks three UI graphics in a live canvas by stepping frames and reading back what they built.
 * The first test fits a small deformable mesh into a rectangle and compares vertex positions. The
 * second sends a touch to a graphic with no vertices and counts the clicks that reach its entity.
 * The last points the asset path at a temporary folder and waits in real time for a label to fetch
 * its version text, with and without the file.
 */
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <vector>

#include "WidgetTestSupport.h"
#include "engine/io/Paths.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/EventInterfaces.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/widgets/AnimatedRawImage.h"
#include "foundation/widgets/BuildDate.h"
#include "foundation/widgets/NonDrawingGraphic.h"
#include "testing/servers/TempFolder.h"

using engine::Entity;
using engine::Vector2;
using engine::Vector3;

namespace {

class GraphicsWidgetsTest : public widgettest::WidgetTest {};

// A unit quad from (0, 0) to (2, 1) with one blend shape lifting the top edge by 1.
std::unique_ptr<engine::Mesh> QuadMesh() {
    auto mesh = std::make_unique<engine::Mesh>();
    // Order matters: the test reads vertex 0 as bottom left, 1 as top left and 2 as top right.
    const std::vector<Vector3> v = {{0, 0, 0}, {0, 1, 0}, {2, 1, 0}, {2, 0, 0}};
    const std::vector<Vector2> uv = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    mesh->SetVertices(v);
    mesh->SetUVs(0, uv);
    const std::vector<int32_t> tris = {0, 1, 2, 2, 3, 0};
    mesh->SetTriangles(tris);
    const std::vector<Vector3> lift = {{0, 0, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, 0}};
    // The frame weight of 100 stands for the whole lift; the widget expresses the same amount as a
    // shape value of 1.
    mesh->AddBlendShapeFrame("lift", 100, lift);
    return mesh;
}

}  // namespace

TEST_F(GraphicsWidgetsTest, AnimatedRawImageStretchesAndDeformsItsMesh) {
    auto mesh = QuadMesh();
    Entity* e = MakeRect("image", canvas, {200, 100});
    auto* image = e->AddBehaviour<AnimatedRawImage>();
    Step();
    EXPECT_EQ(image->renderMesh()->vertexCount(), 0);  // no mesh: nothing drawn

    image->SetMesh(mesh.get());
    struct Case {
        std::vector<AnimatedRawImage::ShapeValue> shapes;
        float topY;  // y of vertex 1 in the rectangle
    };
    // The undeformed quad is 1 high and maps to y from -50 to 50. Lifted by 1, vertex 1 sits at y
    // = 2, so it lands at 2 * 100 - 50 = 150. If the deformed bounds set the scale, it would stay
    // at 50.
    const Case cases[] = {
        {{}, 50},
        {{{"nothing-like-it", 1}}, 50},  // no such shape: undeformed
        {{{"lift", 1}}, 150},            // the full delta, still scaled by the undeformed bounds
        {{{"lift", 0.5f}, {"lift", 0.5f}}, 150},  // weights add up
    };
    for (const Case& c : cases) {
        image->shapes = c.shapes;
        // Assigning the shapes field does not ask for a rebuild, so the vertices are marked dirty
        // before the frame that rebuilds them.
        image->SetVerticesDirty();
        Step();
        const auto& verts = image->renderMesh()->vertices();
        // Fatal on a wrong count, because the next checks index into the vertices.
        ASSERT_EQ(verts.size(), 4u);
        EXPECT_NEAR(verts[0].x, -100, 1e-3);
        EXPECT_NEAR(verts[0].y, -50, 1e-3);
        EXPECT_NEAR(verts[2].x, 100, 1e-3);
        EXPECT_NEAR(verts[1].y, c.topY, 1e-3);
        EXPECT_EQ(image->renderMesh()->GetTriangles(0).size(), 6u);
    }
    // Native size comes from the texture and the uv rectangle.
    engine::Texture2D texture(64, 32);
    image->SetTexture(&texture);
    image->SetUVRect(engine::Rect(0, 0, 0.5f, 1));
    image->SetNativeSize();
    // Half of the 64 texel width and the full 32 texel height give 32 by 32.
    EXPECT_EQ(RT(e)->sizeDelta(), Vector2(32, 32));
}

TEST_F(GraphicsWidgetsTest, NonDrawingGraphicTakesHitsAndDrawsNothing) {
    Entity* e = MakeRect("zone", canvas, {200, 200});
    auto* g = e->AddBehaviour<NonDrawingGraphic>();
    // Sits on the same entity as the graphic, so a count shows that the graphic caught the touch
    // for it.
    struct Clicks : engine::UIBehaviour, engine::IPointerClickHandler {
        int count = 0;
        void OnPointerClick(engine::PointerEventData&) override { ++count; }
    };
    auto* clicks = e->AddBehaviour<Clicks>();
    Step();
    EXPECT_EQ(g->renderMesh()->vertexCount(), 0);
    // Press and release at the same point inside the zone make up one click.
    Touch(0, engine::TouchPhase::Began, {640, 360});
    Touch(0, engine::TouchPhase::Ended, {640, 360});
    EXPECT_EQ(clicks->count, 1);
}

TEST_F(GraphicsWidgetsTest, BuildDateShowsTheVersionTextThenTheSuffix) {
    const pbtest::TempFolder folder("pb-builddate");
    const std::string& dir = folder.path();
    // The asset path is global, so a destructor restores it even when an ASSERT leaves the test
    // early. Declared after the folder, it runs before the folder is removed.
    struct ResetPaths {
        ~ResetPaths() { engine::Paths::Reset(); }
    } resetPaths;

    struct Case {
        bool fileThere;
        const char* expected;
    };
    for (const Case& c : {Case{true, "2024-05-01 (12) beta"}, Case{false, "was here beta"}}) {
        SCOPED_TRACE(c.fileThere);
        // Each case starts from a fresh scene. The framework has already called SetUp once and
        // will call TearDown after the last case, so the pairs stay balanced.
        TearDown();
        SetUp();
        std::filesystem::remove(dir + "/version.txt");
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the fetch.
        if (c.fileThere) std::ofstream(dir + "/version.txt") << "2024-05-01 (12)";
        engine::Paths::SetAssetsPath(dir);
        Entity* e = MakeRect("label", canvas, {300, 40});
        auto* label = e->AddBehaviour<BuildDate>();
        label->SetText("was here");
        label->SetSuffix(" beta");
        // The suffix alone until the file arrives.
        EXPECT_EQ(label->text(), " beta");
        // Puts recognisable text in place: a successful fetch must replace it, a failed one must
        // leave it.
        label->SetText("was here beta");
        Step();
        // The fetch runs on the network driver; wait for it in real time, a frame at a time.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (label->fetching() && std::chrono::steady_clock::now() < deadline) {
            engine::WebRequest::WaitForActivity(10);
            Step();
        }
        // Tells a fetch that ran out its ten seconds apart from one that ended with the wrong
        // text.
        ASSERT_FALSE(label->fetching());
        EXPECT_EQ(label->text(), c.expected);
        EXPECT_EQ(BuildDate::VersionUrl(), "file://" + dir + "/version.txt");
    }
}
