// The library mode as a family uses it, against the development book server on loopback: the
// store lists the server's books, a tap downloads one with its progress along the tile, the next
// tap opens it in the player, and the back key brings the shelf back.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "apps/picture-book/AppOptions.h"
#include "apps/picture-book/AppScript.h"
#include "apps/picture-book/LibraryApp.h"
#include "apps/picture-book/PictureBookApp.h"
#include "engine/core/Entity.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/platform/ZipArchive.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/prefs/Prefs.h"
#include "player/Player.h"
#include "player/Scene.h"
#include "store/Preferences.h"
#include "store/StoreSettings.h"
#include "store/shell/ui/Book.h"
#include "store/shell/ui/Present.h"
#include "store/structure/Book.h"
#include "testing/servers/TempFolder.h"
#include "tests/apps/picture-book/UserFolders.h"
#include "tools/bookpack/BookPack.h"
#include "tools/bookserver/BookServer.h"

namespace {

namespace fs = std::filesystem;
using app::AppOptions;
using app::LibraryApp;
using app::PictureBookApp;

// A one-page book whose page is a plain picture of one colour.
void WriteBook(pbtest::TempFolder& temp, const std::string& key, const std::string& title, engine::Rgba8 colour) {
    // An 8 x 8 picture is enough because the page stretches it over one quad, and a single colour
    // looks the same at any scale.
    engine::Image picture(8, 8, engine::TextureFormat::RGBA32);
    picture.Fill(colour);
    const std::vector<uint8_t> png = engine::ImageCodec::EncodePng(picture);
    temp.Write(key + "/picture.png", std::string(png.begin(), png.end()));
    // The key serves as both the folder name and the book's uuid, and the tests later look the
    // book up by it. The page is one quad, 52 units wide and 30 high, centred on the origin. The
    // indices cut it into the triangles 0-1-2 and 0-2-3, and the uv corners spread the whole
    // picture over it. The material's key is the picture's file name without its extension. Key
    // and title go into the JSON unescaped, so they must not hold quotes or backslashes.
    temp.Write(key + "/book.json",
               R"({"uuid": ")" + key + R"(", "title": ")" + title + R"(", "scenes": [{"id": 10, "name": "Page 1", "type": "scene2d", )"
               R"("nodes": [{"id": 19, "name": "Camera", "position": {"$v3": [0, 0, -10]}, "components": {"camera": {}}}, )"
               R"({"id": 11, "name": "Picture", "components": {"mesh": {"vertices": [{"$v3": [-26, -15, 0]}, {"$v3": [26, -15, 0]}, )"
               R"({"$v3": [26, 15, 0]}, {"$v3": [-26, 15, 0]}], "uv0": [{"$v2": [0, 0]}, {"$v2": [1, 0]}, {"$v2": [1, 1]}, )"
               R"({"$v2": [0, 1]}], "indices": [[0, 1, 2, 0, 2, 3]], "materials": [{"key": "picture"}]}}}]}]})");
}

// Gives each test its own running book server with two published books, fox and owl, and store
// settings that point at it. The tests drive the app frame by frame through the helpers here, so
// nothing advances unless a helper or the test itself calls Step.
class LibraryAppTest : public testing::Test {
protected:
    // The order matters: the server starts first, because the catalogue is written into its
    // content folder and the settings below take their values from it. An app must be built only
    // after this has run.
    void SetUp() override {
        pbtest::UseUserFoldersIn(temp);

        BookServer::BookServer::Options options;
        options.folder = temp / "server";
        server = std::make_unique<BookServer::BookServer>(options);
        ASSERT_TRUE(server->Start()) << server->error();
        WriteBook(sources, "fox", "The Fox", {230, 120, 40, 255});
        WriteBook(sources, "owl", "The Owl", {60, 90, 200, 255});
        // Only the fox gets a cover. The tests use the difference: the fox's title label gives way
        // to the picture, while the owl's stays. The width of 64 is checked again once the cover
        // has travelled through the server.
        engine::Image cover(64, 48, engine::TextureFormat::RGBA32);
        cover.Fill({250, 220, 60, 255});
        const std::vector<uint8_t> jpeg = engine::ImageCodec::EncodeJpeg(cover, 90);
        sources.Write("covers/fox.jpg", std::string(jpeg.begin(), jpeg.end()));
        std::ostringstream out, err;
        // Publishes both books in one run. The file name fox.jpg in the covers folder is what ties
        // the cover to the book of that key.
        ASSERT_EQ(BookPack::Run({"catalogue", sources / "fox", sources / "owl", server->contentFolder(), "--covers", sources / "covers"}, out, err),
                  0)
            << err.str();
        // These accessors return references to settings shared by the whole process, so what is
        // assigned here lasts until TearDown resets it. The time service is the same server, which
        // lets the present test get its baseline time over loopback.
        BookStore::StoreSettings::Url() = server->BaseUrl();
        BookStore::StoreSettings::AccessKey() = server->accessKey();
        BookStore::StoreSettings::CaBundle() = server->caBundle();
        BookStore::StoreSettings::StoreName() = server->storeName();
        BookStore::StoreSettings::TimeServiceUrl() = server->BaseUrl();
    }
    // GoogleTest calls this even when an ASSERT in SetUp has failed, so Stop may also meet a
    // server that did not start.
    void TearDown() override {
        if (server) server->Stop();
        BookStore::StoreSettings::Reset();
        pbtest::ForgetUserFolders();
    }

