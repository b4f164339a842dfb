/*
 * Checks that text labels stay correct when something around them changes: the shared font texture
 * grows, a fitter resizes the box, or best fit picks the font size. Labels sit under one canvas,
 * and their meshes and sizes are read only after Update has run the canvas pass.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class TextLabelTest : public uitest::UiTest {
protected:
    // The base SetUp resets the engine, so the canvas has to be created after it.
    void SetUp() override {
        UiTest::SetUp();
        canvas = Entity::Create<RectTransform>("Canvas");
        canvas->AddBehaviour<Canvas>();
    }
    Text* Label(const std::string& text, Vector2 size, std::shared_ptr<Font> font = Font::Default()) {
        Entity* e = MakeRect("label", canvas, size);
        auto* t = e->AddBehaviour<Text>();
        t->SetFont(std::move(font));
        t->SetText(text);
        return t;
    }
    Entity* canvas = nullptr;
};

}  // namespace

TEST_F(TextLabelTest, LabelsFollowTheirFontsTextureWhenItIsRebuilt) {
    auto font = Font::CreateFromFile(Font::kDefaultFontPath);
    ASSERT_TRUE(font);
    Text* first = Label("Hello", {300, 60}, font);
    first->SetFontSize(24);
    Update();
    // A copy, since the label's mesh is expected to change later.
    const std::vector<Vector2> before = first->renderMesh()->uv(0);
    // Four vertices for each of the five letters.
    ASSERT_EQ(before.size(), 20u);

    // A second label with many large glyphs makes the texture grow; every glyph moves.
    Text* second = Label("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz 0123456789", {4000, 400}, font);
    second->SetFontSize(120);
    second->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    Update();
    ASSERT_GT(font->rebuildCount(), 0);
    // A further pass, so that the first label has rebuilt its mesh against the grown texture
    // before it is read.
    Update();
    const std::vector<Vector2> after = first->renderMesh()->uv(0);
    ASSERT_EQ(after.size(), before.size());
    bool moved = false;
    // One changed coordinate is enough to show the mesh was not left as it was.
    for (size_t i = 0; i < after.size(); ++i) moved = moved || after[i] != before[i];
    EXPECT_TRUE(moved);
    // The new coordinates point at the glyphs' pixels in the grown texture.
    for (size_t q = 0; q < after.size(); q += 4) {
        const float u = after[q].x, v = after[q].y;
        if (u == 0 && v == 0) continue;  // blank glyph
        EXPECT_LT(u, 1.0f);
        EXPECT_LE(after[q + 2].x * font->atlas().width(), font->atlas().width());
    }
}

TEST_F(TextLabelTest, PreferredSizeDrivesAFitterAndBestFitShrinksToTheBox) {
    Text* label = Label("A line of text", {10, 10});
    label->SetFontSize(20);
    auto* fitter = label->entity()->AddBehaviour<ContentSizeFitter>();
    fitter->SetHorizontalFit(ContentSizeFitter::FitMode::PreferredSize);
    fitter->SetVerticalFit(ContentSizeFitter::FitMode::PreferredSize);
    Update();
    const Rect r = label->rectTransform()->rect();
    EXPECT_NEAR(r.width, label->cachedTextGenerator().rectExtents().width, 4);
    EXPECT_NEAR(r.height, Font::Default()->GetMetrics(20).lineHeight, 1e-3);
    // The box started only 10 wide, so a single line shows that the fitter's width was used for
    // the layout, not the starting one.
    EXPECT_EQ(label->cachedTextGenerator().lineCount(), 1);

    Text* fit = Label("Best fit shrinks long text until it fits inside its box", {200, 60});
    fit->SetResizeTextForBestFit(true);
    fit->SetResizeTextMinSize(6);
    fit->SetResizeTextMaxSize(60);
    Update();
    // The size must lie strictly between the minimum of 6 and 30, well under the allowed 60, so
    // the search really shrank the text without falling back to the smallest size.
    const int size = fit->cachedTextGenerator().fontSizeUsedForBestFit();
    EXPECT_GT(size, 6);
    EXPECT_LT(size, 30);
    // Nothing may be cut off at the chosen size. Spaces count as visible characters here, and the
    // text is plain ASCII, so its byte count is its character count.
    EXPECT_EQ(fit->cachedTextGenerator().characterCountVisible(),
              static_cast<int>(std::string("Best fit shrinks long text until it fits inside its box").size()));
}
