#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/render/MeshRenderer.h"
#include "engine/text/TextMesh.h"

using namespace engine;

namespace {

class TextMeshTest : public testing::Test {
protected:
    void SetUp() override { Engine::Instance().Reset(); }
    void TearDown() override { Engine::Instance().Reset(); }

    struct Box {
        float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
    };
    // Bounds of the quads of characters [first, last).
    static Box Extent(Mesh& mesh, int first, int last) {
        Box b;
        for (int i = first * 4; i < last * 4 && i < mesh.vertexCount(); ++i) {
            const Vector3& v = mesh.vertices()[i];
            b.xMin = std::min(b.xMin, v.x);
            b.xMax = std::max(b.xMax, v.x);
            b.yMin = std::min(b.yMin, v.y);
            b.yMax = std::max(b.yMax, v.y);
        }
        return b;
    }
};

}  // namespace

TEST_F(TextMeshTest, AnchorPlacesTheBlockAroundTheOrigin) {
    struct Case {
        TextAnchor anchor;
        float fx, fy;  // where the origin falls in the block: 0 left/bottom .. 1 right/top
    };
    const Case cases[] = {{TextAnchor::UpperLeft, 0, 1}, {TextAnchor::MiddleCenter, 0.5f, 0.5f},
                          {TextAnchor::LowerRight, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.anchor));
        Engine::Instance().Reset();
        Entity* e = Entity::Create("label");
        auto* t = e->AddBehaviour<TextMesh>();
        t->SetFontSize(40);
        t->SetCharacterSize(1);
        t->SetAnchor(c.anchor);
        t->SetText("Mmm");
        Mesh* mesh = t->mesh();
        ASSERT_EQ(mesh->vertexCount(), 12);
        const Box b = Extent(*mesh, 0, 3);
        const float x = b.xMin + (b.xMax - b.xMin) * c.fx;
        const float y = b.yMin + (b.yMax - b.yMin) * c.fy;
        // Within a glyph's side bearing and the line's ascent/descent gaps: about half a unit.
        EXPECT_NEAR(x, 0, 0.6f);
        EXPECT_NEAR(y, 0, 1.2f);
        // One font pixel is a tenth of a unit at character size 1: 'M' at 40 px is ~3 units tall.
        EXPECT_NEAR(b.yMax - b.yMin, 2.9f, 0.4f);
        EXPECT_EQ(e->GetBehaviour<MeshRenderer>()->sharedMaterial(), t->font()->material());
    }
}

TEST_F(TextMeshTest, AlignmentLinesUpTheLinesAndCharacterSizeScales) {
    Entity* e = Entity::Create("label");
    auto* t = e->AddBehaviour<TextMesh>();
    t->SetFontSize(20);
    t->SetAlignment(TextMesh::Alignment::Right);
    t->SetText("wide line\nx");
    Mesh* mesh = t->mesh();
    const Box first = Extent(*mesh, 0, 9);
    const Box second = Extent(*mesh, 9, 10);  // the newline draws nothing; 'x' is quad 9
    EXPECT_NEAR(first.xMax, second.xMax, 0.15f);
    EXPECT_GT(first.yMin, second.yMax);

    const float height = first.yMax - first.yMin;
    t->SetCharacterSize(2);
    mesh = t->mesh();
    const Box doubled = Extent(*mesh, 0, 9);
    EXPECT_NEAR(doubled.yMax - doubled.yMin, height * 2, 1e-3);

    t->SetColor(Color(1, 0, 0, 1));
    mesh = t->mesh();
    EXPECT_EQ(mesh->colors32().front(), Color32(255, 0, 0, 255));
}
