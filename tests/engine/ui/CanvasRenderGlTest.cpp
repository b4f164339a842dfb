/*
 * Renders small UI scenes through the GL backend and judges them by the pixels read back. SetUp
 * creates one root canvas, Box places rectangles on it in screen pixels, and Frame brings the
 * canvases up to date, draws them and returns the image. The tests then sample single points or
 * count pixels in a region, with tolerances where blending or glyph edges make exact values
 * unsuitable.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/GlContext.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "testing/support/HeadlessGlTest.h"

namespace engine {
namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 80;

// Canvases drawn by the real GL backend on the headless context and read back.
class CanvasRenderGlTest : public pbtest::HeadlessGlTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // checked here before any entity is created.
        if (HasFatalFailure()) return;
        canvas_ = Entity::Create<RectTransform>("Canvas");
        canvas_->AddBehaviour<Canvas>();
    }
    void TearDown() override {
        // The scene is torn down before the base fixture, the reverse of the order in SetUp.
        Engine::Instance().Reset();
        HeadlessGlTest::TearDown();
    }

    // A rectangle with its lower left corner at (x, y) in screen pixels.
    Entity* Box(const std::string& name, Entity* parent, float x, float y, float w, float h) {
        Entity* e = Entity::Create<RectTransform>(name, parent ? parent : canvas_);
        auto* rt = e->transformAs<RectTransform>();
        rt->SetAnchors({0, 0}, {0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta({w, h});
        // Anchors and pivot are at the lower left, so the anchored position is an offset from the
        // parent's corner, corners[0]. For a parent at (40, 20), a box wanted at (0, 0) gets (-40,
        // -20).
        Vector3 corners[4];
        e->parent()->transformAs<RectTransform>()->GetWorldCorners(corners);
        rt->SetAnchoredPosition({x - corners[0].x, y - corners[0].y});
        return e;
    }
    Image Frame() {
        // No engine step runs here, so pending layout and graphic changes are carried out by hand
        // before drawing.
        CanvasUpdateRegistry::PerformUpdate();
        RenderSystem::Instance().Render();
        return RenderSystem::Instance().ReadFrame(TextureFormat::RGBA32);
    }
    // Pixels in [x0, x1) x [y0, y1) brighter than `level` in every channel.
    static int Bright(const Image& img, int x0, int y0, int x1, int y1, int level = 128) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Rgba8 p = img.GetPixel(x, y);
                if (p.r > level && p.g > level && p.b > level) ++n;
            }
        return n;
    }

    Entity* canvas_ = nullptr;
};


TEST_F(CanvasRenderGlTest, ImagesDrawInHierarchyOrderWithTheirGroupsAlpha) {
    Entity* red = Box("red", nullptr, 10, 10, 60, 60);
    red->AddBehaviour<UIImage>()->SetColor(Color(1, 0, 0, 1));
    Entity* blue = Box("blue", nullptr, 40, 10, 60, 60);  // a later sibling: on top
    blue->AddBehaviour<UIImage>()->SetColor(Color(0, 0, 1, 1));
    Entity* faded = Box("faded", nullptr, 110, 10, 40, 40);
    faded->AddBehaviour<UIImage>()->SetColor(Color(0, 1, 0, 1));
    faded->AddBehaviour<CanvasGroup>()->SetAlpha(0.5f);

    const Image img = Frame();
    // Red covers x from 10 to 70 and blue from 40 to 100. The point at 20 is therefore red alone,
    // while 55 lies in the strip they share.
    const Rgba8 onlyRed = img.GetPixel(20, 40);
    EXPECT_GT(onlyRed.r, 240);
    EXPECT_LT(onlyRed.b, 15);
    const Rgba8 overlap = img.GetPixel(55, 40);
    EXPECT_GT(overlap.b, 240);
    EXPECT_LT(overlap.r, 15);
    const Rgba8 half = img.GetPixel(130, 30);
    // Green at alpha 0.5 over a black background comes to 0.5 * 255, about 128.
    EXPECT_NEAR(half.g, 128, 6);
    const Rgba8 outside = img.GetPixel(5, 75);
    EXPECT_LT(outside.r + outside.g + outside.b, 10);
}

TEST_F(CanvasRenderGlTest, TextShowsItsGlyphsInsideItsRectangle) {
    Entity* label = Box("label", nullptr, 0, 0, 160, 80);
    auto* text = label->AddBehaviour<Text>();
    text->SetFontSize(40);
    text->SetColor(Color(1, 1, 1, 1));
    text->SetAlignment(TextAnchor::MiddleLeft);
    text->SetText("HI");
    const Image img = Frame();
    // Two capital letters of about 30 pixels: ink on the left, nothing on the right.
    const int ink = Bright(img, 0, 0, 80, 80);
    EXPECT_GT(ink, 150);
    // The low level of 20 counts faint antialiased edges too, so this region must be almost black.
    EXPECT_EQ(Bright(img, 90, 0, 160, 80, 20), 0);
    // The stems of 'H' are vertical runs of full coverage.
    int tallest = 0;
    for (int x = 0; x < 80; ++x) {
        int run = 0;
        for (int y = 0; y < 80; ++y) {
            // A run counts bright pixels going along one column and restarts at 0 on a gap, so
            // tallest ends as the longest unbroken vertical stroke. The text is white, so one
            // channel is enough.
            run = img.GetPixel(x, y).r > 200 ? run + 1 : 0;
            tallest = std::max(tallest, run);
        }
    }
    EXPECT_GE(tallest, 25);
    EXPECT_LE(tallest, 35);

    // A rich-text colour run draws in its colour.
    text->SetText("<color=#ff0000>HI</color>");
    const Image red = Frame();
    int redInk = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 80; ++x) {
            const Rgba8 p = red.GetPixel(x, y);
            // White glyphs would have full green as well, so the bound on green rejects text that
            // kept the component's own colour.
            if (p.r > 200 && p.g < 40) ++redInk;
        }
    EXPECT_GT(redInk, 150);
}

TEST_F(CanvasRenderGlTest, RectMaskClipsWhatIsBelowIt) {
    Entity* mask = Box("mask", nullptr, 40, 20, 40, 40);
    mask->AddBehaviour<RectMask2D>();
    // The position is in screen pixels even under a parent, so this image covers the whole frame
    // and reaches past the mask on every side.
    Entity* big = Box("big", mask, 0, 0, 160, 80);
    big->AddBehaviour<UIImage>()->SetColor(Color(1, 1, 1, 1));
    const Image img = Frame();
    // The first count shows that all 1600 pixels of the mask are filled. The same count over the
    // full frame shows that none is lit outside it.
    EXPECT_EQ(Bright(img, 40, 20, 80, 60), 40 * 40);
    EXPECT_EQ(Bright(img, 0, 0, 160, 80), 40 * 40);
}

}  // namespace
}  // namespace engine
