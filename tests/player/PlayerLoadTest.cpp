/*
 * Runs whole loads through Player::Load, from folders on disk and from a local HTTP server, and
 * checks what the host is told and what the player holds afterwards. A test writes a small package
 * or takes the packed sample, starts the load, and steps frames until a callback has reported.
 * Loading, page turns and closing advance with those frames, so each wait is a bounded loop that
 * ends in a check. The same player is often used for several books in a row, which shows that a
 * finished, failed or interrupted load leaves it ready for the next.
 */
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/ThreadPool.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/io/Paths.h"
#include "engine/net/WebRequest.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/BOR.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/actions/ChangeLocaleAction.h"
#include "player/assets/AssetsManager.h"
#include "tests/player/PlayerTestSupport.h"
#include "testing/servers/TempFolder.h"
#include "testing/servers/TestServer.h"

namespace {

using namespace PlayerTest;
using ViziVuzuza::Player;
using ViziVuzuza::Scene;

// What one Load reported.
struct Outcome {
    bool completed = false;
    // Taken inside the completion callback, because a value read after the wait could have changed
    // in the frames between.
    bool loadedAtCompletion = false;
    // Counted beside the flag so that a second report is noticed. The failures below are counted
    // for the same reason.
    int completions = 0;
    std::optional<Player::Error> error;
    int failures = 0;
    // Either kind of report ends the waiting.
    bool done() const { return completed || error; }
};

// Adds to the common fixture a temporary folder for packages and cache, a way to write packages,
// and the frame stepping that loads need.
class PlayerLoad : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // Points the cache at this test's own folder, so files cached by one test are not found by
        // another.
        engine::Paths::SetTemporaryCachePath(temp / "cache");
    }
    void TearDown() override {
        // The base is taken down first, while the temporary cache path still applies. Only then is
        // the path put back.
        Fixture::TearDown();
        engine::Paths::Reset();
    }

    // A package folder holding only the record (and the files named), as "out.data".
    std::string WriteBook(const std::string& name, const TablePtr& record,
                          const std::vector<std::string>& pictures = {}) {
        auto files = std::make_shared<ArrayList>();
        for (const std::string& picture : pictures) {
            // The content of the pictures does not matter to the tests, so each is a small image
            // of one colour.
            engine::Image image(4, 2, engine::TextureFormat::RGBA32);
            image.Fill({10, 200, 10, 255});
            const std::vector<uint8_t> png = engine::ImageCodec::EncodePng(image);
            temp.Write(name + "/" + picture + ".png", std::string(png.begin(), png.end()));
            // The list names files with their extension, while scenes and materials refer to a
            // picture by its key without it: "one-left" in a scene is "one-left.png" here.
            files->Add(picture + ".png");
        }
        // Changes the caller's record, and has to come before the encoding below so that the
        // written package contains the list.
        record->Set("files", Value(files));
        const std::vector<uint8_t> bytes = BOR::Encode(Value(record)).value;
        temp.Write(name + "/out.data", std::string(bytes.begin(), bytes.end()));
        return temp / name;
    }

    // The sample book of the sources as the build packed it, with its drawn pictures.
    std::string BuildSample() { return std::string(PB_BINARY_DIR) + "/samples/garden-walk"; }

    // Starts a load and steps frames until it completed or failed.
    Outcome LoadAndWait(const std::string& where, const TablePtr& hostState = nullptr) {
        // Both callbacks write into this local by reference. The loop below gives up after 3000
        // frames, and then neither completed nor error is set, which the callers' checks report as
        // a failure.
        Outcome outcome;
        player->Load(
            "host-id", where,
            [this, &outcome] {
                outcome.completed = true;
                // An open book that is still busy does not count: at completion the host must be
                // able to use the player straight away.
                outcome.loadedAtCompletion = player->Loaded() && !player->busy;
                outcome.completions++;
            },
            [&outcome](Player::Error e) {
                outcome.error = e;
                outcome.failures++;
            },
            hostState);
        for (int i = 0; i < 3000 && !outcome.done(); ++i) Frame();
        // A few more frames: nothing may report twice.
        for (int i = 0; i < 3; ++i) Frame();
        return outcome;
    }

    // One frame for tests that depend on background work. The step moves engine time by a sixtieth
    // of a second, but worker threads and the network run in real time. So the pool is drained and
    // web requests get a short wait before the next frame looks for their results.
    void Frame() {
        engine::Engine::Instance().Step(1.0f / 60.0f);
        engine::ThreadPool::Shared().WaitIdle();
        engine::WebRequest::WaitForActivity(2);
    }

    std::string CurrentName() const {
        // Reads the name from the scene's record, since the entity's name has the type appended. A
        // missing scene or record gives "(none)", which no test uses as a page name.
        Scene* s = player->GetCurrentScene();
        return s && s->data ? HashtableExtensions::GetString(*s->data, "name") : "(none)";
    }

    // A member of the fixture, so each test has a folder of its own and it still exists while
    // TearDown runs.
    pbtest::TempFolder temp{"pb-player-load"};
};

