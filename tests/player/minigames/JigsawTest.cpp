/*
 * Opens jigsaw popups against stub assets and checks how cut data turns into pieces and how drops
 * are judged. A test first stores encoded cut data under the key the popup looks up, then opens a
 * scene whose settings name that data, and finally reads or moves the pieces on the resulting
 * board. Pieces are moved either by injected touches or by calling the drag handlers directly. The
 * order matters: a board opened without its cut data in place is refused.
 */
#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/PointerEventData.h"
#include "engine/ui/EventSystem.h"
#include "foundation/data/BOR.h"
#include "player/minigames/Jigsaw.h"
#include "player/minigames/JigsawPiece.h"
#include "player/minigames/JigsawPopup.h"
#include "tests/player/minigames/GameTestSupport.h"

namespace {

using namespace game_test;
using ViziVuzuza::Popups::JigsawPopup;
using ViziVuzuza::Popups::Jigsaw::Jigsaw;
using ViziVuzuza::Popups::Jigsaw::Piece;

// A square piece of w x w board units at its place (x, y).
Value PieceRec(int x, int y, int w = 200, std::initializer_list<std::pair<Value, Value>> more = {}) {
    // The height is taken from w as well, so overriding only "w" through `more` leaves "h" at the
    // parameter's value. The corners run from -1 to 1 whatever w is; at a hundred board units each
    // they span 200, which matches the default width.
    Value p = T({{"duplicate_index", -1}, {"atlas", 0}, {"x", x}, {"y", y}, {"w", w}, {"h", w},
                 {"vertices", Vectors3({{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}})},
                 {"uv0", Vectors2({{0, 0}, {0, 1}, {1, 1}, {1, 0}})},
                 {"uv1", Vectors2({{0, 0}, {0, 1}, {1, 1}, {1, 0}})}});
    // Set last, so an entry here replaces the default of the same key, for example "atlas" 3 in
    // place of 0.
    for (const auto& [k, v] : more) p.AsTable()->Set(k, v);
    return p;
}

class JigsawGame : public GameFixture {
protected:
    // Puts a cut set "farm" of the pieces with one atlas.
    void PutCutSet(Value pieces, int atlasCount = 1, const std::string& type = "farm") {
        // This count is what the cut data says it draws from. The scene carries its own
        // "jigsaw_atlas_count", and the two can be set apart to provoke a refusal.
        Value data = T({{"atlas_count", atlasCount}, {"pieces", pieces}});
        auto encoded = BOR::Encode(data);
        // A failed assertion returns from this helper only; the calling test goes on without cut
        // data.
        ASSERT_TRUE(encoded);
        auto resource = std::make_shared<ViziVuzuza::AssetsManager::Resource>();
        resource->key = JigsawPopup::DataKey(type);
        resource->type = ViziVuzuza::AssetsManager::Type::Binary;
        resource->data = std::make_shared<ByteArray>(encoded.value);
        resource->loaded = true;
        stub->assets->resources[resource->key] = resource;
        for (int i = 0; i < atlasCount; ++i) stub->Put(JigsawPopup::AtlasKey(type, i));
        stub->Put("farm-picture");
    }
    static Value Game(std::initializer_list<std::pair<Value, Value>> more = {}) {
        // The type and the picture match what PutCutSet stores by default. Entries in `more` are
        // set afterwards and win.
        Value scene = PopupScene(200, "jigsaw", {{"jigsaw_type", "farm"}, {"jigsaw_atlas_count", 1}, {"image", "farm-picture"}});
        for (const auto& [k, v] : more) scene.AsTable()->Set(k, v);
        return scene;
    }
    // The cast is unchecked, so the scene must be a jigsaw one whose popup already exists.
    Jigsaw* Board(Scene* popup) { return static_cast<JigsawPopup*>(popup->popup)->board(); }
    // Drags a piece already off the strip so that it is dropped at board point (x, y).
    void DropAt(Piece* piece, float x, float y) {
        engine::PointerEventData data(engine::EventSystem::current());
        piece->OnBeginDrag(data);
        // Written between the two handler calls, so the drop is judged at exactly (x, y), whatever
        // the pointer data holds. The wait after the drop lets the snap or the return run out
        // before the test looks.
        piece->rect()->SetAnchoredPosition({x, y});
        piece->OnEndDrag(data);
        Seconds(0.3f);
    }
    // A finger drags the piece upward out of the strip onto the picture and lets go there.
    void Lift(Piece* piece, Scene* popup) {
        // Read once, before the touch: the later positions are offsets from this start, not from
        // the moving piece. Twelve steps of 30 pixels end 360 pixels up, with a frame after each
        // so that the moves arrive one by one.
        const engine::Vector2 at = ScreenOf(*piece->rect(), *popup);
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, at);
        Frame();
        for (int i = 1; i <= 12; ++i) {
            engine::Input::InjectTouch(0, engine::TouchPhase::Moved, at + engine::Vector2(0, 30.0f * static_cast<float>(i)));
            Frame();
        }
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, at + engine::Vector2(0, 360));
        Frame();
        Seconds(0.6f);
    }
};

