/*
 * Plays memory match popups against a stub player and checks dealing, layout, turn timing, win
 * rules and sounds. A test describes the grid and cards as a scene table, opens it, waits until
 * the opening show of the fronts is over and then taps cards at their screen positions. Results
 * are read from the board's state and from the number of completions a hook reports. Waits are
 * chosen around the game's own delays, so changing a delay in the game can break tests that look
 * unrelated to timing.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/ui/VertexHelper.h"
#include "player/minigames/MatchGame.h"
#include "player/minigames/MatchGameCard.h"
#include "player/minigames/MatchGamePopup.h"
#include "tests/player/minigames/GameTestSupport.h"

namespace {

using namespace game_test;
using ViziVuzuza::Popups::MatchGamePopup;
using ViziVuzuza::Popups::MatchGame::Card;
using ViziVuzuza::Popups::MatchGame::MatchGame;

// Card descriptions "animal0".."animalN-1"; `winning` marks the ones that win under "one".
Value Cards(int n, std::vector<int> winning = {}) {
    // Cards outside `winning` get no "winning" key at all, rather than one set to false.
    Value list = L({});
    for (int i = 0; i < n; ++i) {
        Value card = T({{"image", "animal" + std::to_string(i)}});
        if (std::find(winning.begin(), winning.end(), i) != winning.end()) card.AsTable()->Set("winning", true);
        list.AsList()->Add(card);
    }
    return list;
}

// Keeps the helpers that build a game, find its cards and tap them. A card is looked up by its
// description, so the tests do not depend on where the deck puts it.
class MemoryMatch : public GameFixture {
protected:
    static Value Game(int columns, int rows, Value cards, std::initializer_list<std::pair<Value, Value>> more = {}) {
        Value scene = PopupScene(200, "match_game", {{"columns", columns}, {"rows", rows}, {"cards", cards}, {"card_backside", "back"}});
        // Set after the defaults, so a test can replace or add keys such as "win_condition".
        for (const auto& [k, v] : more) scene.AsTable()->Set(k, v);
        return scene;
    }
    MatchGame* Board(Scene* popup) { return static_cast<MatchGamePopup*>(popup->popup)->board(); }
    std::vector<Card*> Dealt(Scene* popup) {
        std::vector<Card*> out;
        // Slots can be null when an odd grid leaves one empty, so they are passed over here and
        // callers may use the pointers directly.
        for (Card* c : Board(popup)->cards)
            if (c) out.push_back(c);
        return out;
    }
    // The dealt cards of one description, in deck order.
    std::vector<Card*> OfDescription(Scene* popup, int index) {
        // With a description dealt twice, elements 0 and 1 are its pair. The result is empty if
        // the description was not dealt, so indexing needs a deck known to hold it.
        std::vector<Card*> out;
        for (Card* c : Dealt(popup))
            if (c->cardIndex == index) out.push_back(c);
        return out;
    }
    void TapCard(Card* card, Scene* popup) {
        // The tap goes through the screen position, so the popup must be showing and the card in
        // its place.
        Tap(ScreenOf(*card->entity()->transformAs<engine::RectTransform>(), *popup));
    }
    // Fronts shown, turned down, taps open.
    void WaitForTaps() { Seconds(3.1f); }
};

TEST_F(MemoryMatch, DecksHoldPairsOfDescriptionsInTurn) {
    struct Case {
        const char* name;
        int descriptions, columns, rows;
        const char* rule;
        std::map<int, int> counts;  // description -> cards dealt
        int emptySlots;
    };
    // Pairs go round the descriptions in turn: 4 x 2 has four pairs, dealt 0, 1, 0, 1, which makes
    // four cards of each. On 3 x 3 the ninth slot stays empty under "all", while under "one" it
    // takes another card of description 0, making five.
    const std::vector<Case> cases = {
        {"six descriptions on 4 x 3", 6, 4, 3, "all", {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}, 0},
        {"two descriptions on 4 x 2", 2, 4, 2, "all", {{0, 4}, {1, 4}}, 0},
        {"an odd grid under all leaves a slot empty", 2, 3, 3, "all", {{0, 4}, {1, 4}}, 1},
        {"an odd grid under one deals a card without a pair", 2, 3, 3, "one", {{0, 5}, {1, 4}}, 0},
        {"more descriptions than pairs", 5, 2, 2, "all", {{0, 2}, {1, 2}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Scene* popup = OpenPopup(Game(c.columns, c.rows, Cards(c.descriptions), {{"win_condition", c.rule}}));
        ASSERT_TRUE(popup && Board(popup));
        std::map<int, int> counts;
        int empty = 0;
        for (Card* card : Board(popup)->cards) card ? ++counts[card->cardIndex] : ++empty;
        // Descriptions that were not dealt have no entry in the map, so equality also proves that
        // 2, 3 and 4 are absent when five descriptions meet only two pairs.
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(empty, c.emptySlots);
    }
}

TEST_F(MemoryMatch, CardsFillTheirCellsLessThePaddingAndKeepTheirAspect) {
    struct Case {
        const char* name;
        Value cardWidth, cardHeight;
        float w, h;
    };
    // The largest card of the given aspect is fitted into a square of 308.4. Three by four is
    // bound by the height, 308.4 x 3 / 4 = 231.3; two by one is bound by the width, 308.4 / 2 =
    // 154.2.
    const std::vector<Case> cases = {
        {"no aspect given", Value(), Value(), 308.4f, 308.4f},
        {"three by four", 3, 4, 231.3f, 308.4f},
        {"wide cards", F(2), F(1), 308.4f, 154.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Value game = Game(4, 3, Cards(6));
        // The keys are left out altogether when no aspect is given, and the card then comes out
        // square.
        if (!c.cardWidth.IsNull()) game.AsTable()->Set("card_width", c.cardWidth);
        if (!c.cardHeight.IsNull()) game.AsTable()->Set("card_height", c.cardHeight);
        Scene* popup = OpenPopup(game);
        const auto* rect = Board(popup)->cards[0]->entity()->transformAs<engine::RectTransform>();
        EXPECT_NEAR(rect->sizeDelta().x, c.w, 0.01f);
        EXPECT_NEAR(rect->sizeDelta().y, c.h, 0.01f);
    }
    // Slot 0 is the lowest row's left cell, slot 11 the top row's right one; the grid is centred.
    Fresh();
    const auto* first = Board(OpenPopup(Game(4, 3, Cards(6))))->cards[0]->entity()->transformAs<engine::RectTransform>();
    // Neighbouring centres are 358.4 apart, 50 more than a card. The left of four columns lies 1.5
    // steps from the middle, -537.6, and the lowest of three rows one step, -358.4.
    EXPECT_NEAR(first->anchoredPosition().x, -537.6f, 0.01f);
    EXPECT_NEAR(first->anchoredPosition().y, -358.4f, 0.01f);
}

TEST_F(MemoryMatch, RefusedDecksDealNothingAndSayWhy) {
    struct Case {
        const char* name;
        Value cards;
        int columns, rows;
        const char* says;
    };
    // An entry that is not a table does not count as a card, so a list holding only the number 3
    // is refused like an empty one.
    const std::vector<Case> cases = {
        {"no cards key", Value(), 2, 2, "\"cards\" lists no card"},
        {"an empty list", L({}), 2, 2, "\"cards\" lists no card"},
        {"a list of no tables", L({Value(3)}), 2, 2, "\"cards\" lists no card"},
        {"no columns", Cards(2), 0, 2, "\"columns\" and \"rows\" must be at least 1"},
        {"negative rows", Cards(2), 2, -1, "\"columns\" and \"rows\" must be at least 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Value game = Game(c.columns, c.rows, c.cards);
        // Game always writes the key, so it has to be removed again to test a scene without it.
        if (c.cards.IsNull()) game.AsTable()->Remove("cards");
        Scene* popup = OpenPopup(game);
        ASSERT_TRUE(popup && Board(popup));
        EXPECT_TRUE(Board(popup)->cards.empty());
        EXPECT_FALSE(Board(popup)->entity()->activeSelf());
        EXPECT_TRUE(log.Contains(std::string("Popup scene 200 (\"match_game\"): ") + c.says));
    }
}

TEST_F(MemoryMatch, FrontsShowForTwoSecondsThenTurnDownAndTapsOpenHalfASecondLater) {
    // Timed from the show request: the game starts while the popup still slides up.
    Scene* popup = OpenBook(Game(2, 2, Cards(2)));
    player->ShowPopup(popup);
    MatchGame* board = Board(popup);
    Seconds(1.0f);
    for (Card* c : Dealt(popup)) {
        EXPECT_TRUE(c->showFrontImage);
        EXPECT_NEAR(c->Rotation(), 180.0f, 0.01f);  // a card rests half turned after a flip
    }
    EXPECT_FALSE(board->interactable);
    // Now at 2.46 s. The turn that began at 2 s has ended, but taps open only at 2.5 s; the next
    // 0.1 s crosses that point.
    Seconds(1.46f);
    for (Card* c : Dealt(popup)) EXPECT_FALSE(c->showFrontImage);
    EXPECT_FALSE(board->interactable);
    Seconds(0.1f);
    EXPECT_TRUE(board->interactable);
    // The backs rest at 180 degrees as the fronts did, so the angle alone does not tell which side
    // is up.
    for (Card* c : Dealt(popup)) EXPECT_NEAR(c->Rotation(), 180.0f, 0.01f);
}

TEST_F(MemoryMatch, AMismatchTurnsBothBackAndExtraTapsDoNothingMeanwhile) {
    Scene* popup = OpenPopup(Game(2, 2, Cards(2)));
    MatchGame* board = Board(popup);
    WaitForTaps();
    Card* a = OfDescription(popup, 0)[0];
    Card* b = OfDescription(popup, 1)[0];
    // This card would match b. If its tap counted while a and b are being resolved, it could form
    // a pair, so it is the one to tap then.
    Card* third = OfDescription(popup, 1)[1];
    TapCard(a, popup);
    EXPECT_EQ(board->openCard, a);
    // Longer than the 0.44 s a turn takes, so the repeated tap meets a card at rest and is ignored
    // because the card is already open.
    Seconds(0.5f);
    TapCard(a, popup);  // the open card again: nothing
    EXPECT_EQ(board->openCard, a);
    TapCard(b, popup);
    EXPECT_FALSE(board->interactable);
    Seconds(0.5f);
    TapCard(third, popup);  // while the turn resolves: nothing
    EXPECT_FALSE(third->IsFrontSide());
    // One and a half seconds after the second tap, the mismatch has been shown and both cards have
    // turned back.
    Seconds(1.0f);
    EXPECT_FALSE(a->IsFrontSide());
    EXPECT_FALSE(b->IsFrontSide());
    EXPECT_EQ(board->openCard, nullptr);
    EXPECT_TRUE(board->interactable);
}

TEST_F(MemoryMatch, TheGameIsWonUnderEachRule) {
    struct Case {
        const char* name;
        const char* rule;
        std::vector<int> winning;
        std::vector<int> pairsTapped;  // descriptions, a pair each, in turn
        int completionsAfterEach;      // the pair after which the game completes (index), -1 never
    };
    // Three pairs lie on the 3 x 2 grid, one for each description. In the second case pair 0 does
    // not complete the game, but pair 1 does while pair 2 is still face down. In the last case no
    // card is marked, so the first pair found is enough.
    const std::vector<Case> cases = {
        {"all: the last pair wins", "all", {}, {0, 1, 2}, 2},
        {"one: the first winning pair wins at once", "one", {1}, {0, 1}, 1},
        {"one: a non-winning pair wins only as the last", "one", {2}, {0, 1, 2}, 2},
        {"one without a winning description: every pair wins", "one", {}, {1}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Scene* popup = OpenBook(Game(3, 2, Cards(3, c.winning), {{"win_condition", c.rule}, {"actions", CompletionHook()}}));
        // The loop shares one fixture, so the count of the previous case has to be cleared.
        completions = 0;
        CountCompletions(popup);
        player->ShowPopup(popup);
        WaitForTaps();
        for (size_t i = 0; i < c.pairsTapped.size(); ++i) {
            for (Card* card : OfDescription(popup, c.pairsTapped[i])) {
                TapCard(card, popup);
                // Shorter than a turn, so the second card is tapped while the first is still
                // moving, and the pair must count all the same.
                Seconds(0.1f);
            }
            Seconds(0.6f);
            EXPECT_EQ(completions, static_cast<int>(i) >= c.completionsAfterEach ? 1 : 0) << "after pair " << i;
            // After the win the remaining pairs are not tapped.
            if (completions) break;
        }
        EXPECT_TRUE(Board(popup)->won);
    }
}

TEST_F(MemoryMatch, AWinWaitsForTheLongerOfTheMatchAndVictorySounds) {
    PutSound("match", 1.5f);
    PutSound("hooray", 3.0f);
    PutSound("flip", 0.2f);
    // With a single pair the first match is also the win, so the match and victory sounds both
    // start on it.
    Scene* popup = OpenBook(Game(2, 1, Cards(1), {{"match_audio", "match"}, {"victory_audio", "hooray"}, {"rotation_audio", "flip"},
                                                 {"actions", CompletionHook()}}));
    CountCompletions(popup);
    player->ShowPopup(popup);
    MatchGame* board = Board(popup);
    WaitForTaps();
    std::vector<Card*> pair = OfDescription(popup, 0);
    TapCard(pair[0], popup);
    EXPECT_NE(board->flip1audioSource.source(), nullptr);
    TapCard(pair[1], popup);
    EXPECT_NE(board->flip2audioSource.source(), nullptr);
    Seconds(0.6f);  // the second card has finished turning (0.44 s, and a frame between the steps)
    EXPECT_TRUE(board->won);
    EXPECT_NE(board->matchAudioSource.source(), nullptr);
    EXPECT_NE(board->victoryAudioSource.source(), nullptr);
    // About 2.1 s after the second tap: the 1.5 s match sound is over, the 3 s victory sound is
    // not. The next step reaches 3.6 s, enough for the longer sound but not for the two played one
    // after the other, which would take 4.5 s.
    Seconds(1.5f);
    EXPECT_EQ(completions, 0) << "past the match sound, the victory sound still plays";
    Seconds(1.5f);
    EXPECT_EQ(completions, 1);
}

TEST_F(MemoryMatch, AWonGameClosesThePopupByTapsAndClosingDuringTheSoundNeverCompletes) {
    Scene* popup = OpenPopup(Game(2, 1, Cards(1)));
    WaitForTaps();
    for (Card* card : OfDescription(popup, 0)) TapCard(card, popup);
    Seconds(0.6f);
    // Without sounds there is nothing to wait for, and without a completion hook the win closes
    // the popup.
    EXPECT_EQ(player->GetCurrentPopup(), nullptr);

    Fresh();
    PutSound("match", 1.0f);
    popup = OpenBook(Game(2, 1, Cards(1), {{"match_audio", "match"}, {"actions", CompletionHook()}}));
    completions = 0;
    CountCompletions(popup);
    player->ShowPopup(popup);
    WaitForTaps();
    for (Card* card : OfDescription(popup, 0)) TapCard(card, popup);
    Seconds(0.6f);
    // The game is won by now but the one-second match sound still plays, so the completion is
    // pending when the popup closes. The wait that follows outlasts the sound, so a late
    // completion would be counted.
    player->HidePopup();
    Seconds(2.0f);
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(Board(popup)->cards.empty());
}

TEST_F(MemoryMatch, AHalfTurnedCardMirrorsItsQuadAndALiftedOneGrows) {
    Scene* popup = OpenPopup(Game(1, 2, Cards(1)));
    Card* card = Dealt(popup)[0];
    // The opening turns must be over, or they would go on changing the rotation that is set by
    // hand below.
    Seconds(3.1f);
    struct Case {
        float rotation, distance;
        engine::Vector3 firstCorner;  // the corner at the rectangle's minimum
    };
    const auto* rect = card->entity()->transformAs<engine::RectTransform>();
    const float x = -rect->sizeDelta().x / 2, y = -rect->sizeDelta().y / 2;
    // At 180 degrees only x changes sign, as for a turn about the vertical axis. A distance of
    // 0.05 enlarges the quad about its centre by 5 percent, so a corner at -100 would move to
    // -105.
    const std::vector<Case> cases = {
        {0, 0, {x, y, 0}},
        {180, 0, {-x, y, 0}},
        {0, 0.05f, {x * 1.05f, y * 1.05f, 0}},
    };
    for (const Case& c : cases) {
        card->SetRotation(c.rotation);
        card->SetDistance(c.distance);
        // Rebuilt directly, so no frame passes between setting the values and reading the mesh.
        card->Rebuild(engine::CanvasUpdate::PreRender);
        const engine::Mesh* mesh = card->renderMesh();
        ASSERT_EQ(mesh->vertices().size(), 4u);
        EXPECT_NEAR(mesh->vertices()[0].x, c.firstCorner.x, 0.01f) << c.rotation << " " << c.distance;
        EXPECT_NEAR(mesh->vertices()[0].y, c.firstCorner.y, 0.01f) << c.rotation << " " << c.distance;
    }
}

}  // namespace
