// The 3D book in a player: the switch opens its cover and turns its pages, and a finger turns
// pages and the cover through injected touches, on the null backend with a stepped clock.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioMixer.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/PointerInputModule.h"
#include "foundation/data/ArrayList.h"
#include "player/SceneSwitch.h"
#include "player/flipbook/Book.h"
#include "player/flipbook/BookTemplate.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using FlipBook::Book;
using FlipBook::BookTemplate;
using FlipBook::Cover;
using PlayerTest::L;
using PlayerTest::SceneRec;
using PlayerTest::T;
using PlayerTest::V3;

// Runs a whole player on a stepped clock. Open3D comes first, since book() and OnScreen()
// dereference player->flipBook. The touch helpers inject a phase and then step a frame, so a
// gesture is a Press, a Move and a Release of the same finger, 0.
class BookTest : public PlayerTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        engine::Screen::SetSize(1280, 720);
        engine::PointerInputModule::CreateEventSystem();
    }
    void TearDown() override {
        // Injected touches sit in the global Input, so they are dropped here; a test that stops
        // between Press and Release could otherwise leave its finger down for the next one.
        engine::Input::Reset();
        Fixture::TearDown();
    }

    // A 3D book of the given page types; `firstNodes` are the first page's nodes.
    void Open3D(std::initializer_list<const char*> types, Value firstNodes = L({})) {
        auto record = T({{"uuid", "book-3d"}, {"type", "3d"}, {"scenes", L({})}}).AsTable();
        int id = 1;
        // The id starts at 1 and goes up once per type, whichever branch is taken. The first scene
        // gets firstNodes; the others are given no nodes.
        for (const char* type : types)
            record->Get("scenes")->AsList()->Add(id == 1 ? SceneRec(id++, type, {{"nodes", firstNodes}}) : SceneRec(id++, type));
        Open(record);
        ASSERT_NE(player->flipBook, nullptr) << "a 3D book gets its book on the table";
    }
    Book& book() { return *player->flipBook; }
    static void Frames(int n) {
        // Fixed steps turn frame counts into times: 20 frames are a third of a second, 30 are half
        // a second.
        for (int i = 0; i < n; ++i) engine::Engine::Instance().Step(1.0f / 60.0f);
    }
    // The first page shown: the switch opens the closed book.
    void ShowFirstPage() {
        bool done = false;
        player->SwitchToPage(0, [&done] { done = true; });
        // All three must hold: the callback has fired, nothing is loading and the book is free to
        // navigate again. A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(FramesUntil([&] { return done && !player->loading && !book().processing; }));
        ASSERT_EQ(book().cover->progress, 0.0f);
    }
    // Where a point of the book's top at world x (across the spread) is on the screen.
    engine::Vector2 OnScreen(float worldX) const {
        // Projected through the book's own rayCamera, so the result holds for where that camera
        // stands at the moment of the call. The point lies one unit above BOOK_CENTRE and on its z
        // line.
        const engine::Vector3 p = player->flipBook->rayCamera->WorldToScreenPoint(
            {worldX, BookTemplate::BOOK_CENTRE.y + 1.0f, BookTemplate::BOOK_CENTRE.z});
        return {p.x, p.y};
    }
    // A finger down at world x, moved to toX over `frames` frames, held still `hold` frames.
    void Press(float fromX) {
        engine::Input::InjectTouch(0, engine::TouchPhase::Began, OnScreen(fromX));
        Frames(1);
    }
    void Move(float fromX, float toX, int frames, int hold) {
        // Counting from 1 skips the point already pressed and ends exactly on toX: 18 to -18 in 20
        // frames goes 16.2, 14.4 and so on, 1.8 units a frame.
        for (int i = 1; i <= frames; ++i) {
            engine::Input::InjectTouch(0, engine::TouchPhase::Moved, OnScreen(fromX + (toX - fromX) * i / frames));
            Frames(1);
        }
        for (int i = 0; i < hold; ++i) {
            engine::Input::InjectTouch(0, engine::TouchPhase::Stationary, OnScreen(toX));
            Frames(1);
        }
    }
    void Release(float atX) {
        engine::Input::InjectTouch(0, engine::TouchPhase::Ended, OnScreen(atX));
        Frames(1);
    }
    float SceneVolume() const {
        // Starts at 1, which none of the checks accept: they want 0 for a page whose sound is
        // back, or less than 0 for a faded one.
        float value = 1.0f;
        EXPECT_TRUE(player->audioMixer->GetFloat(ViziVuzuza::SceneSwitch::SceneVolume, value));
        return value;
    }
};

