/*
 * Drives the library controller through start-up and through switches between store and player,
 * with its outside hooks replaced by recorders. The hooks add words to one trace, while the
 * catalogue, load and unload requests only store their callbacks. A test therefore works in steps:
 * it calls the controller, moves the engine clock until the request has been made, runs the stored
 * callback as the reply, and moves the clock again so that the loading screen can finish.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "store/shell/BookStore.h"
#include "store/shell/LoadingScreen.h"
#include "store/structure/Book.h"
#include "store/structure/Data.h"
#include "tests/store/StoreTestSupport.h"

namespace {

using BookStore::Structure::Book;
using Library = BookStore::BookStore;

// The library controller with every outside part recorded: the player's loads and unloads are
// held until the test completes them, as a slow book would.
class BookStoreTest : public StoreTest::StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Start().SetLanguage("English");
        fox = std::make_unique<Book>(*TableOf({{"key", "fox"}, {"version", 1}}).AsTable());
        owl = std::make_unique<Book>(*TableOf({{"key", "owl"}, {"version", 1}}).AsTable());
        Library::Hooks hooks;
        hooks.loadCatalogue = [this](Library::OnCatalogue done) { catalogueReply = std::move(done); };
        // The key "lost" gets an empty folder, the case in which a switch to the player must be
        // refused before anything is loaded.
        hooks.bookPath = [](const Book& book) { return book.key == "lost" ? std::string() : "/books/" + book.key; };
        hooks.loadBook = [this](const std::string& folder, std::function<void()> done, std::function<void()> failed) {
            trace.push_back("load " + folder);
            loadDone = std::move(done);
            loadFailed = std::move(failed);
        };
        hooks.unloadBook = [this](std::function<void()> done) {
            trace.push_back("unload");
            unloadDone = std::move(done);
        };
        hooks.showStoreCanvas = [this](bool shown) { trace.push_back(shown ? "store shown" : "store hidden"); };
        hooks.playMusic = [this] { trace.push_back("music"); };
        hooks.stopMusic = [this] { trace.push_back("music off"); };
        hooks.languageCode = [] { return std::string("de"); };
        hooks.setPlayerLocale = [this](const std::string& code) { trace.push_back("locale " + code); };
        store = std::make_unique<Library>(std::move(hooks), loading);
    }
    void TearDown() override {
        // The controller goes first, while the state that the base fixture set up still stands.
        store.reset();
        StoreFixture::TearDown();
    }
    void Seconds(float s) {
        // The time is turned into whole steps of 0.02 s, so 0.4 s gives int(20.5) = 20 steps.
        // Adding one half keeps a quotient just under a whole number from losing a step.
        for (int i = 0; i < int(s / 0.02f + 0.5f); ++i) engine::Engine::Instance().Step(0.02f);
    }

    Orchel::LoadingScreen loading;
    std::unique_ptr<Library> store;
    std::vector<std::string> trace;
    Library::OnCatalogue catalogueReply;
    std::function<void()> loadDone, loadFailed, unloadDone;
    std::unique_ptr<Book> fox, owl;  // made once the user state is up
};

TEST_F(BookStoreTest, CoversComeInTheLargeSizeOnlyAboveA1536PixelLongSide) {
    struct Case {
        int width, height;
        const char* suffix;
    };
    // The longer side decides in either orientation: 1537 x 1152 and 1152 x 1537 both get the
    // suffix, while exactly 1536 does not.
    for (const Case c : {Case{1536, 1152, ""}, Case{1537, 1152, "@2x"}, Case{1152, 1537, "@2x"}, Case{1280, 720, ""}, Case{2048, 1536, "@2x"}}) {
        store->Create(c.width, c.height);
        EXPECT_EQ(store->retinaSuffix, c.suffix) << c.width << " x " << c.height;
        EXPECT_STREQ(BookStore::Structure::Data::RetinaSuffixFor(c.width, c.height), c.suffix) << "one rule for covers and screens";
    }
    EXPECT_EQ(Library::instance, store.get());
}

TEST_F(BookStoreTest, TheLoadingScreenLiftsOneAndAHalfSecondsAfterTheCatalogueArrivesAndStaysWithoutOne) {
    store->Create(1280, 720);
    Seconds(0.4f);
    EXPECT_EQ(loading.opacity(), 1.0f);
    ASSERT_TRUE(catalogueReply);
    catalogueReply(nullptr, false);  // offline on a first run
    Seconds(3);
    EXPECT_TRUE(loading.active()) << "no catalogue: nothing to show yet";
    EXPECT_EQ(store->data(), nullptr);

    catalogueReply(std::shared_ptr<BookStore::Structure::Data>(BookStore::Structure::Data::Parse(TableOf({{"locales", TableOf({})}}))), true);
    // The delay counts from the accepted catalogue, so the 3 seconds spent without one do not
    // shorten it. 1.4 s stops just short of the lift, and the next second covers the rest and the
    // fade.
    Seconds(1.4f);
    EXPECT_EQ(loading.opacity(), 1.0f);
    Seconds(1.0f);
    EXPECT_FALSE(loading.active());
}

TEST_F(BookStoreTest, OpeningABookTwiceQuicklyOpensItOnceAndBackComesToTheStoreInOrder) {
    store->Create(1280, 720);
    trace.clear();
    EXPECT_TRUE(store->SwitchToPlayer(fox.get()));
    EXPECT_FALSE(store->SwitchToPlayer(owl.get())) << "a switch is under way";
    EXPECT_FALSE(store->SwitchBackToStore());
    Seconds(0.4f);
    // The load must have been asked for within the 0.4 s. The check also guards the call below,
    // because calling an empty std::function throws.
    ASSERT_TRUE(loadDone);
    EXPECT_EQ(store->currentBook(), fox.get());
    loadDone();
    Seconds(1.0f);
    EXPECT_FALSE(store->loading());
    EXPECT_FALSE(loading.active());

    EXPECT_TRUE(store->SwitchBackToStore());
    Seconds(0.4f);
    ASSERT_TRUE(unloadDone);
    unloadDone();
    Seconds(1.0f);
    EXPECT_FALSE(store->loading());
    EXPECT_EQ(store->currentBook(), nullptr);
    // The whole round trip is compared at once, so order matters as much as content: the music
    // stops and the locale is set before the load, and the store is shown again before its music
    // starts.
    const std::vector<std::string> expected = {"music off", "locale de", "load /books/fox", "store hidden", "unload", "store shown", "music"};
    EXPECT_EQ(trace, expected);
}

TEST_F(BookStoreTest, ABookThatCannotOpenBringsTheStoreBackInsteadOfLeavingTheLoadingScreenUp) {
    store->Create(1280, 720);
    Book lost{*TableOf({{"key", "lost"}}).AsTable()};
    EXPECT_FALSE(store->SwitchToPlayer(&lost)) << "no folder: nothing to open";
    EXPECT_FALSE(store->loading());

    trace.clear();
    ASSERT_TRUE(store->SwitchToPlayer(fox.get()));
    Seconds(0.4f);
    ASSERT_TRUE(loadFailed);
    // A failed load has to undo the switch completely, including the current book and the loading
    // flag, or the next book would be refused.
    loadFailed();
    Seconds(1.0f);
    EXPECT_FALSE(store->loading());
    EXPECT_FALSE(loading.active());
    EXPECT_EQ(store->currentBook(), nullptr);
    EXPECT_EQ(trace.back(), "music");
    EXPECT_TRUE(store->SwitchToPlayer(owl.get())) << "the next book may be opened";
}

}  // namespace
