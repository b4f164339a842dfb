// A text box drawn by the real GL backend on the headless context and read back: the glyphs are
// where the layout put them and shaped like the letters, the background fills the box, and text
// scrolled past the area's edge is cut off there.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/image/Image.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderSystem.h"
#include "player/components/UITextComponent.h"
#include "tests/player/components/ComponentTestSupport.h"
#include "testing/support/HeadlessGlTest.h"

namespace {

using namespace component_test;
using ViziVuzuza::Components::UITextComponent;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr float kPerUnit = kHeight / 29.0f;  // camera at zoom 1

class TextBoxGlTest : public pbtest::HeadlessGlTest<kWidth, kHeight, ComponentFixture> {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Screen::SetSize(kWidth, kHeight);
    }
    static engine::Vector2 PixelOf(float x, float y) { return {kWidth / 2.0f + x * kPerUnit, kHeight / 2.0f + y * kPerUnit}; }
    engine::Image Draw() {
        Frame();
        Frame();
        return engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
    }
    static engine::Rgba8 At(const engine::Image& frame, float x, float y) {
        const engine::Vector2 p = PixelOf(x, y);
        return frame.GetPixel(std::clamp(static_cast<int>(p.x), 0, kWidth - 1), std::clamp(static_cast<int>(p.y), 0, kHeight - 1));
    }
    static bool White(engine::Rgba8 p) { return p.r > 200 && p.g > 200 && p.b > 200; }
    static bool Blue(engine::Rgba8 p) { return p.b > 150 && p.r < 60 && p.g < 60; }
};

TEST_F(TextBoxGlTest, GlyphsAreDrawnAsLettersOnTheBackground) {
    ASSERT_TRUE(Open(Book({SceneRec(
        100, "scene2d",
        {{"nodes", L({CameraNode(150), NodeRec(1, T({{"ui_text", T({{"content", "H"},
                                                                 {"font_size", 200},
                                                                 {"size", V2(600, 300)},
                                                                 {"has_background", true},
                                                                 {"background_color", Value(DataColor32(0, 0, 200, 255))}})}}))})}})})));
    Show(player->project->scenes[0]);
    const engine::Image frame = Draw();
    auto* box = dynamic_cast<UITextComponent*>(Mesh(1));
    ASSERT_NE(box, nullptr);
    // The H's quad in world units: vertices 0..3 are top left, top right, bottom right, bottom left.
    const auto& v = box->GetMesh()->vertices();
    ASSERT_GE(v.size(), 4u + 36u);
    const float left = v[0].x, right = v[1].x, top = v[0].y, bottom = v[2].y;
    ASSERT_GT(right - left, 1.0f) << "a letter some pixels wide";
    auto inGlyph = [&](float fx, float fy) { return At(frame, left + (right - left) * fx, top - (top - bottom) * fy); };
    EXPECT_TRUE(White(inGlyph(0.07f, 0.2f))) << "left stem";
    EXPECT_TRUE(White(inGlyph(0.93f, 0.8f))) << "right stem";
    EXPECT_TRUE(White(inGlyph(0.5f, 0.43f))) << "crossbar";
    EXPECT_TRUE(Blue(inGlyph(0.5f, 0.2f))) << "between the stems above the crossbar";
    EXPECT_TRUE(Blue(inGlyph(0.5f, 0.85f))) << "between the stems below the crossbar";
    // The text sits at the area's upper left: the right half of the box is background only.
    EXPECT_LT(left, 0.0f);
    EXPECT_TRUE(Blue(At(frame, 8, 0)));
    EXPECT_TRUE(Blue(At(frame, 10, -4)));
    // Outside the box: the page's black.
    const engine::Rgba8 outside = At(frame, 0, 12);
    EXPECT_LT(outside.r + outside.g + outside.b, 10);

    // At half opacity the letter and its background are half mixed with the black page.
    N(1)->SetOpacity(0.5f);
    const engine::Image faded = Draw();
    auto fadedGlyph = [&](float fx, float fy) { return At(faded, left + (right - left) * fx, top - (top - bottom) * fy); };
    EXPECT_NEAR(fadedGlyph(0.07f, 0.2f).r, 127, 6) << "left stem";
    EXPECT_NEAR(fadedGlyph(0.5f, 0.2f).b, 100, 6) << "background between the stems";
    EXPECT_NEAR(At(faded, 8, 0).b, 100, 6);
}

TEST_F(TextBoxGlTest, TextScrolledPastTheAreaIsCutAtItsEdge) {
    ASSERT_TRUE(Open(Book({SceneRec(
        100, "scene2d",
        {{"nodes", L({CameraNode(150), NodeRec(1, T({{"ui_text", T({{"content", "I I I I I I I I I I I I I I I I I I I I I I I I"},
                                                                 {"font_size", 120},
                                                                 {"size", V2(300, 300)},
                                                                 {"padding", Value(DataVector4{2, 2, 2, 2})},
                                                                 {"has_background", true},
                                                                 {"background_color", Value(DataColor32(0, 0, 200, 255))}})}}))})}})})));
    Show(player->project->scenes[0]);
    auto* box = dynamic_cast<UITextComponent*>(Mesh(1));
    ASSERT_GT(box->maxValue, 0.0f) << "more lines than the area holds";
    const engine::Image frame = Draw();
    // The area is 300 - 2 * 28 book pixels square around the centre; the band between its edge and
    // the box's edge shows background only, although glyph quads lie there.
    const float area = (300 - 56) * UITextComponent::kBookPixel / 2;
    const float box2 = (300 + 71) * UITextComponent::kBookPixel / 2;
    int whiteInside = 0, whiteOutside = 0;
    for (float y = -box2 + 0.3f; y < box2 - 0.3f; y += 0.1f)
        for (float x = -area + 0.2f; x < area - 0.2f; x += 0.1f) {
            const bool inside = y > -area + 0.2f && y < area - 0.2f;
            if (White(At(frame, x, y))) ++(inside ? whiteInside : whiteOutside);
        }
    EXPECT_GT(whiteInside, 20) << "the glyphs inside the area are drawn";
    EXPECT_EQ(whiteOutside, 0) << "nothing of the text outside the area";
}

}  // namespace