// The 3D page sits at 0.5. The two pages before it share the first half in steps of 0.25, giving 0
// and 0.25, and the single page after it lies at the end, 1.
TEST_F(BookTest, PagesLieInTheBookByTheirPlaceBeforeAtAndAfterThe3DPages) {
    Open3D({"read_page", "read_page", "scene3d", "read_page"});
    book().UpdatePages();
    EXPECT_EQ(book().pagesProgress, (std::vector<float>{0.0f, 0.25f, 0.5f, 1.0f}));
}

// One SwitchToPage both opens the cover and shows page 0. After 20 frames, 0.33 s, the cover must
// not have begun to move, hence the exact 1.0.
TEST_F(BookTest, TheClosedBookOpensHalfASecondIntoTheFirstSwitch) {
    Open3D({"read_page", "read_page", "read_page"});
    EXPECT_EQ(book().cover->progress, BookTemplate::INITIAL_COVER_PROGRESS) << "the book starts closed";
    player->SwitchToPage(0);
    Frames(20);
    EXPECT_EQ(book().cover->progress, 1.0f) << "still shut a third of a second in";
    ASSERT_TRUE(FramesUntil([&] { return book().cover->progress == 0.0f && !book().processing; }, 120));
    EXPECT_EQ(player->GetCurrentPageIndex(), 0);
    // Slot 1 of pagesMaterialsInstance is the left page of the spread and slot 2 the right one,
    // here and in the tests below.
    EXPECT_EQ(book().pagesMaterialsInstance[1], player->project->pages[0]->LeftPage());
    EXPECT_EQ(book().pagesMaterialsInstance[2], player->project->pages[0]->RightPage());
}

TEST_F(BookTest, NextPageTurnsOnePageWithSparklesAndTheTurnSound) {
    Open3D({"read_page", "read_page", "read_page"});
    ShowFirstPage();
    const int sounds = book().flipSoundsPlayed;
    player->NextPage();
    // Mid-turn has to be caught while it lasts: the turning page, the sparkles and the processing
    // flag are checked past 0.3 of the way, before the next wait lets the page land.
    ASSERT_TRUE(FramesUntil([&] { return book().flipping && book().cover->pagesProgress > 0.3f; }, 60));
    EXPECT_TRUE(book().flippingPageRenderer->enabled()) << "the turning page shows mid-turn";
    EXPECT_TRUE(book().flipParticles->settings.emitting) << "sparkles follow the page";
    EXPECT_TRUE(book().processing) << "no navigation while the page turns";
    ASSERT_TRUE(FramesUntil([&] { return !player->loading && !book().processing; }, 120));
    EXPECT_EQ(player->GetCurrentPageIndex(), 1);
    // A landed turn rests at 1, while one that falls back rests at 0. bookProgress must then equal
    // the new page's place in the book.
    EXPECT_EQ(book().cover->pagesProgress, 1.0f);
    EXPECT_FLOAT_EQ(book().cover->bookProgress, book().pagesProgress[1]);
    EXPECT_FALSE(book().flippingPageRenderer->enabled()) << "a resting page hides the turning one";
    EXPECT_EQ(book().flipSoundsPlayed, sounds + 1);
    EXPECT_EQ(book().pagesMaterialsInstance[1], player->project->pages[1]->LeftPage());
}

