// The augmented-reality bridge between a (scripted) marker tracker and the player: which page a
// marker names, pages opening and closing as markers come and go, other books' markers, pausing,
// and painting pages that wait for the colours taken from the printed page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/ThreadPool.h"
#include "engine/image/ImageCodec.h"
#include "engine/io/Files.h"
#include "engine/render/Texture2D.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/ScriptedMarkerTracker.h"
#include "foundation/data/BOR.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/AugmentedReality.h"
#include "testing/servers/TempFolder.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace PlayerTest;
using ViziVuzuza::AugmentedReality;
using ViziVuzuza::Scene;
using State = AugmentedReality::RecognitionState;
using Event = engine::ScriptedMarkerTracker::Event;

const char* StateName(State s) {
    // There is no default case, so a compiler can warn when a state is added without a name. The
    // "?" is reached only by a value that matches no case.
    switch (s) {
        case State::TargetFound: return "TargetFound";
        case State::SceneNotFound: return "SceneNotFound";
        case State::RecognitionReady: return "RecognitionReady";
        case State::RecognitionStarted: return "RecognitionStarted";
        case State::RecognitionComplete: return "RecognitionComplete";
        case State::SceneLoaded: return "SceneLoaded";
        case State::SceneUnloaded: return "SceneUnloaded";
        case State::TargetLost: return "TargetLost";
    }
    return "?";
}

// Opens a five-page book with a bridge on top of it. Tests queue marker events in the tracker,
// step frames, and then look at the current page and at the state names gathered in the reports,
// which Take returns and empties.
class AugmentedRealityTest : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Installed before the book is loaded and the bridge is created, so both find the scripted
        // tracker in place.
        engine::MarkerTracker::SetCurrent(&tracker);
        Value paint = SceneRec(40, "scene2d", {{"name", "Paint"}, {"augmented_paint_size", F(1)}});
        const TablePtr book = Book({SceneRec(10, "scene2d", {{"name", "Forest"}}), SceneRec(20, "scene2d", {{"name", "Sea"}}),
                                    SceneRec(30, "scene2d", {{"name", "Free"}, {"ar_free", true}}), paint,
                                    SceneRec(50, "scene2d", {{"name", "Forest3"}})});
        book->Set("augmented", true);
        // The painting page's colouring index, 8 x 4, beside the record.
        engine::Image index(8, 4, engine::TextureFormat::RGBA32);
        index.Fill({3, 0, 0, 255});
        const std::vector<uint8_t> png = engine::ImageCodec::EncodePng(index);
        // The leading 40 is the id of the painting page; that is how the page and its index image
        // belong together.
        temp.Write("book/40-ar-paint.png", std::string(png.begin(), png.end()));
        auto files = std::make_shared<ArrayList>();
        files->Add(Value("40-ar-paint.png"));
        book->Set("files", Value(files));
        const std::vector<uint8_t> bytes = BOR::Encode(Value(book)).value;
        temp.Write("book/out.data", std::string(bytes.begin(), bytes.end()));
        bool opened = false;
        player->Load("ar-book", temp / "book", [&opened] { opened = true; });
        for (int i = 0; i < 600 && !opened; ++i) Frame();
        ASSERT_TRUE(opened);
        bridge = AugmentedReality::Create(player);
        bridge->onRecognitionState = [this](State s) { reports.Add(StateName(s)); };
        Frames(2);
        // Throws away whatever was reported while starting up, so each test sees only the states
        // it causes itself.
        reports.Take();
    }
    void TearDown() override {
        // The tracker is a member of this fixture and dies with it, so the global pointer to it is
        // cleared first.
        engine::MarkerTracker::SetCurrent(nullptr);
        Fixture::TearDown();
    }

    void Frame() {
        engine::Engine::Instance().Step(1.0f / 60.0f);
        engine::ThreadPool::Shared().WaitIdle();
        // Some loading goes through web requests, which the thread pool does not cover, so each
        // frame waits on those too.
        engine::WebRequest::WaitForActivity(1);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Queues the event and then runs one second, enough for the bridge to pick it up and for an
    // ordinary page to open. The default project is the id the book was loaded under; any other id
    // stands for another book.
    void Found(const std::string& name, const std::string& project = "ar-book") {
        Event e;
        e.kind = Event::Kind::Found;
        e.projectId = project;
        e.name = name;
        tracker.Queue(e);
        Frames(60);
    }
    void Lost(const std::string& name, const std::string& project = "ar-book") {
        Event e;
        e.kind = Event::Kind::Lost;
        e.projectId = project;
        e.name = name;
        tracker.Queue(e);
        Frames(60);
    }
    std::string Current() const {
        const Scene* s = player->GetCurrentScene();
        return s && s->data ? HashtableExtensions::GetString(*s->data, "name") : "none";
    }

    engine::ScriptedMarkerTracker tracker;
    AugmentedReality* bridge = nullptr;
    Trace reports;
    pbtest::TempFolder temp{"pb-ar"};
};