    // The "null" backend serves the tests that only look at state; "gl" is for the one that takes
    // screenshots. The default size matters to the script test, whose tap positions are fixed
    // pixels of a 1280 x 720 window.
    AppOptions Library(const std::string& backend, int width = 1280, int height = 720) const {
        AppOptions options;
        options.headless = true;
        options.library = true;
        options.backend = backend;
        options.width = width;
        options.height = height;
        options.assetsDir = std::string(PB_SOURCE_DIR) + "/assets";
        return options;
    }

    // Frames, paced by the network as the app's own waits are, until done() or 30 s.
    static bool FramesUntil(PictureBookApp& app, const std::function<bool()>& done) {
        // The condition is tested before the first frame, so one that already holds costs no Step.
        // It is then called once after each frame, which the tests rely on to record a value per
        // frame. The wait on the network applies only while a request is running; otherwise frames
        // follow each other without a pause. The deadline is looked at between frames and does not
        // cut a long Step short.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (engine::WebRequest::RunningCount() > 0) engine::WebRequest::WaitForActivity(16);
            app.Step();
        }
        return true;
    }

    // An object of the store screen by its path below the library's root ("StoreCanvas/...").
    static engine::Entity* Part(const std::string& path) {
        // Looked up afresh on each call, and null when the root or the path does not exist.
        // Callers that use the result directly count on the tile being there, so they come after
        // the wait for the store.
        engine::Entity* root = engine::Entity::Find("Library");
        engine::Transform* found = root ? root->transform().Find(path) : nullptr;
        return found ? found->entity() : nullptr;
    }
    static engine::Entity* TilePart(const std::string& key, const std::string& part) {
        // An empty part means the tile itself: ("fox", "") gives StoreCanvas/Shelf/Tile-fox, and
        // ("fox", "Get") gives StoreCanvas/Shelf/Tile-fox/Get.
        return Part("StoreCanvas/Shelf/Tile-" + key + (part.empty() ? "" : "/" + part));
    }

    // A present waits, as it does a day of server time after the last one; the store looks again.
    static void OfferPresent(LibraryApp& library) {
        // The stored flag has to be set before UpdateVisibility is called. That call is made
        // directly rather than left to a later frame, so a test can check the parcel right after
        // this returns.
        Prefs::Set("present-available", Value(true));
        library.present().updateRequired = true;
        library.present().UpdateVisibility(nullptr);
    }

    // A tap in the middle of an object of the store screen, as a finger gives it.
    static void TapOn(PictureBookApp& app, engine::Entity* target) {
        // Corners 0 and 2 lie opposite each other, so their average is the centre wherever the
        // pivot sits: (100, 200) and (300, 260) give (200, 230). The result is used as a window
        // position unchanged.
        engine::Vector3 corners[4];
        target->transformAs<engine::RectTransform>()->GetWorldCorners(corners);
        const engine::Vector2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        engine::Input::InjectMouseButton(0, true, at);
        // Frames run between press and release so that the app sees the button held; the last Step
        // lets it handle the release before the caller checks the outcome.
        app.Step();
        app.Step();
        engine::Input::InjectMouseButton(0, false, at);
        app.Step();
    }