TEST_F(JigsawGame, CutDataBecomesPiecesWithTheirShapesAndPlaces) {
    // The second entry names piece 0 as its source, so its own "w" of 999 must lose to that
    // piece's 200.
    PutCutSet(L({PieceRec(-100, 50), PieceRec(150, -50, 200, {{"duplicate_index", 0}, {"w", 999}}), PieceRec(300, 0, 120)}));
    Scene* popup = OpenPopup(Game());
    ASSERT_TRUE(popup && Board(popup));
    Jigsaw* board = Board(popup);
    ASSERT_EQ(board->pieces.size(), 3u);
    EXPECT_EQ(board->pieces[0]->x, -100);
    EXPECT_EQ(board->pieces[0]->y, 50);
    EXPECT_EQ(board->pieces[1]->width, 200) << "a duplicate takes its shape from the entry it names";
    EXPECT_EQ(board->pieces[2]->width, 120);
    for (Piece* p : board->pieces) {
        EXPECT_TRUE(p->OnPanel());
        EXPECT_EQ(p->transform().parent(), board->panelContent) << "strip mode: the pieces wait in the strip";
    }
    // Corners count in hundreds of board units: at its natural size the corner (1, 1) lies 100
    // units right of and above the centre.
    Piece* piece = board->pieces[0];
    piece->rect()->SetSizeDelta({200, 200});
    // Rebuilding by hand makes the mesh readable without waiting for a frame. Vertex 2 is the
    // corner (1, 1), so 1 x 100 units gives 100, unstretched because the rectangle has the natural
    // size.
    piece->Rebuild(engine::CanvasUpdate::PreRender);
    ASSERT_EQ(piece->renderMesh()->vertices().size(), 4u);
    EXPECT_NEAR(piece->renderMesh()->vertices()[2].x, 100.0f, 0.01f);
    EXPECT_NEAR(piece->renderMesh()->vertices()[2].y, 100.0f, 0.01f);
}

TEST_F(JigsawGame, BadCutDataLeavesPiecesOutOrRefusesTheBoard) {
    struct Case {
        const char* name;
        Value pieces;
        int atlasCount, loadedAtlases;
        size_t pieceCount;  // 0: the board is refused
        const char* says;
    };
    // In the first six cases a good piece stands beside the bad one, so a count of 1 shows that
    // only the faulty entry is left out. The last three refuse the whole board. With too few
    // atlases loaded, that happens even though the one piece draws from atlas 0.
    const std::vector<Case> cases = {
        {"an atlas that is not there", L({PieceRec(0, 0), PieceRec(0, 0, 200, {{"atlas", 3}})}), 1, 1, 1,
         "\"atlas\" 3 is not among the 1 atlas(es)"},
        {"a duplicate of no piece", L({PieceRec(0, 0), PieceRec(0, 0, 200, {{"duplicate_index", 7}})}), 1, 1, 1,
         "\"duplicate_index\" 7 names no piece"},
        {"three corners", L({PieceRec(0, 0), PieceRec(0, 0, 200, {{"vertices", Vectors3({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}})}})}), 1, 1, 1,
         "four \"vertices\""},
        {"too few picture coordinates", L({PieceRec(0, 0), PieceRec(0, 0, 200, {{"uv0", Vectors2({{0, 0}})}})}), 1, 1, 1,
         "four \"vertices\""},
        {"no width", L({PieceRec(0, 0), PieceRec(0, 0, 0)}), 1, 1, 1, "a \"w\" and \"h\" of at least 1"},
        {"a position that is a float", L({PieceRec(0, 0), PieceRec(0, 0, 200, {{"x", F(1.5f)}})}), 1, 1, 1, "must be whole numbers"},
        {"fewer atlases loaded than drawn from", L({PieceRec(0, 0)}), 2, 1, 0, "draws from 2 atlas(es) but \"jigsaw_atlas_count\" loads 1"},
        {"no pieces", L({}), 1, 1, 0, "lists no \"pieces\""},
        {"no drawable piece", L({PieceRec(0, 0, 0)}), 1, 1, 0, "no piece of the cut data can be drawn"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        PutCutSet(c.pieces, c.atlasCount);
        Scene* popup = OpenPopup(Game({{"jigsaw_atlas_count", c.loadedAtlases}}));
        ASSERT_TRUE(popup && Board(popup));
        EXPECT_EQ(Board(popup)->pieces.size(), c.pieceCount);
        // A refused board has its entity switched off; one usable piece is enough to keep it on.
        EXPECT_EQ(Board(popup)->entity()->activeSelf(), c.pieceCount > 0);
        EXPECT_TRUE(log.Contains(c.says)) << c.says;
    }
    // No cut data at all: refused.
    Fresh();
    Scene* popup = OpenPopup(Game());
    EXPECT_FALSE(Board(popup)->entity()->activeSelf());
    EXPECT_TRUE(log.Contains("the cut data of \"jigsaw_type\" is missing"));
}

