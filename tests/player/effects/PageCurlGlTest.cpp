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
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "player/effects/PageFlip.h"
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

}  // namespace
