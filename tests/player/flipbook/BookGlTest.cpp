// The 3D book on its table drawn by the real GL backend on the headless context and compared with
// reference pictures: the closed book, the open book and a page half way over. A pixel counts as
// different when a channel is off by more than kChannel; a picture fails when more than kShare of
// its pixels are. PB_UPDATE_GOLDENS=1 writes the references instead (scripts/update-goldens
// flip-book); look at them before committing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/image/ImageCodec.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Texture2D.h"
#include "player/flipbook/Book.h"
#include "player/flipbook/BookTemplate.h"
#include "testing/support/HeadlessGlTest.h"

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kChannel = 40;
constexpr double kShare = 0.01;

const fs::path kGoldens = fs::path(PB_SOURCE_DIR) / "tests" / "player" / "flipbook" / "goldens";

class BookGlTest : public pbtest::HeadlessGlTest<kWidth, kHeight> {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        if (HasFatalFailure()) return;
        book = FlipBook::BookTemplate::Create(engine::Entity::Create("Host"), nullptr, nullptr);
        left = Page("left", {0.95f, 0.55f, 0.45f, 1});
        right = Page("right", {0.45f, 0.65f, 0.95f, 1});
        next = Page("next", {0.55f, 0.85f, 0.45f, 1});
        book->SetLeftPage(left.material.get());
        book->SetRightPage(right.material.get());
        engine::Engine::Instance().Step(1.0f / 60.0f);  // the book starts and builds its meshes
    }
    void TearDown() override {
        engine::Engine::Instance().Reset();
        HeadlessGlTest::TearDown();
    }
    struct PagePicture {
        std::unique_ptr<engine::Texture2D> texture;
        std::unique_ptr<engine::Material> material;
    };
    // A page of one colour with a dark band across its top and a yellow one down its left, so a
    // picture turned upside down or mirrored shows.
    static PagePicture Page(const char* name, engine::Color colour) {
        PagePicture p;
        p.texture = std::make_unique<engine::Texture2D>(8, 8);
        p.texture->name = name;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                p.texture->SetPixel(x, y, y >= 6 ? engine::Color{0.2f, 0.2f, 0.3f, 1}
                                          : x < 2 ? engine::Color{0.95f, 0.9f, 0.3f, 1} : colour);
        p.texture->Apply();
        p.material = std::make_unique<engine::Material>("FlipBook/PageText");
        p.material->SetMainTexture(p.texture.get());
        return p;
    }
    engine::Image Draw() {
        book->UploadMeshes();
        engine::RenderSystem::Instance().Render();
        return engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
    }
    void Check(const engine::Image& frame, const std::string& name) {
        const fs::path golden = kGoldens / (name + ".png");
        if (std::getenv("PB_UPDATE_GOLDENS")) {
            fs::create_directories(kGoldens);
            ASSERT_TRUE(engine::ImageCodec::WritePng(frame, golden.string())) << golden;
            return;
        }
        std::ifstream in(golden, std::ios::binary);
        ASSERT_TRUE(in) << "no reference picture " << golden << " (scripts/update-goldens flip-book writes it)";
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const engine::ImageDecodeResult reference = engine::ImageCodec::Decode(bytes);
        ASSERT_TRUE(reference.ok()) << golden << ": " << reference.message;
        ASSERT_EQ(reference.image.width(), frame.width());
        ASSERT_EQ(reference.image.height(), frame.height());
        int differing = 0;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x) {
                const engine::Rgba8 p = frame.GetPixel(x, y), q = reference.image.GetPixel(x, y);
                differing += std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) > kChannel;
            }
        const int allowed = static_cast<int>(kShare * frame.width() * frame.height());
        if (differing > allowed) {
            const fs::path drawn = fs::path(PB_BINARY_DIR) / "tests" / "player" / "flipbook" / (name + "-drawn.png");
            engine::ImageCodec::WritePng(frame, drawn.string());
            ADD_FAILURE() << name << " differs from " << golden << " in " << differing << " pixels (at most " << allowed
                          << " may); drawn as " << drawn << "; if the change is meant, run scripts/update-goldens flip-book";
        }
    }

    FlipBook::Book* book = nullptr;
    PagePicture left, right, next;
};

TEST_F(BookGlTest, TheClosedBookLiesOnTheTableShowingItsFrontCover) {
    ASSERT_EQ(book->cover->progress, 1.0f);
    // Its picture reads upright: the dark band along the picture's top lies at the book's top.
    book->SetCoverLeft(next.texture.get());
    Check(Draw(), "closed");
}

TEST_F(BookGlTest, TheOpenBookShowsBothPages) {
    book->cover->progress = 0.0f;
    book->cover->bookProgress = 0.5f;
    Check(Draw(), "open");
}

TEST_F(BookGlTest, APageHalfWayOverStandsUpFromTheSpine) {
    book->cover->progress = 0.0f;
    book->cover->bookProgress = 0.5f;
    book->cover->activateFlippingPages = true;
    book->SetLeftFlippingPage(next.material.get());
    book->SetRightFlippingPage(right.material.get());
    book->cover->flipSide = FlipBook::Cover::FlipSide::right2left;
    book->cover->pagesProgress = 0.45f;
    Check(Draw(), "mid-turn");
}

}  // namespace