TEST_F(JigsawGame, ATypeThatLooksLikeAPathNamesOnlyAKeyThatIsNotThere) {
    PutCutSet(L({PieceRec(0, 0)}));
    // The "farm" set is in place, so a lookup that resolved the dots could find data. The type has
    // to stay plain text inside the key.
    Scene* popup = OpenPopup(Game({{"jigsaw_type", "../../farm"}}));
    EXPECT_EQ(static_cast<JigsawPopup*>(popup->popup)->jigsawType, "../../farm");
    EXPECT_FALSE(static_cast<JigsawPopup*>(popup->popup)->data);
    EXPECT_FALSE(Board(popup)->entity()->activeSelf());
    EXPECT_EQ(stub->assets->GetResource("jigsaw/../../farm/data"), nullptr);
}

TEST_F(JigsawGame, ADropWithin92UnitsSnapsAndTheLastSnapCompletes) {
    PutCutSet(L({PieceRec(-100, 50), PieceRec(200, -100)}));
    // The popup is opened without being shown, because the completion counter has to be attached
    // before the game can finish.
    Scene* popup = OpenBook(Game({{"actions", CompletionHook()}}));
    CountCompletions(popup);
    player->ShowPopup(popup);
    Jigsaw* board = Board(popup);
    Seconds(0.5f);
    Piece* a = board->pieces[0];
    Piece* b = board->pieces[1];
    Lift(a, popup);
    ASSERT_FALSE(a->OnPanel()) << "an upward drag lifted it";
    EXPECT_EQ(a->transform().parent(), board->board);
    // The limit is exclusive: at x = -8 the piece is exactly 92 from its place and stays loose.
    DropAt(a, -100 + 92, 50);
    EXPECT_FALSE(a->placed) << "92 units away is too far";
    // Each axis is judged by itself. Both offsets are 91.9 here, about 130 in a straight line, and
    // the piece still snaps.
    DropAt(a, -100 + 91.9f, 50 - 91.9f);
    EXPECT_TRUE(a->placed);
    EXPECT_EQ(a->rect()->anchoredPosition(), engine::Vector2(-100, 50)) << "snapped onto its place";
    EXPECT_EQ(completions, 0);
    // A placed piece takes no more drags.
    engine::PointerEventData data(engine::EventSystem::current());
    a->OnBeginDrag(data);
    EXPECT_FALSE(a->dragging);
    Lift(b, popup);
    // Ten units off on both axes is well inside the limit, so the second and last piece snaps and
    // completes the game once.
    DropAt(b, 210, -90);
    EXPECT_EQ(completions, 1);
}