// Starts from the middle page of three, so that a turn either way has a neighbour to land on: page
// 2 forward, page 0 backward.
TEST_F(BookTest, ATurnEitherWayUncoversTheNewPageItLeavesAndLandsOnTheNewSpread) {
    struct Case {
        const char* name;
        bool forward;
        int to;
    };
    for (const Case c : {Case{"forward", true, 2}, Case{"backward", false, 0}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh player. gtest runs its own SetUp and TearDown around the whole
        // test as well, so both are called twice in a row and have to bear that.
        SetUp();
        Open3D({"read_page", "read_page", "read_page"});
        ShowFirstPage();
        bool done = false;
        player->SwitchToPage(1, [&done] { done = true; });
        ASSERT_TRUE(FramesUntil([&] { return done && !player->loading && !book().processing; }));
        ViziVuzuza::Scene* from = player->project->pages[1];
        ViziVuzuza::Scene* to = player->project->pages[static_cast<size_t>(c.to)];
        if (c.forward) player->NextPage();
        else player->PreviousPage();
        ASSERT_TRUE(FramesUntil([&] { return book().flipping && book().cover->pagesProgress > 0.2f; }, 60));
        EXPECT_EQ(book().cover->flipSide, c.forward ? Cover::FlipSide::right2left : Cover::FlipSide::left2right);
        // Under the turning page lies the new page on the side it leaves; the other side still
        // shows the old page until the turning one lands on it.
        EXPECT_EQ(book().pagesMaterialsInstance[c.forward ? 2 : 1], c.forward ? to->RightPage() : to->LeftPage());
        EXPECT_EQ(book().pagesMaterialsInstance[c.forward ? 1 : 2], c.forward ? from->LeftPage() : from->RightPage());
        ASSERT_TRUE(FramesUntil([&] { return !player->loading && !book().processing; }, 120));
        EXPECT_EQ(player->GetCurrentPageIndex(), c.to);
        EXPECT_EQ(book().pagesMaterialsInstance[1], to->LeftPage());
        EXPECT_EQ(book().pagesMaterialsInstance[2], to->RightPage());
        EXPECT_FLOAT_EQ(book().cover->bookProgress, book().pagesProgress[static_cast<size_t>(c.to)]);
        TearDown();
    }
}

// The finger is still moving when it lifts. The end of the turn and the change of page index come
// after the release.
TEST_F(BookTest, AFingerDraggedAcrossTheSpreadTurnsThePage) {
    Open3D({"read_page", "read_page", "read_page"});
    ShowFirstPage();
    const int sounds = book().flipSoundsPlayed;
    Press(18.0f);
    Move(18.0f, -18.0f, 20, 0);
    EXPECT_TRUE(book().flipping && book().flippingByFinger) << "the finger holds the page";
    EXPECT_GT(book().cover->pagesProgress, 0.9f);
    EXPECT_LT(book().cover->pagesProgress, 1.0f) << "a held page never lands";
    EXPECT_EQ(player->GetCurrentPageIndex(), 0);
    Release(-18.0f);
    ASSERT_TRUE(FramesUntil([&] { return player->GetCurrentPageIndex() == 1 && !book().processing && !player->loading; }, 180));
    EXPECT_EQ(book().cover->pagesProgress, 1.0f);
    EXPECT_EQ(book().flipSoundsPlayed, sounds) << "a release past 0.8 of the way is silent";
    EXPECT_EQ(book().pagesMaterialsInstance[2], player->project->pages[1]->RightPage());
}

// Five units of drag lift the page without carrying it to 0.6, and the 30 still frames, half a
// second, take the speed out of the finger, so neither distance nor a flick completes the turn.
TEST_F(BookTest, APageLetGoSlowlyBeforeTheSixTenthsMarkFallsBack) {
    Open3D({"read_page", "read_page", "read_page"});
    ShowFirstPage();
    Press(18.0f);
    Move(18.0f, 13.0f, 10, 30);
    ASSERT_TRUE(book().flipping) << "the drag started a turn";
    const float held = book().cover->pagesProgress;
    EXPECT_GT(held, 0.0f);
    EXPECT_LT(held, 0.59f);
    Release(13.0f);
    ASSERT_TRUE(FramesUntil([&] { return !book().flipping && !book().processing; }, 120));
    EXPECT_EQ(book().cover->pagesProgress, 0.0f);
    EXPECT_EQ(player->GetCurrentPageIndex(), 0) << "the page stays";
    // During a forward turn slot 2 already shows the target's right page, so falling back has to
    // put the current page's material there again.
    EXPECT_EQ(book().pagesMaterialsInstance[2], player->project->pages[0]->RightPage());
    EXPECT_EQ(book().scenesToUnload.count(player->project->pages[1]), 1u) << "the target's pictures stay for a retry";
    EXPECT_FLOAT_EQ(SceneVolume(), 0.0f) << "the page's sound is back";
}

TEST_F(BookTest, ACoverDragLetGoEarlyFallsOpenAndThePageSoundComesBack) {
    Open3D({"read_page", "read_page", "read_page"});
    ShowFirstPage();
    // A backward drag on the first page lifts the front cover.
    Press(-18.0f);
    Move(-18.0f, -12.5f, 10, 30);
    ASSERT_TRUE(book().coverFlipping);
    EXPECT_GT(book().cover->progress, 0.0f);
    EXPECT_LT(SceneVolume(), 0.0f) << "the page's sound fades as the cover lifts";
    Release(-12.5f);
    ASSERT_TRUE(FramesUntil([&] { return !book().coverFlipping; }, 120));
    EXPECT_EQ(book().cover->progress, 0.0f) << "the cover fell open again";
    EXPECT_FLOAT_EQ(SceneVolume(), 0.0f) << "the page is not left muted";
}

TEST_F(BookTest, TheFirstTurnOfABookShownOpenHasAPageToDraw) {
    Open3D({"read_page", "read_page"});
    // Setting progress by hand opens the book without a switch, so no earlier turn has filled the
    // turning page's materials.
    book().cover->progress = 0.0f;
    ViziVuzuza::Scene* next = player->project->pages[1];
    bool done = false;
    // The two nulls stand for the missing page before this one; both faces of the turning page
    // must get a material all the same.
    book().FlipPage(1, Cover::FlipSide::right2left, nullptr, nullptr, next->LeftPage(), next->RightPage(),
                    [&done] { done = true; });
    EXPECT_NE(book().flippingPageMaterialsInstance[0], nullptr);
    EXPECT_NE(book().flippingPageMaterialsInstance[1], nullptr) << "no page before it: the turning page is plain paper";
    ASSERT_TRUE(FramesUntil([&] { return done; }, 120));
}

// Without SwitchToPage there is no current page whose materials could be put back. The cancel must
// cope with that null and leave slot 1 as it was, which the material set just before it shows.
TEST_F(BookTest, GivingUpAFingerTurnWithNoPageShownKeepsThePages) {
    Open3D({"read_page", "read_page"});
    ASSERT_EQ(player->GetCurrentPage(), nullptr);
    engine::Material* shown = player->project->pages[1]->LeftPage();
    book().SetLeftPage(shown);
    book().CancelFlippingByHand();
    EXPECT_TRUE(book().cancelLoading);
    EXPECT_EQ(book().pagesMaterialsInstance[1], shown);
}

// Taps at the same height, first left and then right of the spine, so that a hit on the button is
// told apart from a touch anywhere on the book turning the page.
TEST_F(BookTest, ATapOnThePrintedPageClicksTheButtonLaidOutThere) {
    // A next-page button printed on the right page: 300 x 200 at (600, 200) of the 1024 x 768
    // spread (y downwards), that is u from 0.586 to 0.879 and v from 0.26 to 0.52.
    const Value quad = T({{"vertices", Value(std::make_shared<Vector3Array>(std::initializer_list<DataVector3>{
                                           {-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}))},
                          {"indices", L({Value(std::make_shared<IntArray>(std::initializer_list<int32_t>{0, 1, 2, 0, 2, 3}))})}});
    const Value button = T({{"id", 100},
                            {"position", V3(600, 200, 0)},
                            {"scale", V3(300, 200, 1)},
                            {"components", T({{"button", T({{"ui_type", "NEXT"}, {"normal", quad}})}})}});
    Open3D({"read_page", "read_page"}, L({button}));
    ShowFirstPage();
    // The spread point (0.73, 0.39) on the right page's collider: world x 11.4 (nearer the spine
    // than a finger turn starts), z 3.5 above the book's centre line.
    const auto at = [&](float x, float z) {
        const engine::Vector3 p = book().rayCamera->WorldToScreenPoint({x, BookTemplate::BOOK_CENTRE.y + 1.0f, z});
        return engine::Vector2(p.x, p.y);
    };
    const float z = BookTemplate::BOOK_CENTRE.z + 3.5f;
    engine::Input::InjectTouch(0, engine::TouchPhase::Began, at(-11.4f, z));
    Frames(1);
    engine::Input::InjectTouch(0, engine::TouchPhase::Ended, at(-11.4f, z));
    Frames(1);
    // Half a second gives a wrongly taken tap time to act before the index is read.
    Frames(30);
    EXPECT_EQ(player->GetCurrentPageIndex(), 0) << "a tap on the left page misses the button";
    engine::Input::InjectTouch(0, engine::TouchPhase::Began, at(11.4f, z));
    Frames(1);
    // Press and release fall in separate frames, so activeButton can be seen between them; the
    // release must clear it.
    EXPECT_NE(book().activeButton, nullptr) << "the press goes to the button under it";
    engine::Input::InjectTouch(0, engine::TouchPhase::Ended, at(11.4f, z));
    Frames(1);
    EXPECT_EQ(book().activeButton, nullptr);
    ASSERT_TRUE(FramesUntil([&] { return player->GetCurrentPageIndex() == 1 && !player->loading; }, 180))
        << "the button's click turned to the next page";
}

}  // namespace