// --- Opening a package ---

TEST_F(PlayerLoad, TheSampleBookOpensFromAFolderAndOverHttpAtItsCover) {
    // The same package is opened twice with the same player, first from its folder and then over
    // HTTP, and both rounds must give the same result.
    const std::string package = BuildSample();
    pbtest::TestServer server([&] {
        pbtest::TestServer::Options options;
        options.root = package;
        return options;
    }());
    ASSERT_TRUE(server.Start());

    // The second round starts after the Unload of the first, so it also shows that a closed book
    // leaves nothing in the way.
    for (const std::string& where : {package, server.Url("/")}) {
        SCOPED_TRACE(where);
        Outcome outcome = LoadAndWait(where);
        ASSERT_TRUE(outcome.completed);
        EXPECT_EQ(outcome.completions, 1);
        EXPECT_TRUE(outcome.loadedAtCompletion) << "the host sees an open book in its completion";
        EXPECT_FALSE(player->loading);
        ASSERT_TRUE(player->project);
        EXPECT_EQ(player->projectId, "host-id");
        EXPECT_EQ(CurrentName(), "Cover") << "no stored page: the main menu";
        EXPECT_TRUE(player->project->mainMenuScene->entity()->activeInHierarchy());
        ASSERT_TRUE(player->project->hudScene);
        EXPECT_TRUE(player->project->hudScene->entity()->activeInHierarchy()) << "the overlay runs beside the page";
        EXPECT_FALSE(player->project->scenes[1]->entity()->activeInHierarchy()) << "other pages stay hidden";
        EXPECT_EQ(HashtableExtensions::GetString(*player->state, "uuid"), "sample-garden-walk");
        EXPECT_EQ(HashtableExtensions::GetInt(*player->state, "current-page-index", -1), 0)
            << "the cover is the first of the pages";
        ViziVuzuza::AssetsManager& assets = *player->assetsManager;
        // One picture belongs to what the cover shows and the other is the title in the current
        // language. Both must be loaded by the time the load completes.
        for (const char* key : {"art/garden_day", "art/title"}) {
            auto resource = assets.GetResource(key);
            ASSERT_TRUE(resource) << key;
            EXPECT_TRUE(resource->loaded && resource->asset) << key << ": the shown scenes' pictures are there";
        }
        // The resource is known, or the call would return nothing, but its content has not been
        // loaded.
        EXPECT_FALSE(assets.GetResource("art/garden_pond")->loaded) << "a page not shown loads nothing";
        EXPECT_FALSE(assets.GetResource("art/title_de")->loaded) << "the title in the book's other language";

        bool closed = false;
        // One frame is enough for closing here because no page turn or load is running. The tests
        // about closing during a switch have to wait longer.
        player->Unload([&] { closed = true; });
        Frame();
        EXPECT_TRUE(closed);
        EXPECT_FALSE(player->project);
        EXPECT_TRUE(player->assetsManager->resources.empty()) << "every book asset went with the book";
    }
    // The round from the folder does not touch the server, so a single request for the record is
    // expected over both rounds.
    EXPECT_EQ(server.CountRequests("/out.datalzf"), 1);
}

