// A half-curled page drawn by the real GL backend on the headless context and read back: the
// page still lies where the curl leaves it flat, and the page under it shows where the curl has
// lifted it away.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/image/ImageCodec.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "player/effects/PageFlip.h"
#include "player/effects/ScreenFlip.h"
#include "testing/support/HeadlessGlTest.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 90;

class PageCurlGlTest : public pbtest::HeadlessGlTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        if (HasFatalFailure()) return;
        canvas = engine::Entity::Create<engine::RectTransform>("Canvas");
        // The curl's numbers are in screen units of a 1280 x 720 picture.
        canvas->AddBehaviour<engine::Canvas>()->SetScaleFactor(kWidth / 1280.0f);
        under = Plain("under", {1, 0, 0, 1});
        page = Plain("page", {0, 0.5f, 1, 1});
    }
    void TearDown() override {
        engine::Engine::Instance().Reset();
        HeadlessGlTest::TearDown();
    }
    std::unique_ptr<engine::Texture2D> Plain(const char* name, engine::Color colour) {
        auto t = std::make_unique<engine::Texture2D>(4, 4);
        t->Fill(engine::Color32(colour));
        t->Apply();
        t->name = name;
        return t;
    }
    engine::Entity* Stretched(const char* name) {
        engine::Entity* e = engine::Entity::Create<engine::RectTransform>(name, canvas);
        auto* rt = e->transformAs<engine::RectTransform>();
        rt->SetAnchors({0, 0}, {1, 1});
        rt->SetOffsetMin({0, 0});
        rt->SetOffsetMax({0, 0});
        return e;
    }
    engine::Image Frame() {
        engine::CanvasUpdateRegistry::PerformUpdate();
        engine::RenderSystem::Instance().Render();
        return engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
    }
    // Where a picture point (in 1280 x 720 units from the centre) lands in the frame.
    static engine::Rgba8 At(const engine::Image& frame, float x, float y) {
        return frame.GetPixel(static_cast<int>((x + 640) / 8), static_cast<int>((y + 360) / 8));
    }

    engine::Entity* canvas = nullptr;
    std::unique_ptr<engine::Texture2D> under, page;
};

TEST_F(PageCurlGlTest, HalfCurledPageShowsBothPages) {
    Stretched("Under")->AddBehaviour<engine::RawImage>()->SetTexture(under.get());
    auto* flip = Stretched("Page")->AddBehaviour<ViziVuzuza::PageFlip>();
    flip->SetTexture(page.get());
    flip->SetTime(0.5f);
    const engine::Image frame = Frame();
    if (const char* dump = std::getenv("PB_DUMP_FRAMES")) {
        const auto png = engine::ImageCodec::EncodePng(frame);
        std::ofstream(std::string(dump) + "/page-curl.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    }

    // The page's blue-green through the front face's yellow, with a little of the faint back face
    // drawn over it.
    const auto isPage = [](engine::Rgba8 p) { return p.g > 100 && p.r < 40 && p.b < 80; };
    const auto isUnder = [](engine::Rgba8 p) { return p.r > 200 && p.g < 40 && p.b < 40; };
    // Every grid cell the curl leaves flat, all four corners, still shows the page at its centre.
    ViziVuzuza::PageFlip::Grid vertices{}, normals{};
    ViziVuzuza::PageFlip::Curl(0.5f, 1280, 720, {0.5f, 0.5f}, vertices, normals);
    const auto flatAt = [&](int r, int c) { return vertices[static_cast<size_t>(r * 20 + c)].z == 0; };
    int flatCells = 0;
    for (int r = 0; r < 19; ++r)
        for (int c = 0; c < 19; ++c) {
            if (!flatAt(r, c) || !flatAt(r + 1, c) || !flatAt(r, c + 1) || !flatAt(r + 1, c + 1)) continue;
            ++flatCells;
            const engine::Vector3 a = vertices[static_cast<size_t>(r * 20 + c)];
            const engine::Vector3 b = vertices[static_cast<size_t>((r + 1) * 20 + c + 1)];
            EXPECT_TRUE(isPage(At(frame, (a.x + b.x) / 2, (a.y + b.y) / 2))) << "flat cell " << r << ", " << c;
        }
    EXPECT_GT(flatCells, 3);
    // Where the page was lifted away the page under it shows.
    for (const engine::Vector2 spot : {engine::Vector2(600, -320), engine::Vector2(0, -300), engine::Vector2(600, 300),
                                       engine::Vector2(0, 0)}) {
        EXPECT_TRUE(isUnder(At(frame, spot.x, spot.y))) << "(" << spot.x << ", " << spot.y << ")";
    }
    int pagePixels = 0, underPixels = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            pagePixels += isPage(frame.GetPixel(x, y)) ? 1 : 0;
            underPixels += isUnder(frame.GetPixel(x, y)) ? 1 : 0;
        }
    EXPECT_GT(pagePixels, kWidth * kHeight / 20) << "the curling page is visible";
    EXPECT_GT(underPixels, kWidth * kHeight / 2) << "the page under it is visible";
}

// The whole curl overlay on a real frame: the old page's picture is captured at the end of the
// frame, then curls away from the new page.
class ScreenCurlGlTest : public pbtest::HeadlessGlTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Screen::SetSize(kWidth, kHeight);
        // The book page: a camera clearing to the page's colour, on the layers the overlay leaves.
        pageCamera = engine::Entity::Create("PageCamera")->AddBehaviour<engine::Camera>();
        pageCamera->cullingMask = ~(1u << ViziVuzuza::ScreenFlip::OverlayLayer);
        pageCamera->backgroundColor = engine::Color(1, 0, 0, 1);
        screenFlip = ViziVuzuza::ScreenFlip::Create(nullptr, nullptr);
        // The curl's numbers are in screen units of a 1280 x 720 picture.
        screenFlip->renderCamera->entity()->GetBehaviourInChildren<engine::Canvas>(true)->SetScaleFactor(kWidth / 1280.0f);
    }
    void TearDown() override {
        engine::Engine::Instance().Reset();
        engine::Screen::Reset();
        HeadlessGlTest::TearDown();
    }
    engine::Image Read() { return engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32); }

    engine::Camera* pageCamera = nullptr;
    ViziVuzuza::ScreenFlip* screenFlip = nullptr;
};

