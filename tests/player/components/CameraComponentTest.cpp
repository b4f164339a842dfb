/*
 * Checks how a scene's camera is set up from its book record, sized by zoom and window shape, and
 * moved when a popup opens or hides. Most tests build a small book with BookOf, find the camera
 * through CameraOf, and step the engine with Frame or Run, because slides and gradual zooms
 * advance only as frames pass. A scene's camera keeps its initial size until PreparePlaying, which
 * Show also calls. Table-driven tests call Fresh when each case needs its own book. The last test
 * calls a static function and needs no world at all.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "player/PopupCanvas.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;

class CameraComponentTest : public ComponentFixture {
protected:
    // The book's scenes: each (id, type, fullscreen) with a camera node of the given record.
    struct SceneSpec {
        int id;
        const char* type;
        bool fullscreen = false;
        Value camera = T({});
    };
    // Scene 100 gets camera node 101, and so on for each spec. A plain scene2d page with id 999
    // and no nodes of its own is always added last, so specs should not use that id. The result is
    // whatever Open returns, and callers assert it before looking up scenes.
    Project* BookOf(std::initializer_list<SceneSpec> specs) {
        std::vector<Value> scenes;
        for (const SceneSpec& s : specs)
            scenes.push_back(SceneRec(s.id, s.type, {{"fullscreen", s.fullscreen}, {"nodes", L({CameraNode(s.id + 1, s.camera)})}}));
        TablePtr book = Book({});
        for (Value& s : scenes) book->Get("scenes")->AsList()->Add(s);
        book->Get("scenes")->AsList()->Add(SceneRec(999, "scene2d"));
        return Open(book);
    }
    // The scene is dereferenced unchecked, so the id must belong to the open book. Pointers
    // obtained here do not survive Fresh, which replaces the player.
    CameraComponent* CameraOf(int sceneId) { return player->project->references.GetScene(sceneId)->sceneCamera; }
    // Steps in fixed frames of 0.02 s until the time is covered. Float rounding can add one more
    // frame, so Run(0.3f) may take 15 or 16; expectations on moving values need some tolerance,
    // and those on final values a run longer than the movement.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.02f) Frame(0.02f);
    }
};

TEST_F(CameraComponentTest, EachSceneTypeGetsItsLayerDepthMaskAndClearing) {
    struct Case {
        const char* type;
        int layer;
        float depth;
        uint32_t mask;
        engine::CameraClearFlags clear;
    };
    // Each mask is the single bit of the scene's own layer: layer 9 gives 1 << 9 = 512, layer 11
    // gives 2048, layer 0 gives 1. A camera therefore draws just its own kind of scene. Popups and
    // the HUD have a greater depth than pages and clear nothing, so what is already drawn stays
    // visible behind them.
    const Case cases[] = {
        {"popup", 9, 7, 512, engine::CameraClearFlags::Nothing},
        {"hud_popup", 11, 8, 2048, engine::CameraClearFlags::Nothing},
        {"hud", 10, 5, 1024, engine::CameraClearFlags::Nothing},
        {"scene2d", 0, 1, 1, engine::CameraClearFlags::SolidColor},
        {"mainmenu", 0, 1, 1, engine::CameraClearFlags::SolidColor},
        {"contents", 0, 1, 1, engine::CameraClearFlags::SolidColor},
    };
    for (const Case& c : cases) {
        // Every case reuses scene id 100, so each needs a new world.
        Fresh();
        ASSERT_TRUE(BookOf({{100, c.type}})) << c.type;
        CameraComponent* cam = CameraOf(100);
        ASSERT_TRUE(cam && cam->renderCamera) << c.type;
        engine::Camera* camera = cam->renderCamera;
        EXPECT_EQ(camera->entity()->name, "_Camera");
        EXPECT_EQ(camera->entity()->layer, c.layer) << c.type;
        EXPECT_EQ(camera->depth, c.depth) << c.type;
        EXPECT_EQ(camera->cullingMask, c.mask) << c.type;
        EXPECT_EQ(camera->clearFlags, c.clear) << c.type;
        EXPECT_TRUE(camera->orthographic);
        EXPECT_EQ(camera->fieldOfView, 45.0f);
        // The raycaster has to sit on the camera's own entity and point back at the scene the
        // camera belongs to.
        ASSERT_TRUE(cam->raycaster);
        EXPECT_EQ(cam->raycaster->entity(), camera->entity());
        EXPECT_EQ(cam->raycaster->scene, player->project->references.GetScene(100));
    }
}

TEST_F(CameraComponentTest, RecordKeys) {
    // Two records in one book: the first sets every key, with an alpha of 0 and an unknown
    // orientation word, and the second sets just a valid orientation. The unknown word falls back
    // to Portrait instead of failing.
    ASSERT_TRUE(BookOf({{100, "scene2d", false,
                         T({{"projection", "perspective"},
                            {"background", Value(DataColor32(10, 20, 30, 0))},
                            {"orientation", "sideways"},
                            {"zoom", 2.0f}})},
                        {200, "scene2d", false, T({{"orientation", "landscape"}})}}));
    CameraComponent* cam = CameraOf(100);
    EXPECT_FALSE(cam->isOrthographic);
    EXPECT_FALSE(cam->renderCamera->orthographic);
    EXPECT_EQ(cam->backgroundColor, (engine::Color32{10, 20, 30, 255})) << "the background is always opaque";
    // The record's zoom is only stored when the book opens; it becomes the current zoom at the
    // first reset.
    EXPECT_EQ(cam->initialZoom, 2.0f);
    EXPECT_EQ(cam->defaultScreenOrientation, CameraComponent::ScreenOrientation::Portrait);
    EXPECT_EQ(CameraOf(200)->defaultScreenOrientation, CameraComponent::ScreenOrientation::Landscape);
    EXPECT_EQ(cam->zoom, -1.0f) << "no zoom until the first reset";
}

TEST_F(CameraComponentTest, ZoomSetsTheHalfHeightByScene) {
    struct Case {
        const char* name;
        const char* type;
        bool fullscreen;
        float zoom;
        bool portrait;
        float halfHeight;
    };
    // The half height is a base size for the kind of scene times the zoom: a page has 14.5, so
    // zoom 2 gives 29. A full-screen popup uses the page's base instead of 17.5. In a 720 x 1280
    // window the page's size also grows by height over width, 14.5 * 1280 / 720 = 25.78. Zoom 0 is
    // not applied, so the camera keeps its initial 5.
    const Case cases[] = {
        {"popup", "popup", false, 1, false, 17.5f},
        {"full-screen popup", "popup", true, 1, false, 14.5f},
        {"overlay popup", "hud_popup", false, 1, false, 15.8f},
        {"page", "scene2d", false, 1, false, 14.5f},
        {"page zoomed", "scene2d", false, 2, false, 29.0f},
        {"portrait page", "scene2d", false, 1, true, 14.5f * 1280.0f / 720.0f},
        {"zoom 0 leaves the camera", "scene2d", false, 0, false, 5.0f},
    };
    for (const Case& c : cases) {
        Fresh();
        // Fresh has put the screen back to 1280 x 720, so the turn must come after it, and before
        // the frame and the book.
        if (c.portrait) engine::Screen::SetSize(720, 1280);
        Frame();  // the orientation manager looks at the window once a frame
        ASSERT_TRUE(BookOf({{100, c.type, c.fullscreen, T({{"zoom", c.zoom}})}}));
        CameraComponent* cam = CameraOf(100);
        EXPECT_EQ(cam->renderCamera->orthographicSize, 5.0f) << c.name << ": nothing before the first reset";
        player->project->references.GetScene(100)->PreparePlaying();
        EXPECT_NEAR(cam->renderCamera->orthographicSize, c.halfHeight, 1e-4f) << c.name;
    }
}

TEST_F(CameraComponentTest, APortraitWindowShowsTheLandscapeWidthAndFollowsATurn) {
    using Orientation = ViziVuzuza::ScreenOrientationManager::ScreenOrientation;
    ViziVuzuza::ScreenOrientationManager* manager = player->screenOrientationManager;
    ASSERT_TRUE(manager);
    ASSERT_TRUE(BookOf({{100, "scene2d"}}));
    Scene* page = player->project->references.GetScene(100);
    Show(page);
    engine::Camera* camera = CameraOf(100)->renderCamera;
    EXPECT_EQ(manager->Orientation(), Orientation::Landscape);
    EXPECT_NEAR(camera->orthographicSize, 14.5f, 1e-4f);

    // About 25.78: the landscape half height scaled by height over width, which keeps 14.5 units
    // on each side of the centre.
    const float portraitHalfHeight = 14.5f * 1280.0f / 720.0f;
    struct Step {
        int width, height;
        Orientation orientation;
        float halfHeight;
    };
    // The steps run on one open page, so each starts from the size the last one left, and the page
    // turns both ways. At 600 x 900 the factor is 900 / 600 = 1.5, a half height of 21.75, and the
    // half width is 21.75 * 600 / 900 = 14.5 again.
    const Step steps[] = {{720, 1280, Orientation::Portrait, portraitHalfHeight},
                          {1280, 720, Orientation::Landscape, 14.5f},
                          {600, 900, Orientation::Portrait, 14.5f * 1.5f}};
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        engine::Screen::SetSize(s.width, s.height);
        Frame(0.02f);
        EXPECT_EQ(manager->Orientation(), s.orientation);
        manager->SetOrientation(Orientation::Landscape);
        EXPECT_EQ(manager->Orientation(), s.orientation) << "a book cannot turn the window";
        Run(0.6f);  // a shown page zooms over half a second
        EXPECT_NEAR(camera->orthographicSize, s.halfHeight, 1e-3f);
        if (s.orientation == Orientation::Portrait) {
            // Across, a portrait window shows what a landscape one shows from top to bottom.
            const float halfWidth = camera->orthographicSize * static_cast<float>(s.width) / static_cast<float>(s.height);
            EXPECT_NEAR(halfWidth, 14.5f, 1e-3f);
        }
    }

    // A page entered while the window is portrait starts with the portrait size at once.
    page->PreparePlaying();
    EXPECT_NEAR(camera->orthographicSize, 14.5f * 1.5f, 1e-4f);
}

TEST_F(CameraComponentTest, ZoomChangesApplyAtOnceOrOverHalfASecond) {
    ASSERT_TRUE(BookOf({{100, "popup"}}));
    Scene* scene = player->project->references.GetScene(100);
    Show(scene, true);
    CameraComponent* cam = CameraOf(100);
    engine::Camera* camera = cam->renderCamera;
    // A marker value that no zoom here produces; if it is still there after the call, the camera
    // was not touched.
    camera->orthographicSize = 99;
    cam->SetZoom(1);
    EXPECT_EQ(camera->orthographicSize, 99) << "the same zoom does nothing";
    cam->SetZoom(2);
    EXPECT_EQ(camera->orthographicSize, 35.0f);
    // Writing the field directly skips SetZoom, which would resize at once. UpdateZoom(true) then
    // starts the gradual change, so the size is still 35 until a frame passes.
    cam->zoom = 1;
    cam->UpdateZoom(true);
    EXPECT_EQ(camera->orthographicSize, 35.0f);
    Run(0.25f);
    EXPECT_GT(camera->orthographicSize, 17.5f);
    EXPECT_LT(camera->orthographicSize, 35.0f);
    // Together with the 0.25 s above this passes the half second, so the size must have settled at
    // 17.5 * 1.
    Run(0.4f);
    EXPECT_NEAR(camera->orthographicSize, 17.5f, 1e-4f);
}

TEST_F(CameraComponentTest, PopupSlidesInAndOutAndPublishesItsClipRectangle) {
    ASSERT_TRUE(BookOf({{100, "popup"}, {300, "hud_popup"}}));
    Scene* popup = player->project->references.GetScene(100);
    Scene* overlay = player->project->references.GetScene(300);
    Show(overlay);
    // Show makes neither scene the current page: the overlay is merely activated, while this one
    // becomes the player's current popup.
    Show(popup, true);
    CameraComponent* cam = CameraOf(100);
    engine::Transform& t = cam->renderCamera->transform();
    // The callbacks count their calls, so the checks for 1 catch a second completion as well as a
    // missing one.
    int opened = 0, hidden = 0;
    cam->OpenPopup([&] { ++opened; });
    // No frame has run yet: OpenPopup itself puts the camera at the start of the slide and the
    // fade at 0.
    EXPECT_FLOAT_EQ(t.localPosition().y, -40.0f);
    EXPECT_EQ(cam->fadeAlpha, 0.0f);
    Run(0.3f);
    EXPECT_GT(t.localPosition().y, -40.0f);
    EXPECT_LT(t.localPosition().y, 0.0f);
    EXPECT_NEAR(CameraOf(300)->renderCamera->transform().localPosition().y, t.localPosition().y / 1.107f, 1e-3f)
        << "the overlay's popup follows at a smaller scale";
    Run(0.3f);
    EXPECT_EQ(opened, 1);
    EXPECT_NEAR(t.localPosition().y, 0.0f, 1e-5f);
    EXPECT_NEAR(cam->fadeAlpha, 1.0f, 1e-5f);
    // The rectangle reaches shaders as a global vector holding left, bottom, right and top. With
    // the popup at rest in a 16:9 window it equals the first case of PopupClipRectTest.
    const engine::Vector4 clip = engine::Shader::GetGlobalVector("_PopupClipRect");
    EXPECT_NEAR(clip.x, -0.6214f, 1e-3f);
    EXPECT_NEAR(clip.y, -0.8286f, 1e-3f);
    EXPECT_NEAR(clip.z, 0.6214f, 1e-3f);
    EXPECT_NEAR(clip.w, 0.8286f, 1e-3f);

    cam->HidePopup([&] { ++hidden; });
    Run(0.6f);
    EXPECT_EQ(hidden, 1);
    EXPECT_NEAR(t.localPosition().y, -40.0f, 1e-4f);
    EXPECT_NEAR(cam->fadeAlpha, 0.0f, 1e-5f);
}

TEST_F(CameraComponentTest, APopupBringsThePopupCanvasAndItsDimmingFadeAndPutsThemAwayOnceHidden) {
    ASSERT_TRUE(BookOf({{100, "popup"}}));
    Scene* popup = player->project->references.GetScene(100);
    Show(popup, true);
    // The host scene's popup canvases, put away as a host keeps them.
    auto* holder = engine::Entity::Create("PopupCanvas")->AddBehaviour<ViziVuzuza::PopupCanvas>();
    auto* canvas = engine::Entity::Create<engine::RectTransform>("Canvas")->AddBehaviour<engine::Canvas>();
    auto* behind = engine::Entity::Create<engine::RectTransform>("Fade")->AddBehaviour<engine::Canvas>();
    auto* fade = behind->entity()->AddBehaviour<engine::CanvasGroup>();
    holder->canvas = engine::Handle<engine::Canvas>(canvas);
    holder->fadeCanvas = engine::Handle<engine::Canvas>(behind);
    holder->fade = engine::Handle<engine::CanvasGroup>(fade);
    // Release follows the handle assignments so that it acts on these canvases. They start put
    // away, and the checks after OpenPopup then show that opening brought them back.
    holder->Release();
    player->popupCanvas = holder;

    CameraComponent* cam = CameraOf(100);
    cam->OpenPopup([] {});
    for (engine::Canvas* c : {canvas, behind}) {
        EXPECT_TRUE(c->entity()->activeSelf());
        EXPECT_EQ(c->worldCamera(), cam->renderCamera);
    }
    // Roughly the middle of the movement, where the fade should be near one half. The wide
    // tolerance allows for a frame more or less.
    Run(0.24f);
    EXPECT_NEAR(fade->alpha(), 0.5f, 0.05f) << "the page dims as the popup slides up";
    Run(0.4f);
    EXPECT_NEAR(fade->alpha(), 1.0f, 1e-5f);
    cam->HidePopup([] {});
    Run(0.24f);
    EXPECT_NEAR(fade->alpha(), 0.5f, 0.05f);
    EXPECT_TRUE(canvas->entity()->activeSelf()) << "still sliding away";
    Run(0.4f);
    EXPECT_NEAR(fade->alpha(), 0.0f, 1e-5f);
    // Only the finished slide deactivates both canvases and drops the camera reference; halfway
    // through they must still be active.
    for (engine::Canvas* c : {canvas, behind}) EXPECT_FALSE(c->entity()->activeSelf());
    EXPECT_EQ(canvas->worldCamera(), nullptr);
}

TEST_F(CameraComponentTest, TheOverlaysPopupOnlyFadesAndNeverCompletes) {
    ASSERT_TRUE(BookOf({{300, "hud_popup"}}));
    Scene* overlay = player->project->references.GetScene(300);
    Show(overlay);
    CameraComponent* cam = CameraOf(300);
    int calls = 0;
    cam->OpenPopup([&] { ++calls; });
    // The camera is at this height straight after the call and still there a second later, while
    // fadeAlpha goes from its start to 1. Neither callback is ever run, so nothing may wait on
    // this camera for completion.
    EXPECT_FLOAT_EQ(cam->renderCamera->transform().localPosition().y, -36.3f);
    Run(1.0f);
    EXPECT_FLOAT_EQ(cam->renderCamera->transform().localPosition().y, -36.3f);
    EXPECT_NEAR(cam->fadeAlpha, 1.0f, 1e-5f);
    cam->HidePopup([&] { ++calls; });
    Run(1.0f);
    EXPECT_EQ(calls, 0);
}

TEST_F(CameraComponentTest, WithoutACameraPopupsCompleteAtOnce) {
    // The component is added to a bare entity, with no book or scene, so it has no render camera.
    // Both callbacks must run inside the calls, since no frame follows, and UpdateZoom must
    // tolerate the missing camera.
    auto* cam = engine::Entity::Create("camera node")->AddBehaviour<CameraComponent>();
    int calls = 0;
    cam->OpenPopup([&] { ++calls; });
    cam->HidePopup([&] { ++calls; });
    cam->UpdateZoom(false);
    EXPECT_EQ(calls, 2);
}

TEST(PopupClipRectTest, AWindowOfFourByThreeCentredOnThePopup) {
    struct Case {
        const char* name;
        float vx, vy, ratio;
        bool fullscreen;
        engine::Vector4 rect;
    };
    // Coordinates run from -1 to 1 across the window. The half height is 0.82857, and the half
    // width is that times 4/3 over the window's ratio: at 16:9, 0.82857 * 0.75 = 0.62143. The
    // centre is the viewport position times 2 minus 1, so vy = 0.25 moves it to -0.5 and the
    // vertical range becomes -1.32857 to 0.32857. Full screen ignores this and covers the whole
    // window.
    const Case cases[] = {
        {"16:9 at rest", 0.5f, 0.5f, 1.7777778f, false, {-0.62142858f, -0.82857144f, 0.62142858f, 0.82857144f}},
        {"4:3 fills the width", 0.5f, 0.5f, 1.3333334f, false, {-0.82857144f, -0.82857144f, 0.82857144f, 0.82857144f}},
        {"sliding up from below", 0.5f, 0.25f, 1.7777778f, false, {-0.62142858f, -1.32857144f, 0.62142858f, 0.32857144f}},
        {"full screen is unclipped", 0.5f, 0.5f, 1.7777778f, true, {-3.0f, -1.0f, 3.0f, 1.0f}},
    };
    for (const Case& c : cases) {
        const engine::Vector4 r = CameraComponent::PopupClipRect(c.vx, c.vy, c.ratio, c.fullscreen);
        EXPECT_NEAR(r.x, c.rect.x, 1e-4f) << c.name;
        EXPECT_NEAR(r.y, c.rect.y, 1e-4f) << c.name;
        EXPECT_NEAR(r.z, c.rect.z, 1e-4f) << c.name;
        EXPECT_NEAR(r.w, c.rect.w, 1e-4f) << c.name;
    }
}

}  // namespace
