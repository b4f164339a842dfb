/*
 * Draws small scenes through the engine's render system on a headless GL context, reads frames
 * back and compares chosen pixels with colours worked out by hand. A test sets up cameras, meshes
 * and materials in the fixture's scene, renders, then samples points well inside the areas it
 * cares about. Table-driven tests build a new scene for each case, so nothing drawn for one case
 * shows in the next. Objects that a material or camera points to, such as textures, are locals of
 * the test and have to live while frames use them. The last test leaves drawing aside and feeds
 * window events through the input pump.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/SdlInputPump.h"
#include "player/render/BookShaders.h"
#include "tests/engine/render/RenderTestScene.h"
#include "testing/support/HeadlessGlTest.h"

namespace engine {
namespace {

// The book's picture shaders are the engine's working example of keywords and clip rects here.
const bool bookShadersRegistered = (ViziVuzuza::BookShaders::Register(), true);

// The frame is square, and sample positions below are plain numbers worked out for 64 pixels, so
// another size means working them out again.
constexpr int kSize = 64;

// Pixel tests: the real GL backend on the headless context, frames read back and compared with a
// small tolerance. The scene's camera sees a 10 x 10 unit square; a unit is 6.4 pixels.
class GlRenderTest : public pbtest::HeadlessGlTest<kSize, kSize> {
protected:
    // The scene goes before the base class's teardown. Left to the fixture's destructor it would
    // outlive TearDown. Resetting an already empty pointer, as after the table-driven tests, does
    // nothing.
    void TearDown() override {
        scene_.reset();
        HeadlessGlTest::TearDown();
    }

    test::RenderTestScene& scene() { return *scene_; }
    // Renders anew on every call, so a change made to a material, mesh or texture since the last
    // call shows in the returned image.
    Image Frame() {
        RenderSystem::Instance().Render();
        return RenderSystem::Instance().ReadFrame(TextureFormat::RGBA32);
    }
    // Size 5 is half the view's height, which gives the 10-unit square. Bit n of the mask lets the
    // camera see layer n; the default mask sees every layer and 0 sees none.
    Camera* FullViewCamera(Color background = Color(0, 0, 0, 1), float depth = 0, uint32_t mask = 0xffffffffu) {
        Camera* c = scene().OrthoCamera("camera", 5, depth, mask);
        c->backgroundColor = background;
        return c;
    }

    // Alpha is not compared, so the fourth number of an expected colour has no effect here. Row 0
    // is the bottom of the frame.
    static void ExpectPixel(const Image& image, int x, int y, Rgba8 expected, int tolerance, const std::string& what) {
        const Rgba8 p = image.GetPixel(x, y);
        EXPECT_NEAR(p.r, expected.r, tolerance) << what << " at " << x << "," << y;
        EXPECT_NEAR(p.g, expected.g, tolerance) << what << " at " << x << "," << y;
        EXPECT_NEAR(p.b, expected.b, tolerance) << what << " at " << x << "," << y;
    }

    // Made with the fixture object, so each test starts with an empty scene.
    std::unique_ptr<test::RenderTestScene> scene_ = std::make_unique<test::RenderTestScene>();
};

// The clear colour comes back as 255 times each part: 0.2, 0.4 and 0.6 give 51, 102 and 153.
TEST_F(GlRenderTest, ClearedFrameReadsBackInBothFormats) {
    FullViewCamera(Color(0.2f, 0.4f, 0.6f, 1));
    RenderSystem::Instance().Render();
    const Image rgba = RenderSystem::Instance().ReadFrame(TextureFormat::RGBA32);
    const Image rgb = RenderSystem::Instance().ReadFrame(TextureFormat::RGB24);
    ASSERT_EQ(rgba.width(), kSize);
    EXPECT_EQ(rgb.format(), TextureFormat::RGB24);
    ExpectPixel(rgba, 5, 60, {51, 102, 153, 255}, 1, "RGBA");
    ExpectPixel(rgb, 60, 5, {51, 102, 153, 255}, 1, "RGB");
    // A rectangle reaching past the frame reads zero outside it.
    const Image edge = RenderSystem::Instance().ReadPixels(nullptr, 60, 60, 8, 8, TextureFormat::RGBA32);
    // The rectangle starts at 60,60, so its pixel 1,1 is frame pixel 61,61, while 6,6 would be
    // 66,66, past the last row and column at 63.
    ExpectPixel(edge, 1, 1, {51, 102, 153, 255}, 1, "inside");
    EXPECT_EQ(edge.GetPixel(6, 6), (Rgba8{0, 0, 0, 0}));
}

TEST_F(GlRenderTest, VertexColoursBlendAcrossTheQuad) {
    FullViewCamera();
    Mesh* quad = scene().Quad(10, 10);
    const Color32 corners[] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    ASSERT_TRUE(quad->SetColors32(corners));  // bottom-left, top-left, top-right, bottom-right
    scene().Draw("quad", quad, scene().NewMaterial("Engine/Unlit"), {0, 0, 0});
    const Image f = Frame();
    // A pixel's centre lies half a pixel inside the quad, so a corner pixel takes in about 255 /
    // 128, or 2 levels, of another corner's colour. The tolerance of 12 leaves room for that.
    ExpectPixel(f, 0, 0, {255, 0, 0, 255}, 12, "bottom left");
    ExpectPixel(f, 0, 63, {0, 255, 0, 255}, 12, "top left");
    ExpectPixel(f, 63, 63, {0, 0, 255, 255}, 12, "top right");
    ExpectPixel(f, 63, 0, {255, 255, 255, 255}, 12, "bottom right");
    // Along the diagonal shared by both triangles the colour is the mean of its two ends.
    ExpectPixel(f, 32, 32, {128, 0, 128, 255}, 12, "centre");
}

TEST_F(GlRenderTest, TexturedQuadShowsEveryFormatTheRightWayUp) {
    const struct {
        // The colour parts are only 0 or 255, which even the 4, 5 and 6 bit formats hold exactly,
        // so one tolerance serves all cases. Unlit ignores alpha: the blue texel with alpha 0 is
        // still expected at full strength.
        TextureFormat format;
        Rgba8 expected[4];  // bottom-left, bottom-right, top-left, top-right as drawn over black
    } cases[] = {
        {TextureFormat::RGBA32, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}},
        {TextureFormat::RGB24, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}},
        {TextureFormat::RGB565, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}},
        {TextureFormat::RGBA4444, {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}},
        // Alpha-only: white with the texel's alpha, here blended over black.
        {TextureFormat::A8, {{255, 255, 255, 255}, {136, 136, 136, 255}, {0, 0, 0, 255}, {68, 68, 68, 255}}},
    };
    for (const auto& c : cases) {
        scene_ = std::make_unique<test::RenderTestScene>();
        FullViewCamera();
        Texture2D texture(2, 2, c.format);
        // Each texel covers 32 x 32 pixels and is sampled near its middle. Pixel 16 has its centre
        // at 16.5, so bilinear filtering would mix in 1/64 of a neighbour, about 4 levels, which
        // is over the tolerance of 3.
        texture.SetFilterMode(FilterMode::Point);
        // Texels run from the bottom row up, left to right. In the A8 case only the alphas 255,
        // 136, 0 and 68 count, and blending white over black turns them into the same grey levels.
        const std::vector<Color32> texels = {{255, 0, 0, 255}, {0, 255, 0, 136}, {0, 0, 255, 0}, {255, 255, 255, 68}};
        ASSERT_TRUE(texture.SetPixels32(texels));
        texture.Apply();
        Material* m = scene().NewMaterial(c.format == TextureFormat::A8 ? "Engine/Transparent" : "Engine/Unlit");
        m->SetMainTexture(&texture);
        scene().Draw("quad", scene().Quad(10, 10), m, {0, 0, 0});
        const Image f = Frame();
        const std::string what(TextureFormatName(c.format));
        ExpectPixel(f, 16, 16, c.expected[0], 3, what + " bottom left");
        ExpectPixel(f, 48, 16, c.expected[1], 3, what + " bottom right");
        ExpectPixel(f, 16, 48, c.expected[2], 3, what + " top left");
        ExpectPixel(f, 48, 48, c.expected[3], 3, what + " top right");
        // The scene's material points at the texture, which is destroyed at the end of this pass,
        // so the scene goes first.
        scene_.reset();
    }
}

TEST_F(GlRenderTest, BlendedQuadsStackInSortingOrder) {
    const struct {
        const char* what;
        int redOrder, blueOrder;
        float redZ, blueZ;
        // The quad drawn last keeps half its strength and the one below is halved twice. With blue
        // on top, red goes 255 to 128 to 64 and blue ends at 128.
        Rgba8 expected;
    } cases[] = {
        {"blue has the higher order", 1, 2, 0, 0, {64, 0, 128, 255}},
        {"red has the higher order", 2, 1, 0, 0, {128, 0, 64, 255}},
        {"order wins over distance", 2, 1, 5, -5, {128, 0, 64, 255}},
        {"equal order: the nearer one on top", 0, 0, 5, -5, {64, 0, 128, 255}},
        {"equal order and distance: the one enabled later on top", 0, 0, 0, 0, {64, 0, 128, 255}},
    };
    for (const auto& c : cases) {
        scene_ = std::make_unique<test::RenderTestScene>();
        FullViewCamera();
        Mesh* quad = scene().Quad(10, 10);
        // Red is added before blue, which the last case depends on: with order and distance equal,
        // the later one ends on top. A smaller z is nearer to the camera, so blue at -5 lies in
        // front of red at 5.
        scene().Draw("red", quad, scene().NewMaterial("Engine/Transparent", Color(1, 0, 0, 0.5f)), {0, 0, c.redZ}, c.redOrder);
        scene().Draw("blue", quad, scene().NewMaterial("Engine/Transparent", Color(0, 0, 1, 0.5f)), {0, 0, c.blueZ}, c.blueOrder);
        ExpectPixel(Frame(), 32, 32, c.expected, 2, c.what);
        scene_.reset();
    }
}

TEST_F(GlRenderTest, EachCameraDrawsItsOwnLayersInDepthOrder) {
    const struct {
        const char* what;
        float greenCameraDepth, redCameraDepth;
        // Cameras render from low depth to high, and what a later one clears decides how much of
        // the earlier picture is left. A depth-only clear keeps the green on the right, while a
        // solid colour clear replaces it with 0.5 grey, or 128.
        CameraClearFlags redCameraClears;
        Rgba8 left, right;
    } cases[] = {
        {"red camera later, clearing depth only", 0, 1, CameraClearFlags::Depth, {255, 0, 0, 255}, {0, 255, 0, 255}},
        {"red camera first: the green camera's clear covers it", 0, -1, CameraClearFlags::Depth, {0, 255, 0, 255},
         {0, 255, 0, 255}},
        {"red camera later with its own clear colour", 0, 1, CameraClearFlags::SolidColor, {255, 0, 0, 255},
         {128, 128, 128, 255}},
    };
    for (const auto& c : cases) {
        scene_ = std::make_unique<test::RenderTestScene>();
        FullViewCamera(Color(0.2f, 0.2f, 0.2f, 1), c.greenCameraDepth, 1u << 1);
        Camera* red = FullViewCamera(Color(0.5f, 0.5f, 0.5f, 1), c.redCameraDepth, 1u << 2);
        red->clearFlags = c.redCameraClears;
        // The last two arguments are the sorting order and the layer, so layer 1 matches the mask
        // 1u << 1. Green fills the view, while red is 5 units wide around x = -2.5 and covers just
        // the left half, pixel columns 0 to 31.
        scene().Draw("green", scene().Quad(10, 10), scene().NewMaterial("Engine/Unlit", Color::green()), {0, 0, 0}, 0, 1);
        scene().Draw("red", scene().Quad(5, 10), scene().NewMaterial("Engine/Unlit", Color::red()), {-2.5f, 0, 0}, 0, 2);
        const Image f = Frame();
        ExpectPixel(f, 10, 32, c.left, 2, std::string(c.what) + ", left");
        ExpectPixel(f, 54, 32, c.right, 2, std::string(c.what) + ", right");
        scene_.reset();
    }
}

TEST_F(GlRenderTest, CameraRectLimitsDrawingAndClearing) {
    FullViewCamera(Color(0, 0, 1, 1));
    // With mask 0 this camera draws no objects, so the yellow can come only from its clear. Depth
    // 1 puts it after the blue camera. The rect is in fractions of the frame: 0.5 to 1 is pixels
    // 32 to 63 both ways.
    Camera* corner = FullViewCamera(Color(1, 1, 0, 1), 1, 0);
    corner->rect = Rect(0.5f, 0.5f, 0.5f, 0.5f);
    const Image f = Frame();
    ExpectPixel(f, 48, 48, {255, 255, 0, 255}, 1, "inside the rect");
    ExpectPixel(f, 16, 48, {0, 0, 255, 255}, 1, "left of it");
    ExpectPixel(f, 48, 16, {0, 0, 255, 255}, 1, "below it");
}

TEST_F(GlRenderTest, RenderTextureIsDrawnAsATextureAndReadsBack) {
    RenderTexture target(32, 32, 0);
    // Depth -1 renders this camera before the screen camera at depth 0, so the texture is filled
    // by the time the same frame samples it.
    Camera* offscreen = scene().OrthoCamera("offscreen", 5, -1, 1u << 3);
    offscreen->backgroundColor = Color(1, 1, 0, 1);
    offscreen->SetTargetTexture(&target);
    scene().Draw("blue half", scene().Quad(5, 10), scene().NewMaterial("Engine/Unlit", Color::blue()), {-2.5f, 0, 0}, 0, 3);

    // Seeing layer 0 alone keeps the blue half on layer 3 out of the frame itself; blue can then
    // reach the screen only through the texture.
    FullViewCamera(Color(0, 0, 0, 1), 0, 1u << 0);
    Material* screen = scene().NewMaterial("Engine/Unlit");
    screen->SetMainTexture(&target);
    scene().Draw("screen", scene().Quad(10, 10), screen, {0, 0, 0});

    const Image f = Frame();
    ExpectPixel(f, 12, 32, {0, 0, 255, 255}, 2, "left: the texture's blue half");
    ExpectPixel(f, 52, 32, {255, 255, 0, 255}, 2, "right: the texture's clear colour");

    const Image direct = RenderSystem::Instance().ReadPixels(&target, 0, 0, 32, 32, TextureFormat::RGB24);
    ExpectPixel(direct, 4, 4, {0, 0, 255, 255}, 2, "render texture, left");
    ExpectPixel(direct, 28, 4, {255, 255, 0, 255}, 2, "render texture, right");

    // Texture2D::ReadPixels copies from the active render texture.
    Texture2D copy(8, 8, TextureFormat::RGBA32);
    // The active render texture is static state shared by all tests. It is set back to null
    // afterwards, because the screen capture test below expects ReadPixels to copy from the frame.
    RenderTexture::active = &target;
    ASSERT_TRUE(copy.ReadPixels(24, 24, 8, 8, 0, 0));
    RenderTexture::active = nullptr;
    // Pixel 3,3 of the copy is 27,27 of the target, in the yellow right half, which starts at
    // column 16.
    EXPECT_EQ(copy.GetPixel32(3, 3), Color32(255, 255, 0, 255));
}

TEST_F(GlRenderTest, SamplingAFreshRenderTextureKeepsTheCurrentViewport) {
    // No camera draws into this one: its first use is as a texture, in the middle of a pass with
    // a viewport of its own.
    RenderTexture unused(8, 8, 0);
    Camera* corner = FullViewCamera(Color(0, 0, 1, 1));
    corner->rect = Rect(0.5f, 0, 0.5f, 1);
    Material* m = scene().NewMaterial("Engine/Transparent");
    m->SetMainTexture(&unused);
    scene().Draw("unused", scene().Quad(10, 10), m, {0, 0, 0}, 0);
    // Sorting order 1 draws this after the quad that first uses the texture. If preparing the 8 x
    // 8 texture left its own viewport set, the white quad would land elsewhere and pixel 48,32
    // would not be white.
    scene().Draw("white", scene().Quad(10, 10), scene().NewMaterial("Engine/Transparent"), {0, 0, 0}, 1);
    const Image f = Frame();
    ExpectPixel(f, 48, 32, {255, 255, 255, 255}, 1, "inside the camera's rect");
    ExpectPixel(f, 8, 32, {0, 0, 0, 255}, 1, "outside it, nothing drawn");
}

TEST_F(GlRenderTest, ScreenCaptureCopiesTheFrameIntoATexture) {
    FullViewCamera(Color(0, 0, 0, 1));
    scene().Draw("left", scene().Quad(5, 10), scene().NewMaterial("Engine/Unlit", Color::red()), {-2.5f, 0, 0});
    // One render serves all the cases, since reading pixels leaves the frame as it is.
    RenderSystem::Instance().Render();
    const struct {
        TextureFormat format;
        int destX, destY;
    } cases[] = {{TextureFormat::RGB24, 0, 0}, {TextureFormat::RGBA32, 0, 0}, {TextureFormat::RGB565, 0, 0},
                 {TextureFormat::RGB24, 40, 10}};  // the last one lands partly outside and is clipped
    for (const auto& c : cases) {
        Texture2D capture(kSize, kSize, c.format);
        ASSERT_TRUE(capture.ReadPixels(0, 0, kSize, kSize, c.destX, c.destY));
        const std::string what = std::string(TextureFormatName(c.format)) + " at " + std::to_string(c.destX);
        // Frame pixel 5,5 is red and lands at the destination plus 5. For the clipped case that is
        // 45,15; only 24 columns and 54 rows of the copy fit, and the call still returns true.
        EXPECT_EQ(capture.GetPixel32(c.destX + 5, c.destY + 5), Color32(255, 0, 0, 255)) << what;
        if (c.destX == 0) EXPECT_EQ(capture.GetPixel32(60, 5), Color32(0, 0, 0, 255)) << what;
        else EXPECT_EQ(capture.GetPixel32(5, 5), Color32(0, 0, 0, 255)) << what;  // untouched
    }
}

TEST_F(GlRenderTest, MaterialColourAndMaskKeywordChangeThePicture) {
    FullViewCamera(Color(0, 0, 0, 1));
    Material* m = scene().NewMaterial("ViziVuzuza/Default", Color::green());
    scene().Draw("quad", scene().Quad(10, 10), m, {0, 0, 0});
    ExpectPixel(Frame(), 32, 32, {0, 255, 0, 255}, 1, "green");

    m->SetColor(Color(1, 0, 0, 0.5f));
    ExpectPixel(Frame(), 32, 32, {128, 0, 0, 255}, 2, "half-transparent red");

    // MASK keeps only what lies inside _MaskRect (world units): here the left half.
    m->SetColor(Color::white());
    // The vector holds the left, bottom, right and top edges. Setting it changes nothing until the
    // keyword is on, which the next check shows before MASK is enabled.
    m->SetVector("_MaskRect", {-5, -5, 0, 5});
    ExpectPixel(Frame(), 48, 32, {255, 255, 255, 255}, 1, "mask off: right half drawn");
    m->EnableKeyword("MASK");
    Image masked = Frame();
    ExpectPixel(masked, 16, 32, {255, 255, 255, 255}, 1, "mask on: left half drawn");
    ExpectPixel(masked, 48, 32, {0, 0, 0, 255}, 1, "mask on: right half cut");
    m->DisableKeyword("MASK");
    ExpectPixel(Frame(), 48, 32, {255, 255, 255, 255}, 1, "mask off again");
}

TEST_F(GlRenderTest, PopupShaderClipsToTheGlobalRectangle) {
    FullViewCamera(Color(0, 0, 0, 1));
    scene().Draw("popup", scene().Quad(10, 10), scene().NewMaterial("ViziVuzuza/DefaultPopup"), {0, 0, 0});
    // With no global value set, the shader's default rectangle covers the whole view. This check
    // has to come before the global is set, because a global value wins over the default.
    ExpectPixel(Frame(), 60, 60, {255, 255, 255, 255}, 1, "no clip rectangle yet: everything");
    // This rectangle is in view coordinates from -1 to 1, unlike the world units of _MaskRect, so
    // -1 to 0 covers pixels 0 to 31.
    Shader::SetGlobalVector("_PopupClipRect", {-1, -1, 0, 0});  // the lower left quarter of the view
    const Image f = Frame();
    ExpectPixel(f, 16, 16, {255, 255, 255, 255}, 1, "inside");
    ExpectPixel(f, 48, 16, {0, 0, 0, 255}, 1, "right of it");
    ExpectPixel(f, 16, 48, {0, 0, 0, 255}, 1, "above it");
}

TEST_F(GlRenderTest, ChangedMeshesAndTexturesAreUploadedAgain) {
    FullViewCamera();
    Mesh* quad = scene().Quad(10, 10, {255, 0, 0, 255});
    quad->MarkDynamic();
    Texture2D texture(1, 1);
    texture.Fill({255, 255, 255, 255});
    texture.Apply();
    Material* m = scene().NewMaterial("Engine/Unlit");
    m->SetMainTexture(&texture);
    scene().Draw("quad", quad, m, {0, 0, 0});
    ExpectPixel(Frame(), 32, 32, {255, 0, 0, 255}, 1, "first colours");
    // A mesh change shows in the next frame without a further call, whereas a texture's new pixels
    // wait for Apply.
    quad->SetColor({0, 255, 0, 255});
    ExpectPixel(Frame(), 32, 32, {0, 255, 0, 255}, 1, "refilled colours");
    // The frame multiplies vertex colour by texture. Until Apply the old white is still used and
    // green stays 255; afterwards it is 128.
    texture.Fill({128, 128, 128, 255});
    ExpectPixel(Frame(), 32, 32, {0, 255, 0, 255}, 1, "pixels written but not applied");
    texture.Apply();
    ExpectPixel(Frame(), 32, 32, {0, 128, 0, 255}, 1, "applied");
}

TEST_F(GlRenderTest, AMissingTextureDrawsWhiteAndABrokenShaderDrawsNothing) {
    FullViewCamera(Color(0, 0, 0, 1));
    Material* m = scene().NewMaterial("Engine/Unlit", Color(0, 0, 1, 1));
    {
        Texture2D gone(1, 1);
        gone.Fill({255, 0, 0, 255});
        m->SetMainTexture(&gone);
        scene().Draw("quad", scene().Quad(10, 10), m, {0, 0, 0});
        ExpectPixel(Frame(), 32, 32, {0, 0, 0, 255}, 1, "red texture times blue");
    }
    // The inner block has ended and the texture is gone while the material stays in use. White
    // then stands in, so blue comes through unchanged, where red times blue had given black.
    ExpectPixel(Frame(), 32, 32, {0, 0, 255, 255}, 1, "texture destroyed: white times blue");

    ShaderDescription broken;
    broken.name = "Test/Broken";
    broken.vertex = "void main() { gl_Position = vec4(0.0); }";
    broken.fragment = "void main() { this does not compile }";
    broken.renderQueue = 3000;
    Material* bad = scene().NewMaterial("Test/Broken");
    // Registering succeeds although the fragment source cannot compile; the error appears when the
    // shader is first drawn with.
    ASSERT_NE(Shader::Register(broken), nullptr);
    bad->SetShader(Shader::Find("Test/Broken"));
    scene().Draw("broken", scene().Quad(10, 10), bad, {0, 0, -1}, 5);
    // Capture starts after the material was made, because asking for a shader name not yet
    // registered also logs that name and would upset the count.
    LogCapture log;
    ExpectPixel(Frame(), 32, 32, {0, 0, 255, 255}, 1, "the broken draw is skipped");
    // A second frame with the same broken shader shows that the error is reported once, not once
    // per frame.
    Frame();
    EXPECT_EQ(log.Count("Test/Broken"), 1);
    EXPECT_EQ(gl_->shaderErrors().size(), 1u);
}

TEST_F(GlRenderTest, WindowEventsReachInputInFramePixels) {
    SdlInputPump pump(*context_, kSize, kSize);
    EXPECT_EQ(Screen::width(), kSize);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 10;
    e.button.y = 10;  // window rows grow downwards, frame rows upwards
    // SDL copies the event into its queue, so the local struct need not outlive the call.
    SDL_PushEvent(&e);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&key);
    EXPECT_TRUE(pump.Pump());
    // Pump takes the queued events first, and Input is checked after the engine step that follows.
    Engine::Instance().Step(1.0f / 60);
    EXPECT_TRUE(Input::GetMouseButton(0));
    EXPECT_NEAR(Input::mousePosition().x, 10, 1e-3f);
    EXPECT_NEAR(Input::mousePosition().y, kSize - 10, 1e-3f);
    EXPECT_TRUE(Input::GetKey(KeyCode::A));

    // A wide frame letterboxed into the square window: bars above and below.
    pump.SetFrameSize(kSize, kSize / 2);
    // A 64 x 32 frame in the 64 x 64 window leaves bars of 16 rows. Window row 16 is therefore the
    // frame's top, y = 32, and window row 48 is its bottom, y = 0.
    const Vector2 topLeft = pump.WindowToFrame(0, kSize / 4.0f);
    EXPECT_NEAR(topLeft.x, 0, 1e-3f);
    EXPECT_NEAR(topLeft.y, kSize / 2.0f, 1e-3f);
    const Vector2 bottomRight = pump.WindowToFrame(kSize, kSize * 3 / 4.0f);
    EXPECT_NEAR(bottomRight.x, kSize, 1e-3f);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3f);

    bool quit = false;
    pump.onQuit = [&] { quit = true; };
    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    // A quit event calls the handler and also makes Pump return false, where the ordinary events
    // above gave true.
    EXPECT_FALSE(pump.Pump());
    EXPECT_TRUE(quit);
}

}  // namespace
}  // namespace engine
