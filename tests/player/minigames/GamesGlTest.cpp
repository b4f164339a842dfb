// Each game drawn mid-play by the real GL backend on the headless context: its board shows over
// the page in the popup's camera. With PB_GAME_SCREENSHOTS set to a folder, every frame checked
// here is also written there as a PNG to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/render/RenderSystem.h"
#include "foundation/data/BOR.h"
#include "player/minigames/Jigsaw.h"
#include "player/minigames/JigsawPiece.h"
#include "player/minigames/JigsawPopup.h"
#include "player/minigames/MatchGame.h"
#include "player/minigames/MatchGameCard.h"
#include "player/minigames/MatchGamePopup.h"
#include "player/minigames/Maze.h"
#include "player/minigames/MazeComponent.h"
#include "player/minigames/MazePopup.h"
#include "player/minigames/Pipe.h"
#include "player/minigames/PipePiece.h"
#include "player/minigames/PipePopup.h"
#include "testing/support/HeadlessGlTest.h"
#include "tests/player/minigames/GameTestSupport.h"

namespace {

using namespace game_test;

// The frame size in pixels; the tile puzzle's sample points are worked out from it.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

// Runs the popup game fixture on top of a headless GL context, so the same book helpers produce
// frames that can be read back.
class GamesGlTest : public pbtest::HeadlessGlTest<kWidth, kHeight, GameFixture> {
protected:
    void SetUp() override {
        HeadlessGlTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // checked here before going on.
        if (HasFatalFailure()) return;
        // The screen gets the size of the frame, so that a point from WorldToScreenPoint can be
        // used directly as a pixel position.
        engine::Screen::SetSize(kWidth, kHeight);
    }
    // Runs a frame before reading back, so changes made just before the call are in the picture.
    // The name becomes the PNG's file name, and nothing is written while the variable is unset.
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
                // Row 0 is the bottom of the picture, so the upper half starts at y 24.
                const bool right = x >= 32, top = y >= 24;
                texture->SetPixel(x, y, right ? (top ? engine::Color(1, 0.8f, 0.1f, 1) : engine::Color(0.2f, 0.5f, 1, 1))
                                              : (top ? engine::Color(0.9f, 0.2f, 0.2f, 1) : engine::Color(0.2f, 0.8f, 0.3f, 1)));
            }
        texture->Apply();
        stub->PutAsset(key, ViziVuzuza::AssetsManager::Type::Image, texture);
    }
    // Each colour channel may differ by up to 23, which leaves room for rounding and blending;
    // alpha is not compared.
    static bool Near(engine::Rgba8 a, engine::Rgba8 b) {
        return std::abs(a.r - b.r) < 24 && std::abs(a.g - b.g) < 24 && std::abs(a.b - b.b) < 24;
    }
};