TEST_F(ScreenCurlGlTest, ForwardCurlHalfWayShowsTheOldPageCurlingOffTheNewOne) {
    engine::Engine::Instance().Step(0.02f);
    bool prepared = false;
    screenFlip->PrepareForward([&] { prepared = true; });
    engine::Engine::Instance().Step(0.02f);
    ASSERT_TRUE(prepared);
    ASSERT_NE(screenFlip->texture(), nullptr);
    // The new page is shown behind the overlay.
    pageCamera->backgroundColor = engine::Color(0, 0, 1, 1);
    engine::Engine::Instance().Step(0.02f);
    const auto isOld = [](engine::Rgba8 p) { return p.r > 200 && p.b < 60; };
    const auto isNew = [](engine::Rgba8 p) { return p.b > 200 && p.r < 60; };
    EXPECT_TRUE(isOld(Read().GetPixel(kWidth / 2, kHeight / 2))) << "the captured old page lies flat over the new one";

    bool curled = false;
    screenFlip->FlipForward([&] { curled = true; }, false);
    for (int i = 0; i < 19; ++i) engine::Engine::Instance().Step(0.02f);  // about half of the 0.75 s
    ASSERT_FALSE(curled);
    const float t = screenFlip->forward->Time();
    EXPECT_GT(t, 0.3f);
    EXPECT_LT(t, 0.6f);
    const engine::Image frame = Read();
    int oldPixels = 0, newPixels = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            oldPixels += isOld(frame.GetPixel(x, y)) ? 1 : 0;
            newPixels += isNew(frame.GetPixel(x, y)) ? 1 : 0;
        }
    EXPECT_GT(oldPixels, kWidth * kHeight / 20) << "the old page is still partly there";
    EXPECT_GT(newPixels, kWidth * kHeight / 4) << "the new page shows where the old one curled away";
    EXPECT_TRUE(isOld(frame.GetPixel(2, kHeight - 3))) << "the top left corner turns last";
    EXPECT_TRUE(isNew(frame.GetPixel(kWidth - 3, 2))) << "the bottom right corner turns first";

    for (int i = 0; i < 30 && !curled; ++i) engine::Engine::Instance().Step(0.02f);
    EXPECT_TRUE(curled);
    screenFlip->PostFlip();
    engine::Engine::Instance().Step(0.02f);
    EXPECT_TRUE(isNew(Read().GetPixel(2, kHeight - 3))) << "with the overlay gone only the new page shows";
}

}  // namespace