// A whole name is tried before anything is cut: "Forest3" is a page of its own and does not become
// "Forest". "Forest-12" loses its hyphen and two digits, but "Forest-123" has one digit too many
// and names no page.
TEST_F(AugmentedRealityTest, AMarkerNamesItsPageWithOrWithoutAHyphenAndOneOrTwoDigits) {
    const struct {
        const char* marker;
        const char* page;  // "" for none
    } cases[] = {
        {"Forest", "Forest"}, {"Forest-3", "Forest"}, {"Forest-12", "Forest"}, {"Forest3", "Forest3"},
        {"Forest-123", ""},   {"Sea-7", "Sea"},       {"S-", ""},               {"Nowhere-1", ""},
    };
    for (const auto& c : cases) {
        const Scene* s = bridge->GetSceneByARName(c.marker);
        EXPECT_EQ(s && s->data ? HashtableExtensions::GetString(*s->data, "name") : "", c.page) << c.marker;
    }
    // The hook's result is looked up in place of the marker name: "Forest" becomes "Forest3",
    // which is the page with id 50.
    bridge->convertSceneName = [](const std::string& n) { return n + "3"; };
    const Scene* converted = bridge->GetSceneByARName("Forest");
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->id, 50) << "with convertSceneName no suffix is cut";
}

TEST_F(AugmentedRealityTest, AFoundMarkerOpensItsPageAndLosingItUnloadsThePage) {
    int found = 0, lost = 0;
    bridge->onTargetFound = [&found] { ++found; };
    bridge->onTargetLost = [&lost] { ++lost; };
    Found("Sea-2");
    EXPECT_EQ(Current(), "Sea");
    EXPECT_EQ(reports.Take(), "TargetFound, SceneLoaded");
    EXPECT_EQ(found, 1);

    // A second marker while one is handled is only remembered.
    Found("Forest");
    EXPECT_EQ(Current(), "Sea");
    EXPECT_EQ(reports.Take(), "");
    EXPECT_EQ(bridge->savedSceneName, "Forest");

    // Losing a marker other than the handled one only forgets the remembered one.
    Lost("Forest");
    EXPECT_EQ(Current(), "Sea");
    EXPECT_TRUE(bridge->savedSceneName.empty());

    // The loss has to name the marker as it was found, "Sea-2", and not the page "Sea" it opened.
    // The remembered name was cleared above, so no other page follows.
    Lost("Sea-2");
    EXPECT_EQ(Current(), "none");
    EXPECT_EQ(reports.Take(), "TargetLost, SceneUnloaded");
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(bridge->IsPaused());
}

TEST_F(AugmentedRealityTest, AnotherBooksMarkerAsksTheHostToOpenThatBook) {
    Found("Cover-1", "other-book");
    EXPECT_TRUE(log.Contains("onProjectLoadCallback is Null")) << "without the hook the bridge says so";
    EXPECT_EQ(Current(), "none");
    // Lost before it is found again, so that the second find starts afresh and is not taken for a
    // marker already being handled.
    Lost("Cover-1", "other-book");

    std::vector<std::string> asked;
    bridge->onProjectLoadCallback = [&asked](const std::string& id, const std::string& name) { asked.push_back(id + "/" + name); };
    Found("Cover-1", "other-book");
    // The host gets the marker's full name, suffix included, because the page can only be looked
    // up in the other book.
    EXPECT_EQ(asked, std::vector<std::string>({"other-book/Cover-1"}));
}

TEST_F(AugmentedRealityTest, AFreePagePausesTheBridgeAndLaterMarkersWaitUntilItUnpauses) {
    Found("Free");
    EXPECT_EQ(Current(), "Free");
    EXPECT_TRUE(bridge->IsPaused());
    EXPECT_EQ(reports.Take(), "TargetFound, SceneLoaded");
    // 70 frames are a little more than the 60 the move takes, so the rig has arrived before its
    // height is checked.
    Frames(70);  // the rig's one-second move to the fixed viewpoint
    EXPECT_NEAR(bridge->trackerBehaviour->position().y, 50, 0.01f);

    Found("Sea");
    EXPECT_EQ(Current(), "Free") << "paused: remembered, not acted on";
    bridge->UnloadScene();
    Frames(60);
    EXPECT_FALSE(bridge->IsPaused());
    // Unloading lifts the pause but does not open the remembered "Sea". That takes a change from
    // paused to unpaused, which the next two calls bring about.
    EXPECT_EQ(Current(), "none");
    EXPECT_NE(reports.Take().find("SceneUnloaded"), std::string::npos);
    bridge->SetIsPaused(true);
    bridge->SetIsPaused(false);  // unpausing replays the remembered marker
    Frames(60);
    EXPECT_EQ(Current(), "Sea");
}

