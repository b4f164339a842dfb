/*
 * Tests how colouring and brush strokes reach pixels and materials, at two levels. The first half
 * calls the painter directly on an artificial grid of quads and reads back the texel buffer. The
 * second half opens whole pages, injects touches frame by frame, and then checks materials, paint
 * layers and the trace of fired relations. The selected colour and the brush's radius and hardness
 * are static and outlive a page, so a test sets them, or starts the action that does, before the
 * touch that should use them.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/input/Input.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/PointerInputModule.h"
#include "player/actions/BrushPainter.h"
#include "player/actions/ColoringAction.h"
#include "player/actions/SetBrushAction.h"
#include "player/actions/SetColorAction.h"
#include "tests/player/actions/ActionPageFixture.h"

namespace {

using namespace component_test;
using engine::Color32;
using engine::TouchPhase;
using engine::Vector2;
using engine::Vector3;
using ViziVuzuza::Actions::BaseAction;
using ViziVuzuza::Actions::BrushPainter;
using ViziVuzuza::Actions::ColoringAction;
using ViziVuzuza::Actions::SetBrushAction;
using ViziVuzuza::Actions::SetColorAction;
using action_test::kPage;
using action_test::kSinkBase;

const Color32 kWhite(255, 255, 255, 255), kBlack(0, 0, 0, 255);

// A layer of size x size texels under a grid of cells x cells quads whose screen pixels are its
// texels (the painter only looks at triangles with a corner near the stroke).
struct Layer {
    // With the defaults the step is 256 / 8 = 32 texels, which gives 81 corners and 128 triangles.
    // A corner's screen position is its uv times the size, so the tests can use one set of
    // coordinates for both the stroke and the texels it should reach.
    explicit Layer(int size = 256, int cells = 8) : size(size), pixels(static_cast<size_t>(size * size), kWhite) {
        const float step = static_cast<float>(size) / static_cast<float>(cells);
        for (int j = 0; j <= cells; ++j)
            for (int i = 0; i <= cells; ++i) {
                screen.push_back({i * step, j * step, 0});
                uv.push_back({static_cast<float>(i) / cells, static_cast<float>(j) / cells});
            }
        for (int j = 0; j < cells; ++j)
            for (int i = 0; i < cells; ++i) {
                // Corners are stored row by row, cells + 1 to a row, so c and d lie one row
                // further than a and b. The two triangles share the diagonal from a to d: the
                // first default cell gives 0, 9, 10 and 0, 10, 1.
                const auto a = static_cast<uint32_t>(j * (cells + 1) + i), b = a + 1,
                           c = a + static_cast<uint32_t>(cells + 1), d = c + 1;
                triangles.insert(triangles.end(), {a, c, d, a, d, b});
            }
    }
    // Strokes work on the same pixel buffer one after another, so a test that needs a blank layer
    // makes a new one. Passing the same point as from and to gives a single dab.
    bool Paint(Vector2 from, Vector2 to, float radius, float hardness, Color32 colour = kBlack) {
        return painter.Paint(screen, uv, triangles, size, size, pixels, from, to, radius, hardness, colour);
    }
    Color32 At(int x, int y) const { return pixels[static_cast<size_t>(y * size + x)]; }
    // Judges by red alone against the white start, so it suits paint colours whose red is below
    // 255, such as the default black.
    int Painted() const {
        int n = 0;
        for (const Color32& c : pixels) n += c.r != 255;
        return n;
    }
    int size;
    std::vector<Color32> pixels;
    std::vector<Vector3> screen;
    std::vector<Vector2> uv;
    std::vector<uint32_t> triangles;
    BrushPainter painter;
};

TEST(BrushPainter, ADabFadesFromItsMiddleAsTheBrushHardnessSays) {
    struct Case {
        const char* name;
        float hardness;
        int distance;  // from the dab's middle along a row, in texels
        uint8_t red;   // white painted towards black
    };
    // Radius 50. Hardness 5: strength 0.5, softness 0.6; hardness 10: strength 1, softness 0.1;
    // hardness 0: strength 0.2, softness 1.1. Channels are truncated.
    const std::vector<Case> cases = {
        {"hardness 5, in the middle", 5, 0, 127},
        {"hardness 5, 20 pixels out", 5, 20, 127},
        {"hardness 5, 35 pixels out", 5, 35, 191},
        {"hardness 5, 50 pixels out", 5, 50, 255},
        {"hardness 10, 44 pixels out", 10, 44, 0},
        {"hardness 10, 47 pixels out", 10, 47, 102},
        {"hardness 0, in the middle", 0, 0, 208},
        {"hardness 0, 25 pixels out", 0, 25, 231},
    };
    // The expected reds follow from (1 - distance / radius) / softness, capped at 1 and multiplied
    // by the strength. For hardness 5 at 35 texels that is (1 - 0.7) / 0.6 = 0.5, times 0.5 =
    // 0.25, and 255 * 0.75 = 191.25 becomes 191. At 20 texels the quotient is already 1, hence the
    // same red as in the middle.
    for (const Case& c : cases) {
        Layer layer;
        // Along the middle row of a cell: rows on the cells' edges belong to the triangles on both
        // sides and take each segment twice.
        ASSERT_TRUE(layer.Paint({144, 144}, {144, 144}, 50, c.hardness)) << c.name;
        EXPECT_EQ(layer.At(144 + c.distance, 144).r, c.red) << c.name;
        EXPECT_EQ(layer.At(144 - c.distance, 144).r, c.red) << c.name << ": round";
    }
}

TEST(BrushPainter, AStrokeCoversAStripRoundItsSegmentAndNothingElse) {
    Layer layer;
    ASSERT_TRUE(layer.Paint({60, 128}, {196, 128}, 20, 10));
    struct Probe {
        int x, y;
        bool painted;
    };
    // The probes sit just inside and just outside the radius of 20. Above the line, y = 145 is 17
    // away and y = 150 is 22 away; beyond the left end, x = 45 is 15 away and x = 39 is 21 away.
    // The points at x = 60 check the side of the strip where the round end begins.
    const std::vector<Probe> probes = {{128, 128, true}, {128, 145, true}, {128, 150, false}, {128, 110, true},
                                       {45, 128, true},  {39, 128, false}, {212, 128, true},  {217, 128, false},
                                       {60, 146, true},  {60, 149, false}};
    for (const Probe& p : probes)
        EXPECT_EQ(layer.At(p.x, p.y).r != 255, p.painted) << p.x << ", " << p.y;
    // Full colour within 0.9 of the radius: a capsule of 136 x 36 with round ends of radius 18.
    int full = 0;
    for (const Color32& c : layer.pixels) full += c.r == 0;
    // This comes to 4896 + 1018 = about 5914 texels, so the 3 percent tolerance lets the jagged
    // pixel outline differ by some 177.
    const double capsule = 136.0 * 36.0 + 3.14159265 * 18.0 * 18.0;
    EXPECT_NEAR(full, capsule, capsule * 0.03);
}

TEST(BrushPainter, FarTrianglesRightEndsAndSmallBrushesStayUnpainted) {
    // A single cell puts the corners at the layer's own corners, about 181 texels from the middle,
    // while 1.5 radii are only 15. Paint still returns true, so its result does not tell whether a
    // pixel changed.
    Layer big(256, 1);
    ASSERT_TRUE(big.Paint({128, 128}, {128, 128}, 10, 10));
    EXPECT_EQ(big.Painted(), 0) << "every corner of the quad is farther than 1.5 radii from the dab";

    Layer all;
    // With radius 400 the same distance of 181 is well within reach, so the default grid is
    // covered up to its last painted column.
    ASSERT_TRUE(all.Paint({128, 128}, {128, 128}, 400, 10));
    EXPECT_EQ(all.At(254, 10).r, 0);
    EXPECT_EQ(all.At(255, 10).r, 255) << "the last column is never painted";

    Layer tiny;
    // A radius this small is refused: Paint returns false and leaves the buffer as it was.
    EXPECT_FALSE(tiny.Paint({128, 128}, {128, 128}, 0.5f, 10));
    EXPECT_EQ(tiny.Painted(), 0);
}

TEST(BrushPainter, EdgeRowsAndColumnsRoundHalvesToEven) {
    struct Case {
        float v0, v1, u;
        int vMin, vMax, u0;
    };
    // Halves go to the even neighbour: 0.5 becomes 0, 1.5 becomes 2, 2.5 becomes 2 and 5.5 becomes
    // 6. The last case begins below the first row, and its lowest row is held at 0.
    const std::vector<Case> cases = {
        {0.5f, 2.5f, 2.5f, 0, 2, 2}, {1.5f, 3.5f, 3.5f, 2, 4, 4}, {2.5f, 5.5f, 0.5f, 2, 6, 0}, {-1.5f, 1.5f, 1.5f, 0, 2, 2},
    };
    for (const Case& c : cases) {
        BrushPainter painter;
        // The span starts out empty, with the last row as minimum and the first as maximum, so the
        // values checked below come from the edge itself.
        int vMin = BrushPainter::kRows - 1, vMax = 0;
        painter.RunTriangleEdge({0, 0}, {0, 10}, {c.u, c.v0}, {c.u, c.v1}, vMin, vMax);
        EXPECT_EQ(vMin, c.vMin) << c.v0;
        EXPECT_EQ(vMax, c.vMax) << c.v1;
        EXPECT_EQ(painter.startU[static_cast<size_t>(c.vMin)], c.u0) << c.u;
    }
    BrushPainter flat;
    // Both bounds start at 7 so that a write to either would show.
    int vMin = 7, vMax = 7;
    flat.RunTriangleEdge({0, 0}, {5, 0}, {0, 2.5f}, {5, 1.5f}, vMin, vMax);
    EXPECT_EQ(vMin, 7) << "2.5 and 1.5 both round to row 2: one row, nothing written";
    EXPECT_EQ(vMax, 7);
}

TEST(BrushPainter, RowsBeyondTheBuffersAreNeverPainted) {
    // The stroke runs across row 2048 and the brush reaches 30 texels further, so only the row
    // limit can leave row 2048 white while row 2047 is fully black.
    Layer tall(4096, 64);
    ASSERT_TRUE(tall.Paint({2048, 2040}, {2048, 2060}, 30, 10));
    EXPECT_EQ(tall.At(2048, 2040).r, 0);
    EXPECT_EQ(tall.At(2048, 2047).r, 0);
    EXPECT_EQ(tall.At(2048, 2048).r, 255);
}

// --- On a page ---

constexpr int kColoring = 1, kPink = 2, kBrush = 3, kLeft = 10, kRight = 11;
using action_test::ScreenAt;

class ColoringTest : public action_test::ActionPageFixture {
protected:
    void SetUp() override {
        ActionPageFixture::SetUp();
        engine::PointerInputModule::CreateEventSystem();
        // The colour is static, so without this reset a test would begin with whatever an earlier
        // one had selected.
        SetColorAction::selectedColor = kWhite;
        stub->Put("pic", engine::Color(1, 1, 1, 1), 512);
    }
    // The relation targets count up from kSinkBase in the order of the sink names given to
    // OpenPage, so Start, Changed and Complete must keep the same order in both places for the
    // trace to read correctly.
    Value Coloring(bool brush, bool unique = false) {
        return T({{"type", "Coloring"}, {"id", kColoring}, {"autostart", true}, {"objects", action_test::Ids({kLeft, kRight})},
                  {"brush", brush}, {"unique", unique},
                  {"relations", L({Relation(kSinkBase, "Start", "In"), Relation(kSinkBase + 1, "Changed", "In"),
                                   Relation(kSinkBase + 2, "Complete", "In")})}});
    }
    // The two nodes span x = -11 to -1 and 1 to 11, so a tap at -6 or 6 hits the middle of exactly
    // one. SetColor and SetBrush have no autostart here; a test starts them when it wants their
    // values.
    Scene* OpenColoringPage(bool brush, bool unique = false) {
        return OpenPage({NodeRec(kLeft, T({{"mesh", QuadMesh(10, 10, "pic")}}), {-6, 0, 0}),
                         NodeRec(kRight, T({{"mesh", QuadMesh(10, 10, "other")}}), {6, 0, 0})},
                        {Coloring(brush, unique), T({{"type", "SetColor"}, {"id", kPink}, {"color", Value(DataColor32{240, 80, 160, 255})}}),
                         T({{"type", "SetBrush"}, {"id", kBrush}, {"radius", F(100)}, {"hardness", F(10)}})},
                        {"Start", "Changed", "Complete"});
    }
    // Each phase gets its own frame, so the press is handled before the release arrives.
    void Tap(Vector2 at) {
        engine::Input::InjectTouch(0, TouchPhase::Began, at);
        Frame();
        engine::Input::InjectTouch(0, TouchPhase::Ended, at);
        Frame();
    }
    engine::Color ColorOf(int node, const char* property = "_Color") { return Mesh(node)->MaterialsClone()[0]->GetColor(property); }
    // Layers are looked up by page and picture id. The result is null without a picture or once
    // the layer is dropped, so ask again after a page has been stopped instead of keeping the
    // pointer.
    ColoringAction::PaintLayer* LeftLayer(Scene* page) {
        engine::Texture* picture = Mesh(kLeft)->MaterialsClone()[0]->mainTexture();
        return picture ? ColoringAction::Layer(page, picture->GetInstanceID()) : nullptr;
    }
};

TEST_F(ColoringTest, ATapColoursEveryTargetAtOnceAndTheChangePlaysOutAfterwards) {
    ASSERT_TRUE(OpenColoringPage(false));
    Tap(ScreenAt(-6, 0));
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In") << "the colour is already white: no change";
    // Starting the action only selects the colour; the nodes change with the tap that follows.
    Action<BaseAction>(kPink)->Start();
    Tap(ScreenAt(-6, 0));
    EXPECT_EQ(trace.Take(), "Start>In, Changed>In, Complete>In");
    // The target colour is in _Color at once and the previous one in _OldColor. What takes time is
    // _Transition, which is still below 0.5 right after the tap and has reached 1 after 0.3
    // seconds.
    for (int node : {kLeft, kRight}) {
        EXPECT_EQ(Color32(ColorOf(node)), Color32(240, 80, 160, 255)) << node;
        EXPECT_EQ(Color32(ColorOf(node, "_OldColor")), kWhite) << node;
    }
    const float early = Mesh(kLeft)->MaterialsClone()[0]->GetFloat("_Transition");
    EXPECT_LT(early, 0.5f);
    Seconds(0.3f);
    EXPECT_FLOAT_EQ(Mesh(kRight)->MaterialsClone()[0]->GetFloat("_Transition"), 1.0f);
}

TEST_F(ColoringTest, AUniqueTapColoursOnlyTheTappedNodeEvenWithTheSameColour) {
    ASSERT_TRUE(OpenColoringPage(false, true));
    // Here white on white still fires Changed, unlike the shared mode, where the same tap goes
    // straight from Start to Complete.
    Tap(ScreenAt(6, 0));
    EXPECT_EQ(trace.Take(), "Start>In, Changed>In, Complete>In");
    Action<BaseAction>(kPink)->Start();
    Tap(ScreenAt(6, 0));
    EXPECT_EQ(Color32(ColorOf(kRight)), Color32(240, 80, 160, 255));
    EXPECT_EQ(Color32(ColorOf(kLeft)), kWhite);
}

TEST_F(ColoringTest, TheColourChangeEndsSafelyWhenThePageGoesAway) {
    Scene* page = OpenColoringPage(false);
    ASSERT_TRUE(page);
    Action<BaseAction>(kPink)->Start();
    Tap(ScreenAt(-6, 0));
    // The page is left after just the two frames of the tap, while the change is still running.
    // The nodes are destroyed next, and the wait then outlasts the 0.3 seconds in which a change
    // finishes.
    page->StopPlaying();
    engine::Object::Destroy(N(kLeft)->entity());
    engine::Object::Destroy(N(kRight)->entity());
    Seconds(0.5f);  // under the address sanitizer: no write into the gone materials
    SUCCEED();
}

TEST_F(ColoringTest, ABrushStrokePaintsTheLayerOfHalfThePicturesSize) {
    Scene* page = OpenColoringPage(true);
    ASSERT_TRUE(page);
    ColoringAction::PaintLayer* layer = LeftLayer(page);
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->texture->width(), 256);
    EXPECT_EQ(layer->texture->height(), 256);
    // The brush must be set before the touch. At 24.8 pixels per unit, the stroke's start is about
    // 134 pixels from the nearest corners, within 1.5 * 100 = 150; the default radius of 50 would
    // reach only 75 and paint nothing.
    Action<BaseAction>(kBrush)->Start();
    Action<BaseAction>(kPink)->Start();
    // A short stroke on the left picture (from -9 to -7, its own -3 to -1). The picture is one quad:
    // the brush must reach a corner to paint it at all, so it is a big one (100 pixels).
    engine::Input::InjectTouch(0, TouchPhase::Began, ScreenAt(-9, 0));
    Frame();
    for (int i = 1; i <= 4; ++i) {
        engine::Input::InjectTouch(0, TouchPhase::Moved, ScreenAt(-9 + i * 0.5f, 0));
        Frame();
    }
    engine::Input::InjectTouch(0, TouchPhase::Ended, ScreenAt(-7, 0));
    Frame();
    // The node is 10 units (248 pixels) wide over 256 texels.
    const Color32 pink(240, 80, 160, 255);
    auto texel = [&](float x, float y) {  // page units from the node's middle
        // For (-2, 3) this gives tx = 0.3 * 256 = 76 and ty = 0.8 * 256 = 204, both truncated.
        // That is 76 rows from the stroke, inside nine tenths of a radius of about 103 texels.
        const int tx = static_cast<int>((x / 10 + 0.5f) * 256), ty = static_cast<int>((y / 10 + 0.5f) * 256);
        return layer->pixels[static_cast<size_t>(ty * 256 + tx)];
    };
    EXPECT_EQ(texel(-2, 0), pink) << "on the stroke";
    EXPECT_EQ(texel(-2, 3), pink) << "within nine tenths of the brush";
    EXPECT_EQ(texel(-2, 4.6f), kWhite) << "beyond the brush";
    EXPECT_EQ(texel(4.5f, 0), kWhite) << "beyond the stroke's end";
    const int tx = static_cast<int>((-2.0f / 10 + 0.5f) * 256);
    EXPECT_EQ(layer->texture->GetPixel32(tx, 128), pink) << "the layer texture shows the pixels";
    EXPECT_EQ(Mesh(kLeft)->MaterialsClone()[0]->GetTexture("_AnimationTex"), layer->texture.get());
    EXPECT_TRUE(Mesh(kLeft)->MaterialsClone()[0]->IsKeywordEnabled("BRUSH"));
}

TEST_F(ColoringTest, PaintStaysOnThePageWhileAPopupColoursAndGoesWhenThePageIsEnteredAgain) {
    // A page and a popup, each with a brush colouring of its own on a picture of its own.
    Value pageNodes = L({CameraNode(150), NodeRec(kLeft, T({{"mesh", QuadMesh(10, 10, "pic")}}), {-6, 0, 0})});
    Value popupNodes = L({CameraNode(151), NodeRec(20, T({{"mesh", QuadMesh(10, 10, "pic")}}), {0, 0, 0})});
    auto coloring = [](int id, int node) {
        return T({{"type", "Coloring"}, {"id", id}, {"autostart", true}, {"objects", action_test::Ids({node})}, {"brush", true}});
    };
    // The tap goes to the middle of the picture, about 175 pixels from its corners, so radius 200
    // with its reach of 300 is needed for the dab to show.
    ASSERT_TRUE(Open(Book({SceneRec(kPage, "scene2d", {{"nodes", pageNodes}, {"actions", L({coloring(1, kLeft),
                                                        T({{"type", "SetBrush"}, {"id", 3}, {"autostart", true}, {"radius", F(200)}, {"hardness", F(10)}})})}}),
                           SceneRec(kPage + 1, "popup", {{"nodes", popupNodes}, {"actions", L({coloring(2, 20)})}})})));
    Scene* page = player->project->references.GetScene(kPage);
    Scene* popup = player->project->references.GetScene(kPage + 1);
    ASSERT_TRUE(page && popup);
    Show(page);
    Frame();
    SetColorAction::selectedColor = kBlack;
    engine::Input::InjectTouch(0, TouchPhase::Began, ScreenAt(-6, 0));
    Frame();
    engine::Input::InjectTouch(0, TouchPhase::Ended, ScreenAt(-6, 0));
    Frame();
    ASSERT_TRUE(LeftLayer(page));
    ASSERT_EQ(LeftLayer(page)->pixels[128 * 256 + 128], kBlack);

    Show(popup, true);
    Frame();
    popup->StopPlaying();
    // The layer is fetched anew at each check, because whether it still exists is part of what is
    // tested.
    ASSERT_TRUE(LeftLayer(page)) << "the popup's colouring left the page's layers alone";
    EXPECT_EQ(LeftLayer(page)->pixels[128 * 256 + 128], kBlack);

    page->StopPlaying();
    EXPECT_FALSE(LeftLayer(page)) << "leaving the page drops its layers";
    Show(page);
    Frame();
    ASSERT_TRUE(LeftLayer(page));
    EXPECT_EQ(LeftLayer(page)->pixels[128 * 256 + 128], kWhite) << "entering again starts white";
}

TEST_F(ColoringTest, TheBrushResetsOnEveryPageEntryAndANegativeSettingKeepsTheCurrentOne) {
    ASSERT_TRUE(OpenColoringPage(true));
    EXPECT_FLOAT_EQ(SetBrushAction::Radius, 50);
    EXPECT_FLOAT_EQ(SetBrushAction::Hardness, 5);
    auto* brush = Action<SetBrushAction>(kBrush);
    // The record's hardness of 10 is replaced before Start, so the radius changes to 100 while the
    // hardness stays at the page's initial 5.
    brush->hardness = -1;
    brush->Start();
    EXPECT_FLOAT_EQ(SetBrushAction::Radius, 100);
    EXPECT_FLOAT_EQ(SetBrushAction::Hardness, 5);
}

}  // namespace
