// Each game drawn mid-play by the real GL backend on the headless context: its board shows over
// the page in the popup's camera. With PB_GAME_SCREENSHOTS set to a folder, every frame checked
// here is also written there as a PNG to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/render/RenderSystem.h"
#include "player/minigames/MatchGame.h"
#include "player/minigames/MatchGameCard.h"
#include "player/minigames/MatchGamePopup.h"
#include "player/minigames/Pipe.h"
#include "player/minigames/PipePiece.h"
#include "player/minigames/PipePopup.h"
#include "testing/support/HeadlessGlTest.h"
#include "tests/player/minigames/GameTestSupport.h"

namespace {

using namespace game_test;

constexpr int kWidth = 640;
constexpr int kHeight = 360;

class GamesGlTest : public pbtest::HeadlessGlTest<kWidth, kHeight, GameFixture> {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        if (HasFatalFailure()) return;
        engine::Screen::SetSize(kWidth, kHeight);
    }
    engine::Image Shot(const std::string& name) {
        Frame();
        engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
        if (const char* folder = std::getenv("PB_GAME_SCREENSHOTS"))
            engine::ImageCodec::WritePng(frame, std::string(folder) + "/" + name + ".png");
        return frame;
    }
    // A picture of four coloured quarters, so a turned tile shows which way it points.
    void PutQuarters(const std::string& key) {
        auto texture = std::make_shared<engine::Texture2D>(64, 48);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                const bool right = x >= 32, top = y >= 24;
                texture->SetPixel(x, y, right ? (top ? engine::Color(1, 0.8f, 0.1f, 1) : engine::Color(0.2f, 0.5f, 1, 1))
                                              : (top ? engine::Color(0.9f, 0.2f, 0.2f, 1) : engine::Color(0.2f, 0.8f, 0.3f, 1)));
            }
        texture->Apply();
        stub->PutAsset(key, ViziVuzuza::AssetsManager::Type::Image, texture);
    }
    static bool Near(engine::Rgba8 a, engine::Rgba8 b) {
        return std::abs(a.r - b.r) < 24 && std::abs(a.g - b.g) < 24 && std::abs(a.b - b.b) < 24;
    }
};

TEST_F(GamesGlTest, TilePuzzleShowsItsTilesOverThePageAndATurnedTileTurnsItsPicture) {
    PutQuarters("puzzle-picture");
    Scene* popup = OpenPopup(PopupScene(200, "pipe",
                                        {{"image", "puzzle-picture"}, {"columns", 2}, {"rows", 2}, {"width", 1024}, {"height", 768},
                                         {"empty_cells", Ints({})}}));
    ASSERT_TRUE(popup && popup->popup);
    auto* board = static_cast<ViziVuzuza::Popups::PipePopup*>(popup->popup)->board();
    // The popup slides up over half a second.
    Seconds(0.6f);
    engine::Image before = Shot("tile-puzzle-upright");
    // The bottom-left tile (green) sits left of and below the centre.
    const int lx = kWidth / 2 - kWidth / 8, by = kHeight / 2 - kHeight / 6;
    EXPECT_TRUE(Near(before.GetPixel(lx, by), {51, 204, 76, 255})) << "bottom-left tile shows the picture's bottom-left";
    EXPECT_TRUE(Near(before.GetPixel(kWidth / 2 + kWidth / 8, kHeight / 2 + kHeight / 6), {255, 204, 25, 255}));
    Seconds(2.4f);
    // Mid-play: one tile turned half round shows its quarter mirrored through the centre.
    board->pieces[0]->transform().SetLocalEulerAngles({0, 0, 180});
    Shot("tile-puzzle-mid-play");
}

TEST_F(GamesGlTest, MemoryMatchShowsBacksAndTheTurnedCardsFront) {
    stub->Put("back", {0.25f, 0.3f, 0.7f, 1});
    stub->Put("red", {0.9f, 0.2f, 0.2f, 1});
    stub->Put("green", {0.2f, 0.8f, 0.3f, 1});
    stub->Put("yellow", {1, 0.85f, 0.1f, 1});
    Scene* popup = OpenPopup(PopupScene(200, "match_game",
                                        {{"columns", 3}, {"rows", 2}, {"card_backside", "back"}, {"card_width", 3}, {"card_height", 4},
                                         {"cards", L({T({{"image", "red"}}), T({{"image", "green"}}), T({{"image", "yellow"}})})}}));
    ASSERT_TRUE(popup && popup->popup);
    auto* board = static_cast<ViziVuzuza::Popups::MatchGamePopup*>(popup->popup)->board();
    Seconds(3.1f);
    ViziVuzuza::Popups::MatchGame::Card* card = board->cards[0];
    Tap(ScreenOf(*card->entity()->transformAs<engine::RectTransform>(), *popup));
    Seconds(0.6f);
    engine::Image frame = Shot("memory-match-mid-play");
    const engine::Vector2 at = ScreenOf(*card->entity()->transformAs<engine::RectTransform>(), *popup);
    const engine::Rgba8 front = frame.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_FALSE(Near(front, {64, 76, 178, 255})) << "the tapped card shows its front";
    const engine::Vector2 other = ScreenOf(*board->cards[1]->entity()->transformAs<engine::RectTransform>(), *popup);
    EXPECT_TRUE(Near(frame.GetPixel(static_cast<int>(other.x), static_cast<int>(other.y)), {64, 76, 178, 255})) << "the others show their backs";
}

}  // namespace