TEST_F(AugmentedRealityTest, APaintingPageOpensOnlyOnceTheTrackerHasTakenItsColours) {
    Found("Paint");
    Frames(30);
    EXPECT_EQ(Current(), "none") << "the page waits for the printed page's colours";
    ASSERT_NE(bridge->GetIndexesTexture(), nullptr);
    EXPECT_EQ(bridge->textureWidth, 8);
    EXPECT_EQ(bridge->textureHeight, 4);
    // Four bytes for each pixel of the 8 by 4 index image, 128 in all. The buffer takes its size
    // from the index, so the two must change together.
    EXPECT_EQ(bridge->PictureBuffer().size(), 8u * 4u * 4u);

    Event colours;
    colours.kind = Event::Kind::Colours;
    colours.picture = 0x11223344;
    colours.table = 0xaabbccff;
    tracker.Queue(colours);
    Frames(60);
    EXPECT_EQ(Current(), "Paint");
    EXPECT_EQ(reports.Take(), "TargetFound, RecognitionComplete, SceneLoaded");
    ASSERT_NE(bridge->GetRegionTexture(), nullptr);
    // Colours are packed with red in the highest byte: 0x11223344 has red 0x11, and 0xaabbccff has
    // green 0xbb. The picture value ends up in the region texture and the table value in the
    // colours texture.
    EXPECT_EQ(bridge->GetRegionTexture()->GetPixel32(0, 0).r, 0x11);
    EXPECT_EQ(bridge->GetColorsTexture()->GetPixel32(5, 5).g, 0xbb);
}

TEST_F(AugmentedRealityTest, AMissingColouringIndexIsReportedOnceAndThePageStaysClosed) {
    // Removed after the book was opened, so the record still lists the image and the failure comes
    // only when the page asks for it.
    engine::Files::Remove(temp / "book/40-ar-paint.png");
    Found("Paint");
    Frames(60);
    EXPECT_EQ(Current(), "none");
    EXPECT_EQ(reports.Take(), "TargetFound, SceneNotFound");
    EXPECT_EQ(log.Count("did not load"), 1) << "said once, not every frame";
}

TEST_F(AugmentedRealityTest, AnUnloadWhileAnotherRunsDoesNotCallItsCompletion) {
    int calls = 0;
    // Set by hand to stand for an unload in progress. The second request is dropped along with its
    // completion, so a caller must not wait for that callback. With the flag cleared and no page
    // open, the completion runs before Unload returns.
    bridge->unloading = true;
    bridge->Unload(true, [&calls] { ++calls; });
    EXPECT_EQ(calls, 0);
    bridge->unloading = false;
    bridge->Unload(true, [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
}

TEST(ScriptedMarkerTracker, EventFilesAreReadOrRefusedNamingTheLine) {
    std::string error;
    auto events = engine::ScriptedMarkerTracker::Parse("found b Page-1 20 30\nwait 5\ncolours ff0000\nlost b Page-1\n",
                                                       "m.txt", error);
    ASSERT_TRUE(events) << error;
    ASSERT_EQ(events->size(), 4u);
    EXPECT_EQ((*events)[0].size.x, 20);
    // Six digits leave out the opacity, which is filled in as ff. The wait line is an event too,
    // which puts the colours at index 2.
    EXPECT_EQ((*events)[2].picture, 0xff0000ffu);
    EXPECT_FALSE(engine::ScriptedMarkerTracker::Parse("found b\n", "m.txt", error));
    // Searching backwards from position 0 tests whether the message starts with the text. Either
    // wording is accepted for a line with too few words.
    EXPECT_EQ(error.rfind("m.txt:1: found takes", 0) == 0 || error.rfind("m.txt:1: expected", 0) == 0, true) << error;
    EXPECT_FALSE(engine::ScriptedMarkerTracker::Parse("\ncolours red\n", "m.txt", error));
    EXPECT_EQ(error.rfind("m.txt:2: colours takes", 0), 0u) << error;
}

}  // namespace