    // Members are destroyed in reverse order, so the server goes before the folders, one of which
    // holds its files.
    pbtest::TempFolder temp{"pb-library"};
    pbtest::TempFolder sources{"pb-library-src"};
    std::unique_ptr<BookServer::BookServer> server;
};

TEST_F(LibraryAppTest, TheStoreListsTheServersBooksDownloadsWithProgressOpensTheBookAndComesBack) {
    PictureBookApp app(Library("null"));
    std::string error;
    ASSERT_TRUE(app.Start(error)) << error;
    ASSERT_TRUE(app.WaitForBook(std::chrono::seconds(30))) << "the store never listed the server's books";
    LibraryApp& library = *app.library();
    EXPECT_EQ(library.tileCount(), 2);
    ASSERT_NE(library.FindBook("fox"), nullptr);
    EXPECT_EQ(library.FindBook("owl")->title, "The Owl");
    EXPECT_FALSE(library.IsDownloaded("fox"));
    ASSERT_NE(TilePart("fox", ""), nullptr);

    // The cover the catalogue names arrives in place of the title; the owl has none, so its title stays.
    ASSERT_TRUE(FramesUntil(app, [] { return !TilePart("fox", "CoverFrame/Title/Label")->activeSelf(); })) << "the fox's cover never showed";
    auto* foxTile = TilePart("fox", "")->GetBehaviour<BookStore::UI::Book>();
    ASSERT_TRUE(foxTile->cover());
    EXPECT_EQ(foxTile->cover()->width(), 64);
    EXPECT_TRUE(TilePart("owl", "CoverFrame/Title/Label")->activeSelf());
    EXPECT_TRUE(TilePart("fox", "Get")->activeSelf()) << "the download mark shows until the book is down";

    // Download: the bar shows and fills from the left without going back.
    library.Choose(*library.FindBook("fox"));
    // The bar and its fill are looked up once, before the download's frames run, and the pointers
    // are then read on every frame of the wait.
    engine::Entity* bar = TilePart("fox", "Progress");
    auto* fill = TilePart("fox", "Progress/Fill")->transformAs<engine::RectTransform>();
    std::vector<float> seen;
    ASSERT_TRUE(FramesUntil(app, [&] {
        // The fill's right anchor is the share of the bar that is covered. Frames with the bar
        // hidden are left out, so an old value cannot upset the order. Equal neighbours pass the
        // sorted check below: 0, 0.4, 0.4, 1 is fine, while 0.4, 0.3 fails.
        if (bar->activeSelf()) seen.push_back(fill->anchorMax().x);
        return library.IsDownloaded("fox") && !bar->activeSelf();
    }));
    ASSERT_FALSE(seen.empty()) << "the progress bar never showed";
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_FALSE(TilePart("fox", "Get")->activeSelf());
    EXPECT_FALSE(library.IsDownloaded("owl"));

    // Open: the book's page shows and the shelf hides; a second tap meanwhile opens nothing more.
    library.Choose(*library.FindBook("fox"));
    library.Choose(*library.FindBook("owl"));
    ASSERT_TRUE(FramesUntil(app, [&] { return library.shown() == LibraryApp::Shown::Book; }));
    ViziVuzuza::Scene* page = app.player()->GetCurrentScene();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(HashtableExtensions::GetString(*page->data, "name"), "Page 1");
    EXPECT_EQ(app.player()->projectId, "library");
    EXPECT_FALSE(Part("StoreCanvas")->activeSelf());

    // Back key: the book closes and the shelf is there again.
    engine::Input::InjectKey(engine::KeyCode::Escape, true);
    // The step between key down and key up gives the app a frame in which Escape is pressed.
    app.Step();
    engine::Input::InjectKey(engine::KeyCode::Escape, false);
    ASSERT_TRUE(FramesUntil(app, [&] { return library.shown() == LibraryApp::Shown::Store; }));
    EXPECT_EQ(app.player()->GetCurrentScene(), nullptr);
    EXPECT_TRUE(Part("StoreCanvas")->activeSelf());
    EXPECT_TRUE(library.IsDownloaded("fox")) << "the downloaded book stays for next time";
}