TEST_F(JigsawGame, WrongDropsInStripModeStayOnTheBoardOrGoBackToTheStrip) {
    PutCutSet(L({PieceRec(-100, 50), PieceRec(200, -100), PieceRec(0, 0)}));
    Scene* popup = OpenPopup(Game());
    Jigsaw* board = Board(popup);
    Seconds(0.5f);
    Piece* piece = board->pieces[0];
    Lift(piece, popup);
    // Both coordinates lie beyond the edge, and each is clamped separately: 800 to 630 and 500 to
    // 380.
    DropAt(piece, 800, 500);
    EXPECT_EQ(piece->rect()->anchoredPosition(), engine::Vector2(630, 380)) << "pulled back inside the board";
    // x = 0 is 100 away from the piece's place at -100, so none of these drops can snap. The edge
    // of the strip's zone is exclusive: -390 still counts as the board.
    DropAt(piece, 0, -390);
    EXPECT_FALSE(piece->OnPanel()) << "at -390 it stays on the board";
    DropAt(piece, 0, -391);
    EXPECT_TRUE(piece->OnPanel()) << "below -390 it goes back into the strip";
    EXPECT_EQ(piece->transform().parent(), board->panelContent);
}

TEST_F(JigsawGame, PlaceAroundSpreadsThePiecesEvenlyAlongTheFrame) {
    struct Case {
        const char* name;
        int count;
        float size;
        int onBottom;
    };
    // Twenty-four pieces of 149.33 come to 3584, the length round a 1024 by 768 frame. Ten equal
    // shares would be 358.4, so the cap of 183.33 takes over, as it does for two.
    const std::vector<Case> cases = {
        {"24 pieces", 24, 149.33333f, 7},
        {"10 pieces: the size is capped", 10, 183.33333f, 3},
        {"2 pieces", 2, 183.33333f, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        Value list = L({});
        // The natural width of 100 differs from the expected sizes, which shows that the slot size
        // depends on the number of pieces.
        for (int i = 0; i < c.count; ++i) list.AsList()->Add(PieceRec(0, 0, 100));
        PutCutSet(list);
        Scene* popup = OpenPopup(Game({{"place_around", true}}));
        Jigsaw* board = Board(popup);
        ASSERT_EQ(static_cast<int>(board->pieces.size()), c.count);
        int bottom = 0;
        float left = 1e9f, right = -1e9f;
        for (Piece* p : board->pieces) {
            EXPECT_FALSE(p->OnPanel());
            EXPECT_NEAR(p->rect()->sizeDelta().x, c.size, 0.01f);
            const engine::Vector2 at = p->rect()->anchoredPosition();
            // A bottom piece touches the frame from outside: its centre lies half its size below
            // -384, for example at -384 - 74.67 = -458.67 with 24 pieces.
            if (std::fabs(at.y - (-384 - c.size / 2)) < 0.01f) {
                ++bottom;
                left = std::min(left, at.x);
                right = std::max(right, at.x);
            }
        }
        EXPECT_EQ(bottom, c.onBottom);
        // The starting values of left and right would cancel to zero if no piece were found, so
        // the count above has to hold for this check to mean anything. With a single bottom piece
        // both are its x, which must then be 0.
        EXPECT_NEAR(left + right, 0.0f, 0.01f) << "the bottom run is centred on its side";
    }
}

TEST_F(JigsawGame, APlaceAroundPieceDroppedWrongReturnsToItsSlotAtItsSlotSize) {
    PutCutSet(L({PieceRec(0, 0, 300), PieceRec(100, 100, 300)}));
    Scene* popup = OpenPopup(Game({{"place_around", true}}));
    Jigsaw* board = Board(popup);
    Piece* piece = board->pieces[0];
    // Taken before the drag, since this is the point the piece must come back to.
    const engine::Vector2 slot = piece->rect()->anchoredPosition();
    engine::PointerEventData data(engine::EventSystem::current());
    piece->OnBeginDrag(data);
    piece->OnDrag(data);  // the first drag event grows it to its full size
    Seconds(0.3f);
    EXPECT_NEAR(piece->rect()->sizeDelta().x, 300.0f, 0.5f);
    // 400 and 300 units from the piece's place at (0, 0), so the drop cannot snap. Both position
    // and size have to be undone: from 300 back to the capped 183.33.
    piece->rect()->SetAnchoredPosition({400, -300});
    piece->OnEndDrag(data);
    Seconds(0.4f);
    EXPECT_EQ(piece->rect()->anchoredPosition(), slot);
    EXPECT_NEAR(piece->rect()->sizeDelta().x, 183.33333f, 0.5f);
}

}  // namespace
