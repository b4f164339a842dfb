/*
 * Checks how materials store and look up their values, keywords, shader and render queue, without
 * drawing anything. Materials find shaders by name in a registry shared by the whole process,
 * which is filled with the book's shaders before the tests run. A read tries the material's own
 * value, then the global one, then the shader's default. Global values are shared as well, so the
 * fixture clears them after each test.
 */
#include "engine/render/Material.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "player/render/BookShaders.h"

namespace engine {
namespace {

// The book's picture shaders are the engine's working example of keywords and clip rects here.
const bool bookShadersRegistered = (ViziVuzuza::BookShaders::Register(), true);

class MaterialTest : public testing::Test {
protected:
    // Globals would otherwise outlive the test that set them. A leftover _PopupClipRect, for
    // example, would hide the shader default that the fallback test reads first.
    void TearDown() override { Shader::ClearGlobals(); }
};

TEST_F(MaterialTest, BookShadersAreFoundByName) {
    for (const char* name : {"ViziVuzuza/Default", "ViziVuzuza/DefaultPopup", "Engine/Unlit", "Engine/Transparent", "Engine/UI"}) {
        Shader* s = Shader::Find(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_EQ(s->name(), name);
        EXPECT_TRUE(s->HasProperty("_MainTex")) << name;
        EXPECT_TRUE(s->HasProperty("_Color")) << name;
    }
    // Names have to match in full; the common prefix of registered names finds nothing.
    EXPECT_EQ(Shader::Find("ViziVuzuza/"), nullptr);
    EXPECT_EQ(Shader::Find("ViziVuzuza/NoSuchShader"), nullptr);
    EXPECT_FALSE(Shader::Find("ViziVuzuza/Default")->HasProperty("_SecondTex"));
    EXPECT_GE(Shader::Find("ViziVuzuza/Default")->KeywordIndex("MASK"), 0);
    EXPECT_TRUE(Shader::Find("ViziVuzuza/DefaultPopup")->HasProperty("_PopupClipRect"));
}

TEST_F(MaterialTest, ACopyHasEverythingAndThenGoesItsOwnWay) {
    Texture2D texture(2, 2);
    Material original("ViziVuzuza/Default");
    original.SetColor(Color(1, 0, 0, 0.5f));
    original.SetFloat("_Glow", 3);
    original.SetMainTexture(&texture);
    original.SetMainTextureScale({0.5f, 1});
    original.SetMainTextureOffset({0.5f, 0});
    original.EnableKeyword("MASK");
    original.SetRenderQueue(2900);

    // The copy gets its own instance id but points to the same shader and the same texture object.
    // Values and keywords are separate, as the changes to the copy below show.
    Material copy(original);
    EXPECT_NE(copy.GetInstanceID(), original.GetInstanceID());
    EXPECT_EQ(copy.shader(), original.shader());
    EXPECT_EQ(copy.color(), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(copy.GetFloat("_Glow"), 3);
    EXPECT_EQ(copy.mainTexture(), &texture);
    EXPECT_EQ(copy.mainTextureScale(), Vector2(0.5f, 1));
    EXPECT_EQ(copy.mainTextureOffset(), Vector2(0.5f, 0));
    EXPECT_TRUE(copy.IsKeywordEnabled("MASK"));
    EXPECT_EQ(copy.renderQueue(), 2900);

    copy.SetColor(Color::green());
    copy.DisableKeyword("MASK");
    EXPECT_EQ(original.color(), Color(1, 0, 0, 0.5f));
    EXPECT_TRUE(original.IsKeywordEnabled("MASK"));
}

TEST_F(MaterialTest, CopyPropertiesTakesValuesAndKeywordsButNotShaderOrQueue) {
    Material source("ViziVuzuza/Default");
    source.SetColor(Color::blue());
    source.SetVector("_MaskRect", {1, 2, 3, 4});
    source.EnableKeyword("MASK");
    source.SetRenderQueue(2800);
    Material target("Engine/Unlit");
    target.SetFloat("_Only", 1);
    target.CopyPropertiesFromMaterial(source);
    EXPECT_EQ(target.shader(), Shader::Find("Engine/Unlit"));
    // 2000 is the queue of Engine/Unlit itself; the 2800 set on the source stays behind.
    EXPECT_EQ(target.renderQueue(), 2000);
    EXPECT_EQ(target.color(), Color::blue());
    EXPECT_EQ(target.GetVector("_MaskRect"), Vector4(1, 2, 3, 4));
    EXPECT_TRUE(target.IsKeywordEnabled("MASK"));
    // The target's earlier values are dropped, and a float found nowhere reads as 0.
    EXPECT_EQ(target.GetFloat("_Only"), 0);  // replaced, not merged
}

TEST_F(MaterialTest, ReadsFallBackFromMaterialToGlobalToShaderDefault) {
    Material m("ViziVuzuza/DefaultPopup");
    EXPECT_EQ(m.GetVector("_PopupClipRect"), Vector4(-1, -1, 1, 1));  // shader default
    // A global value takes effect at once for a material made earlier, since the lookup happens at
    // the time of the read.
    Shader::SetGlobalVector("_PopupClipRect", {-0.5f, -0.5f, 0.5f, 0.5f});
    EXPECT_EQ(m.GetVector("_PopupClipRect"), Vector4(-0.5f, -0.5f, 0.5f, 0.5f));
    m.SetVector("_PopupClipRect", {0, 0, 1, 1});
    EXPECT_EQ(m.GetVector("_PopupClipRect"), Vector4(0, 0, 1, 1));
    EXPECT_EQ(m.color(), Color::white());  // "_Color" defaults to white
    EXPECT_EQ(m.GetFloat("_Undeclared"), 0.0f);
}

TEST_F(MaterialTest, RenderQueueFollowsTheShaderUntilSet) {
    Material m("Engine/Unlit");
    EXPECT_EQ(m.renderQueue(), 2000);
    m.SetShader(Shader::Find("ViziVuzuza/Default"));
    EXPECT_EQ(m.renderQueue(), 3000);
    // A queue set on the material wins over the shader's, so changing the shader next leaves it at
    // 2800. Setting -1 removes it and the shader's 2000 counts again.
    m.SetRenderQueue(2800);
    m.SetShader(Shader::Find("Engine/Unlit"));
    EXPECT_EQ(m.renderQueue(), 2800);
    m.SetRenderQueue(-1);
    EXPECT_EQ(m.renderQueue(), 2000);
}

TEST_F(MaterialTest, SetShaderKeepsValuesAndKeywords) {
    Material m("ViziVuzuza/Default");
    m.SetColor(Color::red());
    m.EnableKeyword("MASK");
    m.SetShader(Shader::Find("ViziVuzuza/DefaultPopup"));
    EXPECT_EQ(m.color(), Color::red());
    EXPECT_TRUE(m.IsKeywordEnabled("MASK"));
    // The mask is worked out against the current shader. DefaultPopup declares MASK too, so the
    // keyword enabled under the old shader still gives a bit.
    EXPECT_NE(m.keywordMask(), 0u);
}

TEST_F(MaterialTest, KeywordMaskCountsOnlyKeywordsTheShaderDeclares) {
    Material m("ViziVuzuza/Default");
    // A keyword the shader does not declare is remembered as enabled but adds no bit to the mask.
    m.EnableKeyword("COLOR_FILL");
    EXPECT_EQ(m.keywordMask(), 0u);
    EXPECT_TRUE(m.IsKeywordEnabled("COLOR_FILL"));
    m.EnableKeyword("MASK");
    m.EnableKeyword("MASK");
    EXPECT_EQ(m.keywordMask(), 1u << Shader::Find("ViziVuzuza/Default")->KeywordIndex("MASK"));
    // COLOR_FILL and MASK make two; enabling MASK a second time adds no duplicate.
    EXPECT_EQ(m.shaderKeywords().size(), 2u);
    m.DisableKeyword("MASK");
    EXPECT_EQ(m.keywordMask(), 0u);
}

TEST_F(MaterialTest, ADestroyedTextureReadsAsNone) {
    Material m("Engine/Unlit");
    {
        Texture2D texture(1, 1);
        m.SetMainTexture(&texture);
        Shader::SetGlobalTexture("_GlobalPicture", &texture);
        EXPECT_EQ(m.mainTexture(), &texture);
    }
    // The texture was destroyed at the end of the block. Both the material and the global table
    // then return null instead of a dangling pointer.
    EXPECT_EQ(m.mainTexture(), nullptr);
    EXPECT_EQ(Shader::GetGlobalTexture("_GlobalPicture"), nullptr);
}

TEST_F(MaterialTest, HasPropertyCoversTheShaderAndWhatWasSet) {
    Material m("ViziVuzuza/Default");
    EXPECT_TRUE(m.HasProperty("_MaskRect"));
    EXPECT_FALSE(m.HasProperty("_SecondTex"));
    // Setting a null texture still counts as setting the property.
    m.SetTexture("_SecondTex", nullptr);
    EXPECT_TRUE(m.HasProperty("_SecondTex"));
}

TEST_F(MaterialTest, UnknownShaderNameGivesAMaterialWithoutShaderAndALogLine) {
    LogCapture log;
    Material m("ViziVuzuza/Missing");
    EXPECT_EQ(m.shader(), nullptr);
    EXPECT_TRUE(log.Contains("ViziVuzuza/Missing"));
    // Without a shader to follow, the queue falls back to 2000.
    EXPECT_EQ(m.renderQueue(), 2000);
}

TEST_F(MaterialTest, RegisteringANameAgainUpdatesTheSameShader) {
    ShaderDescription d;
    d.name = "Test/Replaceable";
    d.renderQueue = 2100;
    Shader* first = Shader::Register(d);
    ASSERT_NE(first, nullptr);
    Material m(first);
    const uint64_t version = first->version();
    d.renderQueue = 2200;
    // Registering the name again changes the existing object and returns the same pointer, so
    // materials that hold it stay valid. The version goes up, and m, having no queue of its own,
    // moves from 2100 to 2200.
    EXPECT_EQ(Shader::Register(d), first);
    EXPECT_GT(first->version(), version);
    EXPECT_EQ(m.renderQueue(), 2200);

    LogCapture log;
    ShaderDescription unnamed;
    EXPECT_EQ(Shader::Register(unnamed), nullptr);
    ShaderDescription tooMany;
    tooMany.name = "Test/TooManyKeywords";
    // Each keyword takes one bit of the mask, 1u << index, so 32 fit in a 32-bit value. The 33rd
    // would have index 32, and the whole registration is refused.
    for (int i = 0; i < 33; ++i) tooMany.keywords.push_back("K" + std::to_string(i));
    EXPECT_EQ(Shader::Register(tooMany), nullptr);
    // One line for the missing name and one for the keyword limit; the successful registrations
    // came before the capture began.
    EXPECT_EQ(log.Count("Shader.Register"), 2);
}

}  // namespace
}  // namespace engine