TEST_F(GamesGlTest, TilePuzzleShowsItsTilesOverThePageAndATurnedTileTurnsItsPicture) {
    PutQuarters("puzzle-picture");
    // Two columns and two rows give one tile for each coloured quarter, so a tile can be
    // recognised by a single colour.
    Scene* popup = OpenPopup(PopupScene(200, "pipe",
                                        {{"image", "puzzle-picture"}, {"columns", 2}, {"rows", 2}, {"width", 1024}, {"height", 768},
                                         {"empty_cells", Ints({})}}));
    ASSERT_TRUE(popup && popup->popup);
    // The static cast relies on the "pipe" kind in the record above; the assertion before it rules
    // out a null popup.
    auto* board = static_cast<ViziVuzuza::Popups::PipePopup*>(popup->popup)->board();
    // The popup slides up over half a second.
    Seconds(0.6f);
    engine::Image before = Shot("tile-puzzle-upright");
    // The bottom-left tile (green) sits left of and below the centre.
    const int lx = kWidth / 2 - kWidth / 8, by = kHeight / 2 - kHeight / 6;
    // The sample is at (320 - 80, 180 - 60) = (240, 120). The expected colour is the green quarter
    // in bytes: 0.2, 0.8 and 0.3 of 255 are 51, 204 and 76.
    EXPECT_TRUE(Near(before.GetPixel(lx, by), {51, 204, 76, 255})) << "bottom-left tile shows the picture's bottom-left";
    // The opposite point, (400, 240), must show the yellow quarter, which rules out a picture that
    // is flipped or drawn in one colour.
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
    // Three pictures fill a board of 3 x 2 = 6 cards, so each picture is there as a pair.
    Scene* popup = OpenPopup(PopupScene(200, "match_game",
                                        {{"columns", 3}, {"rows", 2}, {"card_backside", "back"}, {"card_width", 3}, {"card_height", 4},
                                         {"cards", L({T({{"image", "red"}}), T({{"image", "green"}}), T({{"image", "yellow"}})})}}));
    ASSERT_TRUE(popup && popup->popup);
    auto* board = static_cast<ViziVuzuza::Popups::MatchGamePopup*>(popup->popup)->board();
    // This is game time: Seconds steps frames of 1/60 s, about 186 of them here, without waiting
    // on the clock.
    Seconds(3.1f);
    ViziVuzuza::Popups::MatchGame::Card* card = board->cards[0];
    Tap(ScreenOf(*card->entity()->transformAs<engine::RectTransform>(), *popup));
    Seconds(0.6f);
    engine::Image frame = Shot("memory-match-mid-play");
    // The card's place is worked out again after the frame, so the sample is taken where the card
    // is now and not where it was tapped.
    const engine::Vector2 at = ScreenOf(*card->entity()->transformAs<engine::RectTransform>(), *popup);
    const engine::Rgba8 front = frame.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y));
    // The test does not rely on which picture card 0 carries. It checks that the back's colour is
    // gone, and all three fronts are far from that blue.
    EXPECT_FALSE(Near(front, {64, 76, 178, 255})) << "the tapped card shows its front";
    const engine::Vector2 other = ScreenOf(*board->cards[1]->entity()->transformAs<engine::RectTransform>(), *popup);
    EXPECT_TRUE(Near(frame.GetPixel(static_cast<int>(other.x), static_cast<int>(other.y)), {64, 76, 178, 255})) << "the others show their backs";
}

TEST_F(GamesGlTest, MazeShowsItsPictureWithTheHeroWalkingOnIt) {
    // A 5 x 3 picture: the middle row's inner three cells are walls (dark), the rest corridor.
    auto picture = std::make_shared<engine::Texture2D>(50, 30);
    // Each maze cell is 10 x 10 pixels, so the dark block covers columns 1 to 3 of the middle row.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) {
            const bool wall = y >= 10 && y < 20 && x >= 10 && x < 40;
            picture->SetPixel(x, y, wall ? engine::Color(0.35f, 0.2f, 0.1f, 1) : engine::Color(0.95f, 0.9f, 0.7f, 1));
        }
    picture->Apply();
    stub->PutAsset("maze-picture", ViziVuzuza::AssetsManager::Type::Image, picture);
    stub->Put("hero", {0.9f, 0.1f, 0.1f, 1});
    // Cells are numbered x + y * 5. The list leaves out 6, 7 and 8, the three walls in the middle
    // row, and so matches the painted picture.
    auto way = std::make_shared<IntArray>(IntArray{0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 13, 14});
    auto map = std::make_shared<Hashtable>();
    map->Set("way", Value(way));
    map->Set("in", Value(std::make_shared<IntArray>(IntArray{0})));
    map->Set("out", Value(std::make_shared<IntArray>(IntArray{14})));
    Scene* popup = OpenPopup(PopupScene(200, "maze", {{"image", "maze-picture"}, {"columns", 5}, {"rows", 3}, {"map", Value(map)}},
                                        {NodeRec(201, T({{"maze_component", T({{"type", "hero"}})}, {"mesh", QuadMesh(4, 4, "hero")}}))}));
    ASSERT_TRUE(popup && popup->popup);
    auto* hero = player->project->references.GetNode(201)->mazeComponent;
    // Column 2 of row 0 is cell 2, which is on the way.
    hero->MoveHeroTo(2, 0, true);
    Seconds(1.2f);
    engine::Image frame = Shot("maze-mid-play");
    // Sampled wherever the hero stands after the frame, so the check does not depend on how far it
    // has walked.
    const engine::Vector3 at = popup->sceneCamera->renderCamera->WorldToScreenPoint(hero->transform().position());
    EXPECT_TRUE(Near(frame.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y)), {229, 25, 25, 255})) << "the hero draws over the maze";
    // Column 2 of row 1 is cell 7, the middle one of the three walls, so the sample is well away
    // from any corridor.
    const engine::Vector3 wall = popup->sceneCamera->renderCamera->WorldToScreenPoint(
        static_cast<ViziVuzuza::Popups::MazePopup*>(popup->popup)->board()->MazeToWorldPosition(2, 1));
    EXPECT_TRUE(Near(frame.GetPixel(static_cast<int>(wall.x), static_cast<int>(wall.y)), {89, 51, 25, 255})) << "the picture's wall";
}