// The supported versions are the numbers 0 to 2, and a missing key reads as 0.
TEST_F(PlayerLoad, ConverterVersionsOtherThanZeroOneAndTwoAreRefused) {
    struct Case {
        const char* name;
        std::optional<Value> version;  // none: the key is missing
        bool opens;
    };
    // Both neighbours of the range, -1 and 3, are tried, and the text "2" shows that the type
    // counts as well as the value.
    const Case cases[] = {
        {"missing", std::nullopt, true}, {"0", Value(0), true},  {"1", Value(1), true},
        {"2", Value(2), true},           {"3", Value(3), false}, {"-1", Value(-1), false},
        {"text", Value("2"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TablePtr record = Book({SceneRec(10, "scene2d", {{"name", "One"}})});
        // The key is set only when the case has a version, so "missing" leaves the record without
        // it rather than with an empty value.
        if (c.version) record->Set("converter_version", *c.version);
        // Created anew for each case, so that the message of one refusal cannot satisfy the check
        // of another.
        engine::LogCapture capture;
        Outcome outcome = LoadAndWait(WriteBook(std::string("v-") + c.name, record));
        if (c.opens) {
            EXPECT_TRUE(outcome.completed);
            EXPECT_FALSE(outcome.error);
        } else {
            EXPECT_FALSE(outcome.completed);
            EXPECT_EQ(outcome.error, Player::Error::UnsupportedVersion);
            EXPECT_EQ(outcome.failures, 1);
            EXPECT_TRUE(capture.Contains("Unsupported converter version"));
            EXPECT_FALSE(player->project);
            EXPECT_FALSE(player->busy) << "a refused book leaves the player ready for the next";
        }
        // Runs after refused books too, when no project is open, so that every case starts from
        // the same state.
        player->Unload();
        Frame();
    }
}

TEST_F(PlayerLoad, PackagesWithoutAReadableRecordOrWithoutPagesFail) {
    // Three folders fail for different reasons: a plain record that does not decode, a compressed
    // one that does not unpack, and a folder with no record at all.
    temp.Write("corrupt/out.data", "\x07not a record");
    temp.Write("corrupt-lzf/out.datalzf", "\xff\xff\xff garbage");
    temp.Write("empty/readme.txt", "no record here");
    // This package reads without trouble, but its only scene is the overlay. It therefore fails as
    // an invalid project and not as a failed load.
    const std::string noPages =
        WriteBook("no-pages", Book({SceneRec(50, "hud", {{"name", "Overlay"}})}));
    pbtest::TestServer nothing(pbtest::TestServer::Options{});  // answers 404 to everything
    ASSERT_TRUE(nothing.Start());

    struct Case {
        std::string where;
        Player::Error error;
    };
    // Whatever keeps the record from being read gives FailedToLoad, be it a missing folder,
    // damaged bytes or a server without the file.
    const Case cases[] = {
        {temp / "empty", Player::Error::FailedToLoad},
        {temp / "does-not-exist", Player::Error::FailedToLoad},
        {temp / "corrupt", Player::Error::FailedToLoad},
        {temp / "corrupt-lzf", Player::Error::FailedToLoad},
        {nothing.Url("/book"), Player::Error::FailedToLoad},
        {noPages, Player::Error::InvalidProject},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        engine::LogCapture quiet;
        Outcome outcome = LoadAndWait(c.where);
        EXPECT_FALSE(outcome.completed);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.failures, 1);
        EXPECT_FALSE(player->project);
        EXPECT_FALSE(player->busy);
        EXPECT_FALSE(player->Loaded());
    }
    // After every failure a good book still opens.
    EXPECT_TRUE(LoadAndWait(WriteBook("good", Book({SceneRec(10, "scene2d")}))).completed);
}

// A second Load is tried at two moments, before the first has run a single frame and after its
// book is open. Both times the first must go on under its own id.
TEST_F(PlayerLoad, ASecondLoadWhileOneRunsOrABookIsOpenFailsAndLeavesTheFirst) {
    const std::string first = WriteBook("first", Book({SceneRec(10, "scene2d", {{"name", "One"}})}));
    std::optional<Player::Error> whileLoading, whileOpen;
    player->Load("a", first);
    player->Load("b", first, nullptr, [&](Player::Error e) { whileLoading = e; });
    // No frame has been stepped since the call, so the refusal must be reported before Load
    // returns.
    EXPECT_EQ(whileLoading, Player::Error::FailedToLoad);
    EXPECT_EQ(player->projectId, "a");
    // Loaded alone is not enough, since it can be true while the first page is still being brought
    // in. The loop also waits for loading to end.
    for (int i = 0; i < 600 && !(player->Loaded() && !player->loading); ++i) Frame();
    ASSERT_TRUE(player->Loaded());
    player->Load("c", first, nullptr, [&](Player::Error e) { whileOpen = e; });
    EXPECT_EQ(whileOpen, Player::Error::FailedToLoad);
    EXPECT_EQ(player->projectId, "a");
    EXPECT_EQ(CurrentName(), "One");
}

// --- The first page ---

TEST_F(PlayerLoad, TheFirstPageComesFromTheHostsNameThenTheStoredIndexThenTheMainMenuThenPageZero) {
    // Pages in order are 10, 20, 30 and 40, while the overlay 50 is no page. Index 2 therefore
    // means scene 30, which is called "Two".
    auto withMenu = [] {
        return Book({SceneRec(10, "mainmenu", {{"name", "Cover"}}), SceneRec(20, "scene2d", {{"name", "One"}}),
                     SceneRec(30, "scene2d", {{"name", "Two"}}), SceneRec(40, "scene2d", {{"name", "Three"}}),
                     SceneRec(50, "hud", {{"name", "Overlay"}})});
    };
    auto withoutMenu = [] {
        return Book({SceneRec(20, "scene2d", {{"name", "One"}}), SceneRec(30, "scene2d", {{"name", "Two"}})});
    };
    // Builds the integer array type in which the player keeps the page ids in its state table.
    auto pages = [](std::initializer_list<int32_t> ids) { return Value(std::make_shared<IntArray>(ids)); };
    struct Case {
        const char* name;
        bool menu;
        Value state;  // null: no state table
        const char* opens;
        // Ids joined by spaces, compared as text with the list that the player ends up with.
        const char* pageIds;  // the page list after the load
    };
    // A given name decides before the index, even when it comes from another book's table, whose
    // index is ignored. A name that fits no page leads to the main menu and not to the stored
    // index. An index of 3.7 is cut to 3 and opens "Three". With the stored set 10, 30, 40, index
    // 1 is scene 30, so "Two" opens. That set is used only together with an index, and a set that
    // names no known scene gives way to the full list.
    const Case cases[] = {
        {"no state", true, Value(), "Cover", "10 20 30 40"},
        {"no state, no main menu", false, Value(), "One", "20 30"},
        {"stored index", true, T({{"uuid", "book-1"}, {"current-page-index", 2}}), "Two", "10 20 30 40"},
        {"stored index of another book", true, T({{"uuid", "other"}, {"current-page-index", 2}}), "Cover",
         "10 20 30 40"},
        {"fractional index", true, T({{"uuid", "book-1"}, {"current-page-index", F(3.7f)}}), "Three",
         "10 20 30 40"},
        {"index that is no number", true, T({{"uuid", "book-1"}, {"current-page-index", "2"}}), "Cover",
         "10 20 30 40"},
        {"name over index", true, T({{"uuid", "book-1"}, {"current-page-index", 1}, {"current-page-name", "Three"}}),
         "Three", "10 20 30 40"},
        {"name from another book's table", true, T({{"uuid", "other"}, {"current-page-name", "Two"}}), "Two",
         "10 20 30 40"},
        {"name of no page", true, T({{"uuid", "book-1"}, {"current-page-index", 2}, {"current-page-name", "Nope"}}),
         "Cover", "10 20 30 40"},
        {"name of no page, no main menu", false, T({{"uuid", "book-1"}, {"current-page-name", "Nope"}}), "One",
         "20 30"},
        {"empty name", true, T({{"uuid", "book-1"}, {"current-page-index", 1}, {"current-page-name", ""}}), "One",
         "10 20 30 40"},
        {"stored page set with index", true,
         T({{"uuid", "book-1"}, {"pages", pages({10, 30, 40})}, {"current-page-index", 1}}), "Two", "10 30 40"},
        {"stored page set without index", true, T({{"uuid", "book-1"}, {"pages", pages({10, 30})}}), "Cover",
         "10 20 30 40"},
        // A book that lost pages since the index was stored: the load still ends on a page.
        {"index past the pages", true, T({{"uuid", "book-1"}, {"current-page-index", 9}}), "Cover", "10 20 30 40"},
        {"index past the pages, no main menu", false, T({{"uuid", "book-1"}, {"current-page-index", 2}}), "One",
         "20 30"},
        {"stored page set naming no scene", true,
         T({{"uuid", "book-1"}, {"pages", pages({77})}, {"current-page-index", 1}}), "One", "10 20 30 40"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TablePtr host = c.state.AsTable();
        // Read before the load, so that nothing the load writes into the table can influence which
        // outcome is expected.
        const std::string uuidBefore = host ? HashtableExtensions::GetString(*host, "uuid") : "";
        engine::LogCapture quiet;
        // The counter gives each case a folder of its own, so no case reads the package of an
        // earlier one.
        Outcome outcome = LoadAndWait(WriteBook("first-" + std::to_string(n++), c.menu ? withMenu() : withoutMenu()), host);
        ASSERT_TRUE(outcome.completed);
        EXPECT_EQ(CurrentName(), c.opens);
        std::string ids;
        for (Scene* page : player->project->pages) ids += (ids.empty() ? "" : " ") + std::to_string(page->id);
        EXPECT_EQ(ids, c.pageIds);
        const bool adopted = host && uuidBefore == "book-1";
        // With no host table the right side is false, so the check then also demands that the
        // player has made a table of its own.
        EXPECT_EQ(player->state == host, adopted) << "only the book's own table is adopted";
        if (host && !adopted) {
            // Entering a page writes this entry into the player's state, so its absence shows that
            // the opening page was not recorded in the foreign table.
            EXPECT_FALSE(host->Get("read-pages")) << "another book's table is left alone";
        }
        player->Unload();
        Frame();
    }
}

// --- Scene assets ---

TEST_F(PlayerLoad, PageImagesOfABookPageArriveWithTheirPageAndGoWithIt) {
    // Both scenes name page images, but only the scene3d one uses them. The scene2d record has a
    // left_page to show that it is ignored there.
    TablePtr record = Book({SceneRec(20, "scene3d", {{"name", "One"}, {"left_page", "one-left"}, {"right_page", "one-right"}}),
                            SceneRec(30, "scene2d", {{"name", "Two"}, {"left_page", "two-left"}})});
    const std::string package = WriteBook("pages", record, {"one-left", "one-right", "two-left"});
    ASSERT_TRUE(LoadAndWait(package).completed);
    ViziVuzuza::AssetsManager& assets = *player->assetsManager;
    // Counts are kept per scene and key: the first argument is the id of the scene on whose behalf
    // the picture is held.
    EXPECT_EQ(assets.ScopeCount(20, "one-left"), 1);
    EXPECT_EQ(assets.ScopeCount(20, "one-right"), 1);
    EXPECT_EQ(assets.ScopeCount(30, "two-left"), 0) << "a flat page shows no page images";
    auto resource = assets.GetResource("one-left");
    ASSERT_TRUE(resource);
    EXPECT_EQ(resource->tag, "page");
    EXPECT_TRUE(resource->loaded) << "the opened page's images are loaded";

    bool switched = false;
    // The argument is a position in the page list, so 1 is the scene with id 30.
    player->SwitchToPage(1, [&] { switched = true; });
    for (int i = 0; i < 600 && !switched; ++i) Frame();
    ASSERT_TRUE(switched);
    // The old page's images are checked a few frames after the completion, since they are released
    // once the next page shows.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(CurrentName(), "Two");
    EXPECT_FALSE(assets.GetResource("one-left")->loaded) << "the page's images go once the next page shows";
    EXPECT_EQ(HashtableExtensions::GetInt(*player->state, "current-page-index", -1), 1);
}

// A square of the picture `key`, as a book's node records a picture.
Value PictureNode(int id, const char* key) {
    // Four corners make a square of side 2, and the triangles 0 1 2 and 0 2 3 share its diagonal.
    // There is one list of indices and one material, so the whole square is drawn with the one
    // picture.
    Value quad = T({{"vertices", L({V3(-1, -1, 0), V3(1, -1, 0), V3(1, 1, 0), V3(-1, 1, 0)})},
                    {"indices", L({L({0, 1, 2, 0, 2, 3})})},
                    {"materials", L({T({{"key", key}})})}});
    return T({{"id", id}, {"components", T({{"mesh", quad}})}});
}

// A reset brings the page's pictures in again. If it did so without giving up the earlier hold,
// the reference count would grow each time and the picture could not be released later.
TEST_F(PlayerLoad, ResettingAPageKeepsItsPicturesCountedOnceAndLoaded) {
    TablePtr record = Book({SceneRec(20, "scene3d", {{"name", "One"}, {"left_page", "one-left"}})});
    const std::string package = WriteBook("reset", record, {"one-left"});
    ASSERT_TRUE(LoadAndWait(package).completed);
    auto resource = player->assetsManager->GetResource("one-left");
    ASSERT_TRUE(resource);
    // The count after a normal load is the measure, whatever its value is.
    const int32_t before = resource->referenceCount;
    // Two rounds, because a count that drifts by one per reset is then seen in the second round as
    // well as in the first.
    for (int reset = 0; reset < 2; ++reset) {
        player->ReloadProject();
        // Loading must be set as soon as the call returns, or the loop below would end before the
        // reset had begun.
        ASSERT_TRUE(player->loading);
        for (int i = 0; i < 600 && player->loading; ++i) Frame();
        ASSERT_FALSE(player->loading);
        EXPECT_EQ(resource->referenceCount, before) << "after reset " << reset;
        EXPECT_TRUE(resource->loaded);
    }
    EXPECT_EQ(CurrentName(), "One");
}

TEST_F(PlayerLoad, APopupsOwnPicturesArriveWhenItIsShownAndGoWhenItCloses) {
    // "shared" is used by the page and by the popup, "apple" by the popup alone. Closing the popup
    // must release the second and keep the first.
    TablePtr record = Book({SceneRec(20, "scene2d", {{"name", "One"}, {"nodes", L({PictureNode(21, "shared")})}}),
                            SceneRec(60, "popup", {{"popup", "custom"},
                                                   {"nodes", L({PictureNode(61, "shared"), PictureNode(62, "apple")})}})});
    const std::string package = WriteBook("popup-pictures", record, {"shared", "apple"});
    ASSERT_TRUE(LoadAndWait(package).completed);
    ViziVuzuza::AssetsManager& assets = *player->assetsManager;
    // Gives false both for a key that is unknown and for one that is known but not loaded.
    auto loaded = [&](const char* key) {
        auto r = assets.GetResource(key);
        return r && r->loaded;
    };
    EXPECT_TRUE(loaded("shared"));
    EXPECT_FALSE(loaded("apple")) << "nothing of the popup before it shows";
    Scene* popup = player->project->scenes[1];
    player->ShowPopup(popup);
    // The popup is expected to count as the current one only when its pictures are there, so the
    // check for "apple" follows without further frames.
    for (int i = 0; i < 600 && player->GetCurrentPopup() != popup; ++i) Frame();
    ASSERT_EQ(player->GetCurrentPopup(), popup);
    EXPECT_TRUE(loaded("apple")) << "a picture only the popup shows";
    player->HidePopup();
    // Closing takes several frames. The extra ones after it leave time for the popup's pictures to
    // be released.
    for (int i = 0; i < 600 && player->loading; ++i) Frame();
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_FALSE(loaded("apple")) << "released with the popup";
    EXPECT_TRUE(loaded("shared")) << "the page keeps what it shares with the popup";
}

// A page request made while another language is pending closes the book and opens it again in that
// language, ending on the requested page.
TEST_F(PlayerLoad, APendingBookLanguageReopensTheBookInItAtThePageAskedFor) {
    TablePtr record = Book({SceneRec(20, "scene2d", {{"name", "One"}}), SceneRec(30, "scene2d", {{"name", "Two"}}),
                            SceneRec(40, "scene2d", {{"name", "Three"}})});
    // The record's own language becomes the player's when the host has chosen none, as the check
    // after the load shows.
    record->Set("locale", Value("en"));
    const std::string package = WriteBook("languages", record);
    ASSERT_TRUE(LoadAndWait(package).completed);
    EXPECT_EQ(player->locale, "en");
    // Keeps the pointer, to check later that the reopened book goes on with this very table.
    const TablePtr state = player->state;
    // What a language button of the book leaves pending.
    ViziVuzuza::Actions::ChangeLocaleAction::Locale = "de";
    bool done = false;
    player->SwitchToPage(2, [&] { done = true; });
    // The player is busy as soon as the call returns, because the request has turned into a reload
    // of the whole book.
    EXPECT_TRUE(player->busy);
    // A page request during the reload's fade is refused and leaves the reload alone.
    for (int i = 0; i < 10; ++i) Frame();
    // If this request were accepted, the book would end on "Two" instead of "Three", or the first
    // callback would not be called.
    player->SwitchToPage(1, nullptr);
    for (int i = 0; i < 3000 && !done; ++i) Frame();
    ASSERT_TRUE(done);
    EXPECT_FALSE(player->busy);
    EXPECT_FALSE(player->loading);
    EXPECT_EQ(player->locale, "de");
    EXPECT_EQ(CurrentName(), "Three");
    EXPECT_EQ(player->projectId, "host-id");
    EXPECT_EQ(player->state, state) << "the reader's state table goes on";
    // The pending language is static and would otherwise last beyond this test.
    ViziVuzuza::Actions::ChangeLocaleAction::Locale.reset();
}

}  // namespace

// --- Closing while a switch runs ---

namespace {

// Steps frames until pred holds; false when it never did.
template <class Step>
bool StepUntil(Step frame, const std::function<bool()>& pred, int maxFrames = 3000) {
    // The condition is tested before each frame, so one that holds already costs no step. It is
    // evaluated once more at the end, so one that comes true in the last frame still counts. It
    // should therefore have no side effects. The step is passed in because Frame is a member of
    // the fixture.
    for (int i = 0; i < maxFrames && !pred(); ++i) frame();
    return pred();
}

}  // namespace

// Unload is called while the turn still waits for its pictures. It must hold back until the turn
// has ended and only then close the book.
TEST_F(PlayerLoad, ClosingDuringAPageTurnLetsTheTurnFinishAndTheNextBookOpens) {
    TablePtr record = Book({SceneRec(20, "scene3d", {{"name", "One"}, {"left_page", "one-left"}}),
                            SceneRec(30, "scene3d", {{"name", "Two"}, {"left_page", "two-left"}})});
    const std::string package = WriteBook("turning", record, {"one-left", "two-left"});
    ASSERT_TRUE(LoadAndWait(package).completed);

    bool switched = false, closed = false;
    player->SwitchToPage(1, [&] { switched = true; });
    // Makes sure that a turn is really under way. Without it, Unload would only meet an idle book
    // and the test would show nothing.
    ASSERT_TRUE(player->loading) << "the turn waits for the next page's pictures";
    player->Unload([&] { closed = true; });
    ASSERT_TRUE(StepUntil([this] { Frame(); }, [&] { return closed; }));
    EXPECT_TRUE(switched) << "the turn ran to its end before the book closed";
    EXPECT_FALSE(player->loading);
    EXPECT_FALSE(player->busy);
    EXPECT_FALSE(player->project);

    // Opens the same package again, which would fail if the interrupted turn had left the player
    // busy.
    const Outcome next = LoadAndWait(package);
    EXPECT_TRUE(next.completed) << "the next book opens";
    EXPECT_EQ(next.completions, 1);
}

// Closing is tried at two moments of a slow load over HTTP: before any frame has run, and when the
// record is in but the first page's picture is not.
TEST_F(PlayerLoad, ClosingWhileTheFirstPicturesDownloadEndsTheLoadAndTheNextBookOpens) {
    TablePtr record = Book({SceneRec(20, "scene3d", {{"name", "One"}, {"left_page", "late"}}),
                            SceneRec(30, "scene2d", {{"name", "Two"}})});
    const std::string package = WriteBook("late-picture", record, {"late"});
    pbtest::TestServer server([&] {
        pbtest::TestServer::Options options;
        options.root = package;
        return options;
    }());
    ASSERT_TRUE(server.Start());
    // The delay makes the picture late enough for the unload to fall into the wait.
    server.SetDelay(std::chrono::milliseconds(300));
    struct Case {
        const char* name;
        bool waitForFirstPage;  // else the unload comes as soon as Load returns
    };
    const Case cases[] = {{"as soon as Load returns", false}, {"while the first page waits for its picture", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with an empty request log and a fresh fault, because the check below
        // expects exactly one request for the picture in that case.
        server.ClearFaults();
        server.ClearRequests();
        server.SetFault(pbtest::TestServer::Fault::Delay, "/late.png", 1);
        Outcome first;
        player->Load("host-id", server.Url("/"), [&] { first.completed = true; first.completions++; },
                     [&](Player::Error e) { first.error = e; first.failures++; });
        if (c.waitForFirstPage) {
            // Loaded and loading together mark the wanted moment: the book is built, and its first
            // page is still on its way.
            ASSERT_TRUE(StepUntil([this] { Frame(); }, [&] { return player->Loaded() && player->loading; }))
                << "the record is in and the first page waits for its picture";
            // The request goes out once the switch has covered the screen; on a loaded machine the
            // server may not have it at once.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // The limit is in real time and not in frames, because the request has to reach a
            // server that does not follow the engine's clock.
            while (server.CountRequests("/late.png") == 0 && std::chrono::steady_clock::now() < deadline) {
                Frame();
                engine::WebRequest::WaitAndPump(5);
            }
            EXPECT_EQ(server.CountRequests("/late.png"), 1);
        }
        bool closed = false;
        player->Unload([&] { closed = true; });
        ASSERT_TRUE(StepUntil([this] { Frame(); }, [&] { return closed; }));
        // Whether the interrupted load ends as completed or failed is left open. It must report
        // exactly once.
        EXPECT_EQ(first.completions + first.failures, 1) << "the load reported once";
        EXPECT_FALSE(player->loading);
        EXPECT_FALSE(player->busy);
        EXPECT_FALSE(player->project);

        // Loads the same package from the same server, so a request left over from the closed book
        // would be in its way.
        const Outcome next = LoadAndWait(server.Url("/"));
        EXPECT_TRUE(next.completed) << "the next book opens";
        EXPECT_EQ(next.completions, 1);
        player->Unload();
        Frame();
    }
}

// --- Why a book did not open ---

TEST_F(PlayerLoad, AFailedOpenSaysWhyInWordsAndKeepsTheErrorCode) {
    // A folder with a book source but no packed record, which must bring a hint to build it rather
    // than a bare "not found".
    temp.Write("source/book.json", "{}");
    TablePtr version3 = Book({SceneRec(10, "scene2d")});
    version3->Set("converter_version", 3);
    // The scene list exists but is empty, which differs from a book whose scenes could not be
    // read.
    TablePtr noScenes = T({{"uuid", "book-1"}, {"scenes", L({})}}).AsTable();
    pbtest::TestServer nothing(pbtest::TestServer::Options{});
    ASSERT_TRUE(nothing.Start());
    pbtest::TestServer closed(pbtest::TestServer::Options{});
    ASSERT_TRUE(closed.Start());
    // Starting a server and stopping it again gives a port on which nothing listens, so the
    // connection is refused. The URL is taken first, while the server still runs.
    const std::string refused = closed.Url("/book");
    closed.Stop();
    struct Case {
        std::string where;
        Player::Error error;
        std::string reason;
    };
    // Each reason names the place that failed. For the 404 it is out.data, the last of the two
    // record names to be tried. The https case addresses a server that speaks plain HTTP, so the
    // secure connection cannot be set up.
    const Case cases[] = {
        {temp / "missing", Player::Error::FailedToLoad, "there is no folder " + temp / "missing"},
        {temp / "source", Player::Error::FailedToLoad,
         "no out.datalzf or out.data in " + temp / "source" + ": this looks like a book source, run bookpack build"},
        {refused, Player::Error::FailedToLoad, "connection refused by " + refused},
        {nothing.Url("/book"), Player::Error::FailedToLoad, "HTTP 404 for " + nothing.Url("/book/out.data")},
        {"https://127.0.0.1:" + std::to_string(nothing.port()) + "/book", Player::Error::FailedToLoad,
         "secure connection to https://127.0.0.1:"},
        {WriteBook("no-scenes", noScenes), Player::Error::InvalidProject, "the book has no scenes"},
        {WriteBook("version-3", version3), Player::Error::UnsupportedVersion,
         "converter version 3; this player reads 0 to 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        engine::LogCapture log;
        const Outcome outcome = LoadAndWait(c.where);
        EXPECT_EQ(outcome.error, c.error);
        EXPECT_EQ(outcome.failures, 1);
        // Only the beginning is compared, so a case may leave out the part of the message that
        // depends on the system. The whole text is printed when it does not match.
        EXPECT_EQ(player->lastError.substr(0, c.reason.size()), c.reason) << player->lastError;
        EXPECT_TRUE(log.Contains("Cannot open the book at " + c.where + ": " + c.reason));
        EXPECT_FALSE(player->busy);
    }
    // A second Load refused while a good book opens says why, and the opened book clears it.
    player->Load("good", WriteBook("good", Book({SceneRec(10, "scene2d")})));
    // The folder does not exist, yet the reason given is the book already opening. The player thus
    // turns the call down before it looks at the path.
    player->Load("second", temp / "missing");
    EXPECT_EQ(player->lastError, "a book is open or opening already; close it first");
    // The reason set by the refused call must vanish once the first book is open, or the host
    // would read an error beside a working book.
    for (int i = 0; i < 300 && !player->Loaded(); ++i) Frame();
    ASSERT_TRUE(player->Loaded());
    EXPECT_EQ(player->lastError, "") << "an open book leaves no reason behind";
}

// An exception thrown in the middle of building must become an ordinary failure: one report, a
// reason in words, and no half-built objects.
TEST_F(PlayerLoad, AnAllocationFailureWhileTheBookIsBuiltEndsTheLoadOnceAndTheNextOneOpens) {
    TablePtr record = Book({SceneRec(20, "scene3d", {{"name", "One"}, {"left_page", "pic"}})});
    const std::string package = WriteBook("fails-in-build", record, {"pic"});
    Outcome outcome;
    // Load only starts the work here. No frame runs before the hook below has been replaced, so
    // the exception strikes while the tree is being built.
    player->Load("host-id", package, [&] { outcome.completed = true; outcome.completions++; },
                 [&](Player::Error e) { outcome.error = e; outcome.failures++; });
    // Memory runs out the first time the tree asks the asset manager for anything.
    player->assetsManager->hooks.scopeOf = [](const engine::Object*) -> int32_t { throw std::bad_alloc(); };
    engine::LogCapture log;
    for (int i = 0; i < 300 && !outcome.done(); ++i) Frame();
    // Keeps stepping after the report, so that a second one would be counted.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(outcome.completed);
    EXPECT_EQ(outcome.failures, 1);
    EXPECT_EQ(outcome.error, Player::Error::FailedToLoad);
    EXPECT_EQ(player->lastError, "out of memory while building the book from its record");
    EXPECT_FALSE(player->busy);
    EXPECT_FALSE(player->project);
    // The objects built before the exception hang under the player's entity, so a count of 0 shows
    // that they were removed as well.
    EXPECT_EQ(player->entity()->transform().childCount(), 0) << "the half-built tree went";

    // The test does not put the hook back itself, so opening the same package also shows that the
    // next load is not caught by it.
    EXPECT_TRUE(LoadAndWait(package).completed) << "the next load opens";
}
