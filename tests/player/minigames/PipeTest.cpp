/*
 * Plays a picture puzzle made of turnable tiles through the whole player: a popup record is built,
 * opened, given simulated time and screen taps, and the resulting board is then read back. Time
 * matters throughout. Tiles stand upright when the popup opens, scramble 1.5 s after the show
 * request, and accept taps only once the scramble has ended, so tests that tap wait about 2.4 s
 * first. Solving the puzzle either completes the popup directly or, with a victory sound, after
 * that sound has played.
 */
#include <string>
#include <vector>

#include "engine/ui/RawImage.h"
#include "player/minigames/Pipe.h"
#include "player/minigames/PipePiece.h"
#include "player/minigames/PipePopup.h"
#include "tests/player/minigames/GameTestSupport.h"

namespace {

using namespace game_test;
using ViziVuzuza::Popups::PipePopup;
using ViziVuzuza::Popups::Pipe::Piece;
using ViziVuzuza::Popups::Pipe::Pipe;

class TilePuzzle : public GameFixture {
protected:
    // A 3 x 2 puzzle on a 900 x 600 board, tile 2 (bottom row, middle) fixed.
    static Value Puzzle(std::initializer_list<std::pair<Value, Value>> more = {}) {
        // With these numbers the tiles are square: 900 / 3 and 600 / 2 both give 300. No victory
        // sound is named, so a test that needs one adds "victory_audio" itself.
        Value scene = PopupScene(200, "pipe",
                                 {{"image", "puzzle-picture"}, {"columns", 3}, {"rows", 2}, {"width", 900}, {"height", 600},
                                  {"empty_cells", Ints({2})}, {"rotation_audio", "turn"}, {"match_audio", "upright"}});
        // Entries are set by key after the defaults, so a test can replace a default such as
        // "width" or add a key the record lacks.
        for (const auto& [k, v] : more) scene.AsTable()->Set(k, v);
        return scene;
    }
    // The cast is unchecked: call this only for a scene whose game was built from a "pipe" record,
    // with popup->popup not null.
    Pipe* Board(Scene* popup) { return static_cast<PipePopup*>(popup->popup)->board(); }
    static float Angle(const Piece* p) { return p->transform().localEulerAngles().z; }
    // Taps every loose tile through the screen until it stands upright.
    void SolveByTaps(Scene* popup) {
        for (Piece* piece : Board(popup)->pieces) {
            // A tap is a quarter turn, so three bring a tile upright from any quarter. The limit
            // of four ends the loop even if taps are not being accepted.
            for (int taps = 0; taps < 4 && !piece->valid && !piece->isStatic; ++taps) {
                Tap(ScreenOf(*piece->entity()->transformAs<engine::RectTransform>(), *popup));
                // Lets the turn finish, since a tap during a turn is ignored and "valid" is read
                // again before the next one.
                Seconds(0.3f);
            }
        }
    }
};

TEST_F(TilePuzzle, TilesCutThePictureRowByRowFromTheBottomAndNamedTilesStayFixed) {
    // The picture is in place before the popup opens, so the tiles' textures can be checked
    // without letting time pass.
    stub->Put("puzzle-picture");
    Scene* popup = OpenPopup(Puzzle());
    ASSERT_TRUE(popup && popup->popup);
    Pipe* board = Board(popup);
    ASSERT_TRUE(board);
    ASSERT_EQ(board->pieces.size(), 6u);
    struct Expect {
        float x, y;
        engine::Rect uv;
        bool fixed;
    };
    const float third = 1.0f / 3;
    // Positions are tile centres measured from the middle of the board: the first is -450 + 150 =
    // -300 across and -300 + 150 = -150 up. The picture rectangles are fractions with their origin
    // at the bottom left. "empty_cells" counts from one, so its 2 fixes the tile at index 1.
    const std::vector<Expect> expected = {
        {-300, -150, {0, 0, third, 0.5f}, false},     {0, -150, {third, 0, third, 0.5f}, true},
        {300, -150, {2 * third, 0, third, 0.5f}, false}, {-300, 150, {0, 0.5f, third, 0.5f}, false},
        {0, 150, {third, 0.5f, third, 0.5f}, false},  {300, 150, {2 * third, 0.5f, third, 0.5f}, false},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("tile " + std::to_string(i));
        const Piece* piece = board->pieces[i];
        auto* rect = piece->entity()->transformAs<engine::RectTransform>();
        EXPECT_EQ(rect->anchoredPosition(), engine::Vector2(expected[i].x, expected[i].y));
        EXPECT_EQ(rect->sizeDelta(), engine::Vector2(300, 300));
        const auto* picture = piece->entity()->GetBehaviour<engine::RawImage>();
        EXPECT_NEAR(picture->uvRect().x, expected[i].uv.x, 1e-6f);
        EXPECT_NEAR(picture->uvRect().y, expected[i].uv.y, 1e-6f);
        EXPECT_NEAR(picture->uvRect().width, expected[i].uv.width, 1e-6f);
        EXPECT_NE(picture->texture(), nullptr);
        EXPECT_EQ(piece->isStatic, expected[i].fixed);
    }
}

TEST_F(TilePuzzle, BoardSizesFollowTheRecordWithinTheDesignArea) {
    struct Case {
        const char* name;
        int width, height, columns;
        float tileWidth, firstX;
    };
    // Tile sizes are whole units: 1000 / 3 gives 333 with one unit left over, and the first
    // centre, -500 + 166.5, is expected at the whole number -334. A width of 1025 falls back to
    // 1024, hence 1024 / 4 = 256 and -512 + 128 = -384.
    const std::vector<Case> cases = {
        {"a width that divides", 900, 600, 3, 300, -300},
        {"a remainder stays empty at the right", 1000, 600, 3, 333, -334},
        {"wider than the design area gives the whole area", 1025, 500, 4, 256, -384},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Scene* popup = OpenPopup(Puzzle({{"width", c.width}, {"height", c.height}, {"columns", c.columns}}));
        Pipe* board = Board(popup);
        ASSERT_TRUE(board && !board->pieces.empty());
        auto* first = board->pieces[0]->entity()->transformAs<engine::RectTransform>();
        EXPECT_EQ(first->sizeDelta().x, c.tileWidth);
        EXPECT_EQ(first->anchoredPosition().x, c.firstX);
    }
}

TEST_F(TilePuzzle, RefusedBoardsShowNoTilesAndSayWhichKeyIsWrong) {
    struct Case {
        const char* name;
        std::pair<Value, Value> change;
        const char* says;
    };
    // The float case fails on its type, not its amount: 2 rows would be in range as an integer. In
    // the last case 900 / 1000 is 0.9 of a unit per tile.
    const std::vector<Case> cases = {
        {"no columns", {"columns", 0}, "\"columns\" must be at least 1"},
        {"negative rows", {"rows", -2}, "\"rows\" must be at least 1"},
        {"rows stored as a float", {"rows", F(2)}, "\"rows\" must be at least 1"},
        {"no width", {"width", 0}, "\"width\" and \"height\" must be at least 1"},
        {"more columns than design units", {"columns", 1000}, "the tiles would be narrower than one design unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Scene* popup = OpenPopup(Puzzle({c.change}));
        ASSERT_TRUE(popup && popup->popup);
        Pipe* board = Board(popup);
        ASSERT_TRUE(board);
        EXPECT_TRUE(board->pieces.empty());
        // Only the board is switched off; the popup itself stays open, as the last check shows.
        EXPECT_FALSE(board->entity()->activeSelf());
        EXPECT_TRUE(log.Contains(std::string("Popup scene 200 (\"pipe\"): ") + c.says)) << c.says;
        // Three seconds pass the moment a scramble would start. A board without tiles has none out
        // of place, so it must not count as solved.
        Seconds(3);  // nothing scrambles, nothing completes
        EXPECT_EQ(player->GetCurrentPopup(), popup);
    }
}

TEST_F(TilePuzzle, TilesScrambleAfterASecondAndAHalfAndTakeTapsOnlyAfterwards) {
    // Timed from the show request: the game starts while the popup still slides up.
    Scene* popup = OpenBook(Puzzle());
    player->ShowPopup(popup);
    Pipe* board = Board(popup);
    // Stops 0.1 s short of the scramble, while the tiles are still upright.
    Seconds(1.4f);
    for (const Piece* p : board->pieces) EXPECT_EQ(Angle(p), 0.0f);
    EXPECT_FALSE(board->interactable);
    // A tap before the board takes them turns nothing.
    Tap(ScreenOf(*board->pieces[0]->entity()->transformAs<engine::RectTransform>(), *popup));
    EXPECT_FALSE(board->pieces[0]->inAnimate);
    // Brings the total to 2.3 s, just past 1.5 + 0.75 = 2.25 s. Lengthening either delay in the
    // game means moving this wait and the 2.4 s ones in the other tests.
    Seconds(0.9f);  // the scramble's turns are done by 0.75 s after it began
    EXPECT_TRUE(board->interactable);
    for (const Piece* p : board->pieces) {
        const float a = Angle(p);
        // Which quarter a tile lands on is not prescribed, only that it rests on a multiple of 90
        // degrees.
        const float quarter = std::round(a / 90.0f) * 90.0f;
        EXPECT_NEAR(a, quarter, 0.01f);
        if (p->isStatic) { EXPECT_EQ(a, 0.0f); }
    }
}

TEST_F(TilePuzzle, ATapTurnsAQuarterTurnAndIgnoresFurtherTapsUntilTheTurnEnds) {
    Scene* popup = OpenPopup(Puzzle());
    Pipe* board = Board(popup);
    Seconds(2.4f);
    Piece* piece = board->pieces[0];
    const float before = Angle(piece);
    const engine::Vector2 at = ScreenOf(*piece->entity()->transformAs<engine::RectTransform>(), *popup);
    Tap(at);
    EXPECT_TRUE(piece->inAnimate);
    Tap(at);  // during the turn: ignored
    Seconds(0.3f);
    EXPECT_FALSE(piece->inAnimate);
    // Adding 360 keeps the difference positive when the angle wraps: from 270 to 0 gives 0 - 270 +
    // 360 = 90. Had the second tap counted, the result would be 180.
    const float turned = std::fmod(Angle(piece) - before + 360.0f, 360.0f);
    EXPECT_NEAR(turned, 90.0f, 0.01f);
}

TEST_F(TilePuzzle, UprightMeansWithinADegreeOfNoTurn) {
    Scene* popup = OpenPopup(Puzzle());
    Piece* piece = Board(popup)->pieces[0];
    struct Case {
        float z;
        bool upright;
    };
    // The limits are not symmetric: 2 is refused, while 358, just as far the other way, is
    // accepted. Fractions are covered on both sides, with 1.4 passing and 357.4 failing.
    const std::vector<Case> cases = {{0, true}, {1, true}, {1.4f, true}, {2, false}, {358, true}, {357.4f, false}, {90, false}, {180, false}};
    for (const Case& c : cases) {
        // No time passes inside the loop, so the scramble cannot overwrite the angle before it is
        // checked.
        piece->transform().SetLocalEulerAngles({0, 0, c.z});
        EXPECT_EQ(piece->IsValid(), c.upright) << c.z;
    }
}

TEST_F(TilePuzzle, SolvingByTapsPlaysTheVictorySoundAndThenClosesThePopup) {
    stub->Put("puzzle-picture");
    PutSound("hooray", 1.0f);
    Scene* popup = OpenPopup(Puzzle({{"victory_audio", "hooray"}}));
    Pipe* board = Board(popup);
    Seconds(2.4f);
    // Make sure there is something to solve: every loose tile turned away from upright.
    for (Piece* p : board->pieces)
        if (!p->isStatic && p->IsValid()) p->transform().SetLocalEulerAngles({0, 0, 90});
    SolveByTaps(popup);
    for (const Piece* p : board->pieces) EXPECT_TRUE(p->IsValid());
    // A solved board stops taking taps at once, although the popup is still open for the sound.
    EXPECT_FALSE(board->interactable);
    EXPECT_NE(board->victoryAudioSource.source(), nullptr);
    EXPECT_EQ(player->GetCurrentPopup(), popup) << "the popup waits for the victory sound";
    // Outlasts the one-second sound, whose end closes the popup.
    Seconds(1.1f);
    EXPECT_EQ(player->GetCurrentPopup(), nullptr);
    Settle();  // it slides away
    EXPECT_FALSE(popup->entity()->activeSelf());
}

TEST_F(TilePuzzle, ASolvedPuzzleCompletesOnceAndAClosedOneNever) {
    PutSound("hooray", 1.0f);
    // Without a victory sound nothing delays completion, so the count is already 1 when the last
    // tile has been turned.
    Scene* popup = OpenBook(Puzzle({{"actions", CompletionHook()}}));
    CountCompletions(popup);
    player->ShowPopup(popup);
    Pipe* board = Board(popup);
    Seconds(2.4f);
    // At 270 a loose tile is one tap from upright, because 270 + 90 wraps to 0. Fixed tiles take
    // no taps and must be set to 0 here.
    for (Piece* p : board->pieces) p->transform().SetLocalEulerAngles({0, 0, p->isStatic ? 0.0f : 270.0f});
    SolveByTaps(popup);
    EXPECT_EQ(completions, 1);
    board->CheckCompletion();  // asked again: the puzzle completes once
    EXPECT_EQ(completions, 1);

    // Shown again with a victory sound, solved, and closed while the sound plays.
    Fresh();
    PutSound("hooray", 1.0f);
    popup = OpenBook(Puzzle({{"actions", CompletionHook()}, {"victory_audio", "hooray"}}));
    completions = 0;
    CountCompletions(popup);
    player->ShowPopup(popup);
    board = Board(popup);
    Seconds(2.4f);
    for (Piece* p : board->pieces) p->transform().SetLocalEulerAngles({0, 0, p->isStatic ? 0.0f : 270.0f});
    SolveByTaps(popup);
    // The last tap was followed by only 0.3 s of the one-second sound, so the popup closes midway.
    // The next two seconds run past the point where completion would have come.
    player->HidePopup();
    Seconds(2);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(board->pieces.empty());
}

TEST_F(TilePuzzle, ShowingAgainBuildsFreshTiles) {
    Scene* popup = OpenPopup(Puzzle());
    Pipe* board = Board(popup);
    Seconds(2.4f);
    // Kept only to compare addresses. Hiding the popup empties the tile list, so this pointer must
    // not be followed afterwards.
    const Piece* first = board->pieces[0];
    player->HidePopup();
    Settle();
    EXPECT_TRUE(board->pieces.empty());
    player->ShowPopup(popup);
    Settle();
    ASSERT_EQ(board->pieces.size(), 6u);
    EXPECT_NE(board->pieces[0], first);
    // Upright tiles and a board not yet taking taps show that the second showing starts its own
    // wait before scrambling. This holds only while Settle ends before that scramble.
    for (const Piece* p : board->pieces) EXPECT_EQ(Angle(p), 0.0f);
    EXPECT_FALSE(board->interactable);
}

}  // namespace