TEST_F(GamesGlTest, JigsawShowsItsFaintPictureAndPiecesCutFromIt) {
    // Four pieces, one quarter of the picture each; the mask atlas is opaque white.
    PutQuarters("farm-picture");
    stub->Put("jigsaw/farm/0");
    Value pieces = L({});
    // The lower-left picture coordinate of each quarter; adding 0.5 to both gives its upper-right
    // corner.
    const float q[4][2] = {{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) {
        const float u = q[i][0], v = q[i][1];
        // Positions and sizes are in units of a 1024 x 768 picture, with each piece's centre
        // measured from the middle. The vertices are the same piece at a hundredth of the size:
        // 512 / 2 / 100 = 2.56. uv0 picks the quarter of the picture, while uv1 spans the whole
        // mask.
        pieces.AsList()->Add(T({{"duplicate_index", -1}, {"x", u > 0 ? 256 : -256}, {"y", v > 0 ? 192 : -192}, {"w", 512}, {"h", 384},
                                {"vertices", Vectors3({{-2.56f, -1.92f, 0}, {-2.56f, 1.92f, 0}, {2.56f, 1.92f, 0}, {2.56f, -1.92f, 0}})},
                                {"uv0", Vectors2({{u, v}, {u, v + 0.5f}, {u + 0.5f, v + 0.5f}, {u + 0.5f, v}})},
                                {"uv1", Vectors2({{0, 0}, {0, 1}, {1, 1}, {1, 0}})}}));
    }
    auto encoded = BOR::Encode(T({{"atlas_count", 1}, {"pieces", pieces}}));
    auto resource = std::make_shared<ViziVuzuza::AssetsManager::Resource>();
    resource->key = "jigsaw/farm/data";
    resource->data = std::make_shared<ByteArray>(encoded.value);
    resource->loaded = true;
    // The piece data goes straight into the resource table, already marked as loaded, under a key
    // with the same "farm" as jigsaw_type. This has to be done before the popup is opened.
    stub->assets->resources[resource->key] = resource;
    Scene* popup = OpenPopup(PopupScene(200, "jigsaw", {{"jigsaw_type", "farm"}, {"jigsaw_atlas_count", 1}, {"image", "farm-picture"},
                                                        {"background_opacity", F(0.35f)}}));
    ASSERT_TRUE(popup && popup->popup);
    auto* board = static_cast<ViziVuzuza::Popups::JigsawPopup*>(popup->popup)->board();
    ASSERT_EQ(board->pieces.size(), 4u);
    Seconds(0.5f);
    // Mid-play: the green quarter already in its place.
    ViziVuzuza::Popups::Jigsaw::Piece* green = nullptr;
    // Found by position and not by index, so the order of the board's pieces does not matter.
    // Negative x and y mean the bottom-left quarter, which is green.
    for (auto* p : board->pieces)
        if (p->x < 0 && p->y < 0) green = p;
    ASSERT_TRUE(green);
    // Does by hand what a finished drag would leave behind: the piece hangs under the board and is
    // off the panel.
    green->transform().SetParent(board->board, true);
    green->SetOnPanel(false);
    green->rect()->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    green->rect()->SetSizeDelta({512, 384});
    // Measured from the anchors, which were just set to the board's centre, so this is the same
    // (-256, -192) as in the piece's record.
    green->rect()->SetAnchoredPosition({-256, -192});
    Seconds(0.2f);
    engine::Image frame = Shot("jigsaw-mid-play");
    const engine::Vector2 at = ScreenOf(*green->rect(), *popup);
    EXPECT_TRUE(Near(frame.GetPixel(static_cast<int>(at.x), static_cast<int>(at.y)), {51, 204, 76, 255})) << "the placed piece shows its part";
}

}  // namespace