TEST_F(LibraryAppTest, TheDailyPresentWaitsForTheServersDayAndItsTapMakesTheCoinCounterClimb) {
    PictureBookApp app(Library("null"));
    std::string error;
    ASSERT_TRUE(app.Start(error)) << error;
    ASSERT_TRUE(app.WaitForBook(std::chrono::seconds(30)));
    LibraryApp& library = *app.library();
    engine::Entity* parcel = Part("StoreCanvas/Present");
    ASSERT_NE(parcel, nullptr);
    EXPECT_EQ(library.shownCoins(), 0);
    EXPECT_EQ(Part("StoreCanvas/Coins/Count/Label")->GetBehaviour<engine::Text>()->text(), "<b>0</b>");

    // A first run only takes the server's time as the baseline: no present yet.
    ASSERT_TRUE(FramesUntil(app, [] { return Prefs::Get<double>("present-timestamp", 0.0) > 0; }))
        << "the store never asked the server for its time";
    EXPECT_FALSE(parcel->activeSelf());

    // A present waiting (as a day later): the parcel shows and a tap on it opens it.
    OfferPresent(library);
    ASSERT_TRUE(parcel->activeSelf());
    app.Step();
    TapOn(app, Part("StoreCanvas/Present/Tap"));
    // The counter stood at 0 before the tap, so the whole total is what this present gave. That is
    // why the same number can be checked against the present's limits here and against its "+"
    // label at the end.
    const int32_t total = BookStore::Preferences::instance->Coins();
    EXPECT_GE(total, BookStore::UI::Present::kMinCoins) << "the tap on the parcel gave no coins";
    EXPECT_LE(total, BookStore::UI::Present::kMaxCoins);
    // The fallback is true, so this passes only if false was really stored; a missing entry fails.
    EXPECT_FALSE(Prefs::Get<bool>("present-available", true));

    // The counter climbs to the new total over a few frames, never past it; the parcel goes away.
    std::vector<int32_t> shown;
    ASSERT_TRUE(FramesUntil(app, [&] {
        shown.push_back(library.shownCoins());
        return library.shownCoins() == total && !parcel->activeSelf();
    })) << "shows " << library.shownCoins() << " of " << total << (parcel->activeSelf() ? "; the parcel stays" : "");
    // Sorted samples whose last one equals the total also prove that the counter never went past
    // it.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
    // At least two samples must lie below the total. For a total of 20, the samples 0, 8, 20 pass,
    // but 0, 20 fails.
    EXPECT_GT(std::count_if(shown.begin(), shown.end(), [total](int32_t v) { return v < total; }), 1) << "the counter jumped at once";
    EXPECT_EQ(Part("StoreCanvas/Coins/Count/Label")->GetBehaviour<engine::Text>()->text(), "<b>" + std::to_string(total) + "</b>");
    EXPECT_EQ(library.present().labelText, "+" + std::to_string(total));
}

TEST_F(LibraryAppTest, ABookTheServerCannotSendShowsTryAgainOnItsTileAndTheStoreGoesOn) {
    PictureBookApp app(Library("null"));
    std::string error;
    ASSERT_TRUE(app.Start(error)) << error;
    ASSERT_TRUE(app.WaitForBook(std::chrono::seconds(30)));
    LibraryApp& library = *app.library();
    // Removed only after the store has listed its books, so the owl still has a tile to tap and
    // the failure comes from the download itself.
    fs::remove_all(server->contentFolder() + "/books/owl");
    library.Choose(*library.FindBook("owl"));
    ASSERT_TRUE(FramesUntil(app, [&] { return library.DownloadFailed("owl"); }));
    EXPECT_NE(TilePart("owl", "Status/Label")->GetBehaviour<engine::Text>()->text().find("try again"), std::string::npos);
    EXPECT_FALSE(library.IsDownloaded("owl"));
    EXPECT_EQ(library.shown(), LibraryApp::Shown::Store);
}

TEST_F(LibraryAppTest, AScriptTapsATileToFetchAndOpenItAndTheBackKeyReturnsToTheShelf) {
    // Two tiles side by side in 1280 x 720: the fox's cover is centred at (470, 351).
    const std::string script = temp.Write("library.script",
                                          "await store\n"
                                          "tap 470 351\n"
                                          "await downloaded fox\n"
                                          "tap 470 351\n"
                                          "await book\n"
                                          "expect scene Page 1\n"
                                          "back\n"
                                          "await store\n");
    // The first tap fetches and the second opens, so the script must await the download between
    // them. Run steps the frames itself, and its result of 0 stands for a script that went
    // through.
    AppOptions options = Library("null");
    options.script = script;
    PictureBookApp app(options);
    EXPECT_EQ(app.Run(), 0);
}

TEST_F(LibraryAppTest, ABuiltPackageFolderIsShippedAsItStandsWithItsCoverInBothSizes) {
    std::ostringstream out, err;
    const std::string package = sources / "built/hare";
    // Here the catalogue is given a folder that has already been built, whereas SetUp gives it
    // book sources. The output goes to a separate content folder, away from the server's.
    ASSERT_EQ(BookPack::Run({"build", sources / "fox", package, "--lzf"}, out, err), 0) << err.str();
    const std::string content = temp / "content";
    // Not a real JPEG: the bytes only have to come out unchanged under both names, which also
    // shows that the cover is copied without being decoded.
    sources.Write("covers/hare.jpg", "cover bytes");
    ASSERT_EQ(BookPack::Run({"catalogue", package, content, "--covers", sources / "covers"}, out, err), 0) << err.str();
    EXPECT_EQ(engine::Files::ReadText(content + "/covers/English/hare.jpg"), "cover bytes");
    EXPECT_EQ(engine::Files::ReadText(content + "/covers/English/hare@2x.jpg"), "cover bytes") << "large screens ask for @2x";
    const std::string unpacked = temp / "unpacked";
    ASSERT_TRUE(engine::ZipArchive::Extract(content + "/books/hare/android-English.zip", unpacked).ok);
    EXPECT_EQ(engine::Files::ReadAll(unpacked + "/out.datalzf"), engine::Files::ReadAll(package + "/out.datalzf"));
    EXPECT_TRUE(engine::Files::Exists(package + "/out.datalzf")) << "the package folder is left as it was";
}

TEST_F(LibraryAppTest, TheShelfIsDrawnAt16By9And4By3) {
    struct Case {
        int width, height;
        const char* name;
    };
    // The app lives inside the loop body, so the first one is gone before the second starts at the
    // other size. Both use the same server and user folders.
    for (const Case c : {Case{1280, 720, "store-16x9.png"}, Case{1024, 768, "store-4x3.png"}}) {
        SCOPED_TRACE(c.name);
        AppOptions options = Library("gl", c.width, c.height);
        options.screenshot = temp / c.name;
        PictureBookApp app(options);
        std::string error;
        ASSERT_TRUE(app.Start(error)) << error;
        ASSERT_TRUE(app.WaitForBook(std::chrono::seconds(30)));
        // Waits for the fox's cover, so that the screenshot does not catch the title that stands
        // in for it.
        ASSERT_TRUE(FramesUntil(app, [] { return !TilePart("fox", "CoverFrame/Title/Label")->activeSelf(); }));
        // With a present waiting, so the parcel is drawn too.
        OfferPresent(*app.library());
        // Draws a frame with the parcel now active, before the screenshot is written.
        app.Step();
        ASSERT_TRUE(app.WriteScreenshot(error)) << error;
        // The variable must name an existing folder, since copy_file creates none and throws on
        // failure. Overwriting lets repeated runs use the same folder.
        if (const char* keep = std::getenv("PB_KEEP_SCREENSHOTS")) fs::copy_file(temp / c.name, fs::path(keep) / c.name, fs::copy_options::overwrite_existing);
        // Every tile, the coin counter and the present lie inside the frame.
        for (engine::Entity* part : {TilePart("fox", ""), TilePart("owl", ""), Part("StoreCanvas/Coins"), Part("StoreCanvas/Present")}) {
            ASSERT_NE(part, nullptr);
            engine::Vector3 corners[4];
            part->transformAs<engine::RectTransform>()->GetWorldCorners(corners);
            // Corner 0 is the lower left and corner 2 the upper right, so for an upright rectangle
            // these two settle all four sides.
            EXPECT_GE(corners[0].x, 0);
            EXPECT_GE(corners[0].y, 0);
            EXPECT_LE(corners[2].x, c.width);
            EXPECT_LE(corners[2].y, c.height);
        }
    }
}

}  // namespace
