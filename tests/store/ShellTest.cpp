// The single-book shell: start-up order, the back key, book messages and links, the loading
// screen, the store popups and the parents' gates, all on a clock the test steps.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "foundation/tween/Tween.h"
#include "store/shell/BannerLoader.h"
#include "store/shell/BasePopup.h"
#include "store/shell/BookEditorAPIHandler.h"
#include "store/shell/ForParentsPopup.h"
#include "store/shell/LoadingScreen.h"
#include "store/shell/MailMessage.h"
#include "store/shell/ParentsGatePopup.h"
#include "store/shell/RateManager.h"
#include "store/shell/SceneController.h"
#include "store/shell/SingleStore.h"
#include "store/structure/Data.h"
#include "tests/store/StoreTestSupport.h"

namespace {

using BookStore::BasePopup;
using BookStore::ParentGateNumbers;
using BookStore::ParentsGatePopup;
using BookStore::Single::SingleStore;
using BookStore::Structure::Data;
using Scenes = SceneController::Scenes;

// A frame clock at 0 that the test steps at 60 frames a second, and a trace stamped with it.
struct SteppedClock {
    // Takes whole frames until the time is covered. The 1e-6 keeps rounding in the summed frames
    // from adding an extra one: 0.15 s is 9 frames and 2.1 s is 126. The clock moves before the
    // tweens do, so a callback run by a tween reads the time at the end of its frame.
    void Advance(double seconds) {
        const float dt = 1.0f / 60.0f;
        for (double t = 0; t < seconds - 1e-6; t += dt) {
            clock += dt;
            Tween::Step(dt, dt);
        }
    }
    // Each line with the whole tenth of a second it happened in, e.g. "0.3 open book".
    void Add(const std::string& line) {
        char stamp[16];
        // Rounds down, so 1.19 s is stamped 1.1. The 1e-6 stops a sum that ends just below a tenth
        // from falling into the tenth before. Below ten seconds the stamp with its space is four
        // characters long, which the tests count on when they cut it off.
        std::snprintf(stamp, sizeof stamp, "%.1f ", std::floor(clock * 10 + 1e-6) / 10);
        trace.push_back(stamp + line);
    }
    // Gives a controller its time and leaves the other hooks empty. The hook reads the clock
    // through this object, so the controller must not be used after the fixture is gone.
    SceneController::Hooks ClockOnly() {
        SceneController::Hooks hooks;
        hooks.now = [this] { return clock; };
        return hooks;
    }
    double clock = 0;
    std::vector<std::string> trace;
};

// A world with no tweens.
class ShellClock : public ::testing::Test, public SteppedClock {
protected:
    // Tweens are kept in one list for the whole process. Clearing them before and after a test
    // keeps a delayed callback of one test from running in the next, where the objects it captured
    // no longer exist.
    void SetUp() override {
        engine::Engine::Instance().Reset();
        Tween::Clear();
    }
    void TearDown() override {
        Tween::Clear();
        engine::Engine::Instance().Reset();
    }
};

// ---- start-up ----

// The shell's user state is up (the catalogue record of the shipped book reads its language).
class StartUp : public StoreTest::StoreFixture, public SteppedClock {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Start();
        // Cleared once more after the user state is up, so that no tween begun by the set-up runs
        // on the test's clock and shifts the expected times.
        Tween::Clear();
    }
    // Builds a shell whose outside world is played by hooks. The test supplies the catalogue hook
    // and so decides when, how often and with what the catalogue arrives. The store is given
    // references to the loading screen and the controller, so these are made first; as the last
    // member declared, the store is also destroyed before them.
    void Make(bool online, std::function<void(SingleStore::OnCatalogue)> catalogue) {
        loading = std::make_unique<Orchel::LoadingScreen>();
        scenes = std::make_unique<SceneController>(ClockOnly());
        SingleStore::Hooks hooks;
        hooks.loadCatalogue = std::move(catalogue);
        hooks.loadBook = [this](const std::string& id, const std::string& folder, std::function<void()> done) {
            // The delay is what parts the two book lines in the expected traces: the load is asked
            // for at 1.1 and the book is open at 2.1. The folder in the line comes from
            // assetsFolder, set at the end of this function.
            Add("load " + id + " " + folder);
            // The player takes a second to show the first page.
            Tween::Delay(1.0f, [done] { done(); })->Start();
        };
        hooks.language = [] { return std::string("German"); };
        hooks.setPlayerLocale = [this](const std::string& code) { Add("player locale " + code); };
        // The parameter is copied into the hook and stays as it was, while networkBack is read at
        // each call. A test that started offline can therefore bring the network back later by
        // setting the member.
        hooks.internetAvailable = [this, online] { return online || networkBack; };
        hooks.initializeServer = [this](std::function<void(bool)> done) {
            Add("server initialise");
            // Answers within the call, so the server is ready in the same tenth of a second in
            // which it was asked to initialise.
            done(true);
        };
        hooks.showForParents = [this] { Add("for parents shown"); };
        hooks.showOverlay = [this] { Add("overlay shown"); };
        hooks.trace = [this](const std::string& line) {
            if (line != "offline") Add(line);  // once a second; counted apart
            else ++offlineTests;
        };
        store = std::make_unique<SingleStore>(std::move(hooks), *loading, *scenes);
        store->assetsFolder = "/app";
    }
    std::unique_ptr<Orchel::LoadingScreen> loading;
    std::unique_ptr<SceneController> scenes;
    std::unique_ptr<SingleStore> store;
    bool networkBack = false;
    int offlineTests = 0;
};

TEST_F(StartUp, OnlineTheBookOpensBehindTheLoadingScreenWhileTheServerClientStarts) {
    Make(true, [this](SingleStore::OnCatalogue done) {
        Add("catalogue requested");
        done(std::make_shared<Data>(), false);
    });
    store->Start();
    Advance(4);
    // The times add up step by step: the loading screen starts at 0.3 and is up at 0.6, the book
    // is asked for half a second later at 1.1, the player needs its second until 2.1, and the
    // loading screen is gone at 3.0. The whole list is compared, so an added, lost or reordered
    // trace line fails the test.
    const std::vector<std::string> expected = {
        "0.0 start", "0.0 online", "0.0 server initialise", "0.0 server ready", "0.0 overlay shown",
        "0.3 locale de", "0.3 player locale de", "0.3 Assign book data", "0.3 Start Loading data",
        "0.6 loading screen up", "0.6 catalogue requested", "0.6 catalogue loaded",
        "1.1 open book", "1.1 load single /app/out", "2.1 book open", "3.0 loading screen gone",
        "3.0 for parents shown"};
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(loading->active());
    ASSERT_TRUE(store->data());
    EXPECT_EQ(store->data()->LanguageSuffix(), "ru");
    ASSERT_TRUE(store->currentBook());
}

TEST_F(StartUp, OfflineFirstRunWithNoCatalogueStillOpensTheShippedBook) {
    Make(false, [this](SingleStore::OnCatalogue done) {
        Add("catalogue requested");
        // A null catalogue stands for a first run with nothing stored and no network. The store
        // has to carry on from this answer just as from a real one, or the child would be left
        // looking at the loading screen.
        done(nullptr, false);
    });
    store->Start();
    Advance(4);
    // From 0.3 on, the times match those of the online start; what differs is that the online,
    // server and overlay lines are absent and the catalogue line reports none.
    const std::vector<std::string> expected = {
        "0.0 start", "0.3 locale de", "0.3 player locale de", "0.3 Assign book data",
        "0.3 Start Loading data", "0.6 loading screen up", "0.6 catalogue requested", "0.6 no catalogue",
        "1.1 open book", "1.1 load single /app/out", "2.1 book open", "3.0 loading screen gone",
        "3.0 for parents shown"};
    EXPECT_EQ(trace, expected);
    EXPECT_FALSE(loading->active()) << "the loading screen must not stay up without a catalogue";
    EXPECT_GE(offlineTests, 4);  // once a second, without end
    trace.clear();
    networkBack = true;
    // Slightly longer than the one second between two network tests, so one of them is sure to
    // fall inside. It finds the network and brings the four lines that the online start had at
    // 0.0: online, server initialise, server ready and overlay shown.
    Advance(1.05);
    ASSERT_EQ(trace.size(), 4u);
    EXPECT_EQ(trace[0].substr(4), "online");
    EXPECT_EQ(trace[1].substr(4), "server initialise");
}

TEST_F(StartUp, OfflineWithALocalCatalogueThatArrivesTwiceOpensTheBookOnce) {
    Make(false, [this](SingleStore::OnCatalogue done) {
        // Both copies arrive inside one request, before the half second that leads to the book has
        // passed. The second one must not start another wait of its own, or the book would be
        // loaded twice.
        done(std::make_shared<Data>(), false);
        done(std::make_shared<Data>(), true);  // a newer copy replaces it
    });
    store->Start();
    Advance(4);
    int loads = 0;
    // The comparison is a bool that adds 1 for a line with the load text and 0 otherwise.
    for (const std::string& line : trace) loads += line.find("load single") != std::string::npos;
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(trace.back(), "3.0 for parents shown");
}

TEST_F(StartUp, TheStartCanBeHeldBeforeTheCatalogueAndTheBook) {
    Make(true, [this](SingleStore::OnCatalogue) { Add("catalogue requested"); });
    // Set before Start, since the start sequence is what it holds back. Three seconds are well
    // past the 0.6 s at which the catalogue is otherwise requested, so its absence from the trace
    // means it was held and not merely late.
    store->canLoadGameOnAwake = false;
    store->Start();
    Advance(3);
    for (const std::string& line : trace) EXPECT_EQ(line.find("catalogue"), std::string::npos) << line;
    EXPECT_FALSE(loading->active());
}

// ---- the back key ----

struct Popup : BasePopup {
    using BasePopup::Hide;
    int hides = 0;
    // Counts the closing and then lets the base class do it. Declaring this override alone would
    // hide the other Hide overloads of the base by name; the using declaration brings them back
    // into view.
    void Hide() override {
        ++hides;
        BasePopup::Hide();
    }
};

// The controller and the store write to the same list of calls, so a test sees in one place what a
// key press caused in either of them. The three flags are read at the moment of the press and
// describe the player at that time.
class BackKey : public ShellClock {
protected:
    void SetUp() override {
        ShellClock::SetUp();
        SceneController::Hooks sceneHooks;
        sceneHooks.now = [this] { return clock; };
        sceneHooks.callBookMethod = [this](const std::string& name) { calls.push_back("book " + name); };
        sceneHooks.sendEvent = [this](const std::string& name) { calls.push_back("event " + name); };
        scenes = std::make_unique<SceneController>(sceneHooks);
        SingleStore::Hooks hooks;
        hooks.loadBook = [](const std::string&, const std::string&, std::function<void()>) {};
        hooks.bookOpen = [this] { return bookOpen; };
        hooks.playerLoading = [this] { return playerLoading; };
        hooks.playerPopupShown = [this] { return playerPopup; };
        // Lowers the flag as the real popup would by closing. Otherwise the next press would find
        // the popup still shown and never get as far as the scene.
        hooks.hidePlayerPopup = [this] {
            calls.push_back("hide player popup");
            playerPopup = false;
        };
        hooks.quit = [this] { calls.push_back("quit"); };
        store = std::make_unique<SingleStore>(hooks, loading, *scenes);
    }
    // Returns what this press alone caused, joined with semicolons. An empty string means that no
    // hook was called; the key may have been swallowed, or it may have closed a shell popup, which
    // leaves no line in the list.
    std::string Press() {
        calls.clear();
        store->OnBackKey();
        std::string out;
        for (const std::string& c : calls) out += (out.empty() ? "" : "; ") + c;
        return out;
    }
    Orchel::LoadingScreen loading;
    std::unique_ptr<SceneController> scenes;
    std::unique_ptr<SingleStore> store;
    std::vector<std::string> calls;
    bool bookOpen = true, playerLoading = false, playerPopup = false;
};

TEST_F(BackKey, EachAreaStepsBackOnceEveryTwoSeconds) {
    Advance(2.1);  // the first 2 s after launch swallow the key
    scenes->ChangeScene({{"event", "barn"}});
    EXPECT_EQ(scenes->GetCurrentScene(), Scenes::Barn);
    EXPECT_EQ(calls, std::vector<std::string>{"event Barn"});
    EXPECT_EQ(Press(), "") << "within 2 s of the area change the key is swallowed";
    // Entering an area and stepping back both restart the two seconds, so the test waits 2.1 s
    // before each press that should count. The way back runs from Barn to MainMenu to MainScene,
    // one step for each accepted press.
    Advance(2.1);
    EXPECT_EQ(Press(), "book BackButtonAction");
    EXPECT_EQ(scenes->GetCurrentScene(), Scenes::MainMenu);
    EXPECT_EQ(Press(), "") << "a second press right after is swallowed";
    Advance(2.1);
    EXPECT_EQ(Press(), "book MenuBackButtonActiAction");
    EXPECT_EQ(scenes->GetCurrentScene(), Scenes::MainScene);
    Advance(2.1);
    EXPECT_EQ(Press(), "quit") << "the main scene with no exit popup placed quits";
}

TEST_F(BackKey, PopupsCloseFirstAndNothingHappensWhileNoBookIsUp) {
    Advance(2.1);
    Popup popup;
    popup.Show(std::function<void()>());
    // Two popups are up at once to show their order: the shell's own goes with the first press and
    // the player's with the second. The third press quits with no wait in between, so closing a
    // popup does not start the two second guard.
    store->currentPopup = &popup;
    playerPopup = true;
    EXPECT_EQ(Press(), "");
    EXPECT_EQ(popup.hides, 1);
    EXPECT_EQ(store->currentPopup, nullptr);
    EXPECT_EQ(Press(), "hide player popup");
    EXPECT_EQ(Press(), "quit");
    bookOpen = false;
    EXPECT_EQ(Press(), "");
    bookOpen = true;
    playerLoading = true;
    EXPECT_EQ(Press(), "") << "ignored while the player switches scenes";
}

TEST_F(BackKey, AnUnknownAreaEventOnlyRestartsTheGuard) {
    Advance(2.1);
    scenes->ChangeScene({{"event", "Barn"}});  // case matters
    EXPECT_EQ(scenes->GetCurrentScene(), Scenes::MainScene);
    // Without the unknown event this press would quit, since 2.1 s have passed since launch. It is
    // swallowed because the event restarted the guard although the scene stayed the same.
    EXPECT_EQ(Press(), "");
    Advance(2.1);
    EXPECT_EQ(Press(), "quit");
}

TEST_F(BackKey, GameAreaVisitsAreCountedEachTimeButSentOnce) {
    int visits = 0, rateHidden = 0, bannerGame = 0;
    SceneController::Hooks hooks;
    hooks.now = [this] { return clock; };
    hooks.sendEvent = [this](const std::string& name) { calls.push_back(name); };
    hooks.countGameVisit = [&] { ++visits; };
    hooks.hideRateButton = [&] { ++rateHidden; };
    // Counts the calls that hide the banner and ignores those that show it.
    hooks.showBanner = [&](bool shown) { bannerGame += shown ? 0 : 1; };
    SceneController controller(hooks);
    controller.ChangeScene({{"event", "barn"}});
    controller.ChangeScene({{"event", "barn"}});
    EXPECT_EQ(calls, std::vector<std::string>{"Barn"});
    EXPECT_EQ(visits, 2);
    EXPECT_EQ(rateHidden, 2);
    EXPECT_EQ(bannerGame, 0) << "the banner hides half a second later";
    Advance(0.6);
    // Two visits make two delayed hides: the second visit neither replaces nor cancels the wait
    // begun by the first.
    EXPECT_EQ(bannerGame, 2);
}

// ---- book messages ----

TEST(BookMessages, TheParserSplitsAtAnyWhiteSpaceAndRefusesMalformedMessages) {
    struct Case {
        const char* message;
        bool ok;
        const char* method;
        std::map<std::string, std::string> args;
    };
    // The cases fix the finer rules. The method may stand anywhere, and the last one given wins. A
    // value ends at a second equals sign, so k=v=w gives v, and an empty value is kept. A word
    // without an equals sign or a repeated argument refuses the whole message.
    const std::vector<Case> cases = {
        {"method=gotoscene event=barn", true, "gotoscene", {{"event", "barn"}}},
        {"  method=analytics \t event=page_read\npage=3  ", true, "analytics", {{"event", "page_read"}, {"page", "3"}}},
        {"event=x method=a method=b", true, "b", {{"event", "x"}}},
        {"method=a k=v=w", true, "a", {{"k", "v"}}},
        {"method=a k=", true, "a", {{"k", ""}}},
        {"", false, "", {}},
        {"   \t ", false, "", {}},
        {"method=a loose", false, "", {}},
        {"method=analytics event=tap event=tap2", false, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        auto parsed = BookEditorAPIHandler::ParseMessage(c.message);
        // A refused message gives back an empty method and no arguments, even when a good method
        // came first, so a caller cannot act on half of it. The reason is in the error text.
        EXPECT_EQ(parsed.ok, c.ok);
        EXPECT_EQ(parsed.method, c.method);
        EXPECT_EQ(parsed.args, c.args);
        if (!c.ok) {
            EXPECT_FALSE(parsed.error.empty());
        }
    }
}

TEST(BookMessages, LongBookTextParsesInOnePass) {
    std::string message = "method=analytics event=read";
    // Builds a message of more than half a million characters, enough for a parser that rescans or
    // copies the rest at each word to become noticeably slow. The arguments come to 20001: these
    // 20000 and the event, while the method is not counted among them.
    for (int i = 0; i < 20000; ++i) message += " k" + std::to_string(i) + "=" + std::string(20, 'x');
    auto parsed = BookEditorAPIHandler::ParseMessage(message);
    ASSERT_TRUE(parsed.ok);
    EXPECT_EQ(parsed.args.size(), 20001u);
}

TEST(BookMessages, OnlyHandlersRegisteredUnderTheExactNameRun) {
    BookEditorAPIHandler handler;
    std::vector<std::string> ran;
    handler.Register("gotoscene", [&](const BookEditorAPIHandler::Args& args) { ran.push_back("goto " + args.at("event")); });
    // The result tells whether a handler took the message. The refused ones differ from this one
    // in case, in a longer name, in an empty name and in a repeated argument; the last names a
    // registered method and still never reaches it.
    EXPECT_TRUE(handler.RecieveMessage("method=gotoscene event=barn"));
    EXPECT_FALSE(handler.RecieveMessage("method=GotoScene event=barn"));
    EXPECT_FALSE(handler.RecieveMessage("method=gotoscene2 event=barn"));
    EXPECT_FALSE(handler.RecieveMessage("method= event=barn"));
    EXPECT_FALSE(handler.RecieveMessage("method=gotoscene event=a event=b"));
    EXPECT_EQ(ran, std::vector<std::string>{"goto barn"});
}

// ---- links ----

TEST(BookLinks, EventLinksBecomeEventsWithTheirParameters) {
    struct Case {
        const char* link;
        const char* name;
        std::map<std::string, std::string> params;
        bool refused;
    };
    // The text up to the first comma is the name, even with a colon in it. After that, a piece
    // without a colon is dropped, a value ends at a second colon, so a:b:c gives b, and a key
    // given twice refuses the link.
    const std::vector<Case> cases = {
        {"sendEvent://page_open", "page_open", {}, false},
        {"sendEvent://tap,item:ball,color:red", "tap", {{"item", "ball"}, {"color", "red"}}, false},
        {"sendEvent://tap,item:", "tap", {{"item", ""}}, false},
        {"sendEvent://tap,nocolon,a:b:c", "tap", {{"a", "b"}}, false},
        {"sendEvent://a:b", "a:b", {}, false},
        {"sendEvent://tap,k:1,k:2", "tap", {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        std::string name, error;
        SingleStore::Params params;
        // True means that the link is of the event kind, not that it is well formed: the refused
        // case also returns true and is told apart by its error text. An ordinary web link returns
        // false, which leaves it to be handled as a link to open.
        ASSERT_TRUE(SingleStore::ParseSendEvent(c.link, name, params, error));
        EXPECT_EQ(error.empty(), !c.refused);
        if (c.refused) continue;
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(params, c.params);
    }
    std::string name, error;
    SingleStore::Params params;
    EXPECT_FALSE(SingleStore::ParseSendEvent("https://example.org", name, params, error));
}

TEST(BookLinks, OnlyWebAndMailLinksMayLeaveTheBook) {
    struct Case {
        const char* link;
        bool openable;
    };
    // Blanks around the link are ignored and the scheme may be in capitals, but something must
    // follow it, so a bare scheme is refused. A line break within the link refuses it as well,
    // whatever the scheme.
    const std::vector<Case> cases = {
        {"https://example.org/page?a=1", true},
        {"http://example.org", true},
        {"  HTTPS://example.org  ", true},
        {"mailto:parents@example.org", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"example.org", false},
        {"https://", false},
        {"mailto:", false},
        {"https://example.org/\n; rm -rf ~", false},
        {"sh -c 'x'", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(SingleStore::IsOpenableLink(c.link), c.openable);
    }
}

class GatedLinks : public ShellClock {
protected:
    void SetUp() override {
        ShellClock::SetUp();
        scenes = std::make_unique<SceneController>(SceneController::Hooks{});
        SingleStore::Hooks hooks;
        hooks.loadBook = [](const std::string&, const std::string&, std::function<void()>) {};
        hooks.gate = [this](std::function<void()> ok, std::function<void()> fail) {
            ++gates;
            (pass ? ok : fail)();
        };
        hooks.openLink = [this](const std::string& url) { opened.push_back(url); };
        hooks.sendEvent = [this](const std::string& name, const SingleStore::Params&) { events.push_back(name); };
        hooks.setRated = [this] { rated = true; };
        hooks.pageIndex = [] { return 4; };
        store = std::make_unique<SingleStore>(hooks, loading, *scenes);
    }
    Orchel::LoadingScreen loading;
    std::unique_ptr<SceneController> scenes;
    std::unique_ptr<SingleStore> store;
    int gates = 0;
    bool pass = true, rated = false;
    std::vector<std::string> opened, events;
};

TEST_F(GatedLinks, LinksOpenOnlyAfterTheGateAndOnlyWhenSafe) {
    store->OnOpenUrl(" https://example.org/a ");
    store->OnOpenUrl("file:///etc/passwd");
    pass = false;
    store->OnOpenUrl("https://example.org/b");
    store->OnOpenUrl("sendEvent://page_open");
    // The three are the two web links and the file link. The file link met a gate that lets
    // everyone through and still was not opened, so passing the gate does not replace the check of
    // the link itself.
    EXPECT_EQ(gates, 3) << "event links need no gate";
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/a"});
    EXPECT_EQ(events, std::vector<std::string>{"page_open"});
}

TEST_F(GatedLinks, RatingOpensTheStorePageMarksRatedAndCompletesEitherWay) {
    int completions = 0;
    pass = false;
    // With the gate failed, the completion still runs, so the caller can go on, but nothing is
    // opened, no rate event is sent and the rated mark stays off. The second call passes and does
    // all of these.
    store->OnRate("https://example.org/rate", [&] { ++completions; });
    EXPECT_FALSE(rated);
    pass = true;
    store->OnRate("https://example.org/rate", [&] { ++completions; });
    EXPECT_TRUE(rated);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(events, std::vector<std::string>{"rate"});
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/rate"});
}

TEST_F(GatedLinks, ABannerListWithHostileLinksOpensOnlyItsWebLinkBehindTheGate) {
    const char* list = R"json({"marketingBannersLocolized": [
        {"bannersLocalized": [{"language": "en", "imagePath": "https://img.example.org/1.png", "url": "javascript:alert(1)"}]},
        {"bannersLocalized": []},
        {"bannersLocalized": [{"language": "en", "imagePath": "https://img.example.org/2.png", "url": "file:///etc/passwd"}]},
        {"bannersLocalized": [{"language": "en", "imagePath": "https://img.example.org/3.png", "url": "https://example.org/new-book"},
                              {"language": "de", "url": "https://example.org/ignored"}]},
        {"bannersLocalized": [{"language": "en", "imagePath": "x", "url": "https://example.org/$(reboot)\n"}]}
    ]})json";
    std::vector<BannerLoader::Banner> banners;
    std::string error;
    ASSERT_TRUE(BannerLoader::ParseList(list, "/data", banners, error)) << error;
    ASSERT_EQ(banners.size(), 5u);
    EXPECT_EQ(banners[2].linkUrl, "https://example.org/new-book");
    EXPECT_EQ(banners[2].localImagePath, "/data/banner_2.png") << "the empty entry takes no slot";
    EXPECT_TRUE(banners[4].urlToImage.empty());
    // The gate passes here, so whatever is not opened was turned down for its link and not for
    // want of a parent's answer.
    for (const auto& banner : banners) store->OnOpenUrl(banner.linkUrl);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/new-book", "https://example.org/$(reboot)"}))
        << "the opener is no shell, so the text is only an address";
    // The list must be a JSON object. A valid array is refused too, and the error says why.
    EXPECT_FALSE(BannerLoader::ParseList("[1, 2]", "/data", banners, error));
    EXPECT_FALSE(error.empty());
}

// ---- the loading screen ----

TEST_F(ShellClock, ALoadingScreenHiddenMidwayTurnsAroundAndDropsTheShowsCompletion) {
    Orchel::LoadingScreen screen;
    bool shown = false, hidden = false;
    screen.Show([&] { shown = true; });
    // Half of the 0.3 s a show takes, so the opacity is somewhere in the middle. The bounds are
    // wide because the test is about turning around, not about the shape of the fade.
    Advance(0.15);
    const float midway = screen.opacity();
    EXPECT_GT(midway, 0.2f);
    EXPECT_LT(midway, 0.8f);
    screen.Hide([&] { hidden = true; });
    // Falls inside the 0.1 s wait, so the opacity must not have moved. A drop to 0 or a jump to 1
    // at this point would be seen as a flash.
    Advance(0.05);
    EXPECT_NEAR(screen.opacity(), midway, 0.02f) << "the hide waits 0.1 s from where the show was";
    Advance(1.0);
    // The hide replaces the unfinished show, so the show's completion never runs; a caller must
    // not rely on it for work that has to happen.
    EXPECT_FALSE(shown);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(screen.active());
    EXPECT_EQ(screen.opacity(), 0.0f);
}

TEST_F(ShellClock, ALoadingScreenAlreadyUpStillTakesItsTimeBeforeCompleting) {
    Orchel::LoadingScreen screen;
    screen.Show();
    Advance(0.5);
    bool shown = false;
    screen.Show([&] { shown = true; });
    // The screen is fully up, yet the second show runs its usual 0.3 s: the completion is missing
    // after 0.2 s and there after 0.4 s. Callers can count on the same timing whether or not the
    // screen was up before.
    Advance(0.2);
    EXPECT_FALSE(shown);
    Advance(0.2);
    EXPECT_TRUE(shown);
    EXPECT_EQ(screen.opacity(), 1.0f);
}

// ---- popups and the gate ----

TEST_F(ShellClock, APopupFadesAndSlidesInWithInputOffUntilItHasArrived) {
    BasePopup popup;
    int sounds = 0;
    popup.playSound = [&] { ++sounds; };
    bool done = false;
    popup.Show([&] { done = true; });
    EXPECT_TRUE(popup.active());
    EXPECT_TRUE(BasePopup::InputLocked());
    // The content starts 2048 units off its place and slides to 0, while the backdrop fades in at
    // the same time. The backdrop is done by 0.35 s and the content by 0.45 s; the completion and
    // the release of the input wait for the later of the two.
    EXPECT_EQ(popup.contentPosition().y, 2048.0f);
    Advance(0.35);
    EXPECT_NEAR(popup.backdrop(), 1.0f, 0.01f);
    EXPECT_FALSE(done) << "the content is still moving";
    EXPECT_TRUE(BasePopup::InputLocked());
    Advance(0.1);
    EXPECT_TRUE(done);
    EXPECT_FALSE(BasePopup::InputLocked());
    EXPECT_EQ(popup.contentPosition().y, 0.0f);

    int closes = 0;
    popup.onClose = [&] { ++closes; };
    bool hidden = false;
    popup.Hide([&] { hidden = true; });
    EXPECT_TRUE(BasePopup::InputLocked());
    Advance(0.45);
    EXPECT_TRUE(hidden);
    EXPECT_FALSE(popup.active());
    EXPECT_FALSE(BasePopup::InputLocked());
    EXPECT_EQ(closes, 1);
    // One sound for the showing and one for the hiding.
    EXPECT_EQ(sounds, 2);

    bool again = false;
    popup.Hide([&] { again = true; });
    Advance(0.5);
    EXPECT_FALSE(again) << "hiding a hidden popup does nothing";
    EXPECT_EQ(closes, 1);
}

class Gate : public ShellClock {
protected:
    void SetUp() override {
        ShellClock::SetUp();
        // Replaces the dice with a scripted list. A number is taken from the front and brought
        // into the range asked for, and an empty list gives the lowest value, so a test that does
        // not care about the question can leave draws empty.
        gate.random = [this](int low, int high) {
            int v = draws.empty() ? low : draws.front();
            if (!draws.empty()) draws.erase(draws.begin());
            return v < low ? low : (v > high ? high : v);
        };
    }
    ParentsGatePopup gate;
    std::vector<int> draws;
    int successes = 0, failures = 0;
    void Open() {
        gate.Show([this] { ++successes; }, [this] { ++failures; });
        // Half a second lets the gate arrive before a test uses it, as a popup needs up to 0.45 s.
        Advance(0.5);
    }
};

TEST_F(Gate, TheKeypadPassesOnTheRightDigitsAndAsksAgainOnWrongOnes) {
    // Two questions in one list: 7, 2, 9 for the first and 1, 1, 1 for the one that follows the
    // wrong entry.
    draws = {7, 2, 9, 1, 1, 1};
    Open();
    EXPECT_EQ(gate.questionText, "seven, two, nine");
    gate.PressedNumber(7);
    // Already wrong, as the second digit should be 2, but the entry is judged only when it has as
    // many digits as the question. Until then both typed digits stay on show, and the third one
    // brings the new question.
    gate.PressedNumber(3);
    EXPECT_EQ(gate.answerText, "7 3");
    EXPECT_EQ(gate.questionText, "<color=#0099ff>seven, </color>two, nine");
    gate.PressedNumber(9);
    EXPECT_EQ(gate.questionText, "one, one, one") << "a wrong entry asks a new question";
    EXPECT_TRUE(gate.active());
    for (int d : {1, 1, 1}) gate.PressedNumber(d);
    EXPECT_EQ(successes, 0) << "the gate fades out first";
    Advance(0.5);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(gate.active());
}

TEST_F(Gate, ClosingTheGateWithoutAnAnswerRunsTheFailureOnce) {
    Open();
    gate.Hide();
    Advance(0.5);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(successes, 0);
    // The second hide finds the gate closed and must not report the failure again, or the caller
    // would handle one refusal twice.
    gate.Hide();
    Advance(0.5);
    EXPECT_EQ(failures, 1);
}

TEST_F(Gate, APopupBehindTheGateShowsOnlyAfterTheRightAnswer) {
    BasePopup settings;
    settings.parentsGatePopup = &gate;
    std::vector<BasePopup*> shown;
    BasePopup::onShown = [&](BasePopup* p) { shown.push_back(p); };
    draws = {4, 4, 4};
    // Does not show the settings but the gate set on them. They follow from the gate's success, so
    // the order of the two in the list is part of the check.
    settings.Show();
    Advance(0.5);
    EXPECT_EQ(shown, std::vector<BasePopup*>{&gate});
    EXPECT_FALSE(settings.active());
    for (int d : {4, 4, 4}) gate.PressedNumber(d);
    Advance(0.5);
    EXPECT_EQ(shown, (std::vector<BasePopup*>{&gate, &settings}));
    EXPECT_TRUE(settings.active());
    // The callback is static and refers to the local list, so it has to go before the test
    // returns. The checks above do not stop the test when they fail, so this line is reached in
    // that case too.
    BasePopup::onShown = nullptr;
}

TEST_F(Gate, TheSumVariantHasThreeDistinctAnswersExactlyOneRight) {
    ParentGateNumbers numbers(gate);
    for (int round = 0; round < 200; ++round) {
        numbers.RefreshParentGate();
        // The first number is 10, as the question text shows, and the second lies between 1 and 9,
        // so the right answer is between 11 and 19. The loop counts how many of the three buttons
        // carry it.
        const int right = numbers.number1 + numbers.number2();
        EXPECT_GE(numbers.number2(), 1);
        EXPECT_LE(numbers.number2(), 9);
        int rights = 0;
        for (int a : numbers.answers()) {
            EXPECT_GE(a, 10);
            EXPECT_LE(a, 40);
            rights += a == right;
        }
        EXPECT_EQ(rights, 1);
        auto a = numbers.answers();
        EXPECT_TRUE(a[0] != a[1] && a[1] != a[2] && a[0] != a[2]);
    }
    EXPECT_EQ(numbers.questionText, "10+" + std::to_string(numbers.number2()) + "=");
}

TEST_F(Gate, TheSumVariantFailsOnAWrongButtonAndPassesOnTheRightOne) {
    ParentGateNumbers numbers(gate);
    Open();
    numbers.RefreshParentGate();
    const std::string right = std::to_string(numbers.number1 + numbers.number2());
    // Picks a text that is sure to be wrong: 11 as a rule, and 12 when 11 happens to be right. One
    // wrong button ends the gate with a failure, whereas the keypad asks a new question.
    numbers.CheckAnswer(right == "11" ? "12" : "11");
    Advance(0.5);
    EXPECT_EQ(failures, 1);
    Open();
    numbers.CheckAnswer(right);
    Advance(0.5);
    EXPECT_EQ(successes, 1);
    EXPECT_EQ(failures, 1);
}

}  // namespace

namespace {

class ShellMessages : public ShellClock {
protected:
    void SetUp() override {
        ShellClock::SetUp();
        scenes = std::make_unique<SceneController>(ClockOnly());
        BookEditorAPIHandler::Shell shell;
        shell.scenes = scenes.get();
        // Turns an event into one line, the name followed by its parameters. They come from a
        // sorted map, so the line does not depend on their order in the message.
        shell.sendEvent = [this](const std::string& name, const BookEditorAPIHandler::Args& params) {
            std::string line = name;
            for (const auto& [k, v] : params) line += " " + k + "=" + v;
            events.push_back(line);
        };
        shell.language = [this] { return language; };
        // Knows two languages and refuses others by returning false, which lets a test tell an
        // accepted change from a refused one.
        shell.setLanguage = [this](const std::string& name) {
            if (name != "English" && name != "German") return false;
            language = name;
            return true;
        };
        shell.loadingScreen = &loading;
        handler.RegisterShellMethods(shell);
    }
    BookEditorAPIHandler handler;
    Orchel::LoadingScreen loading;
    std::unique_ptr<SceneController> scenes;
    std::vector<std::string> events;
    std::string language = "English";
};

TEST_F(ShellMessages, AreaAnalyticsAndLanguageMessagesReachTheShell) {
    handler.RecieveMessage("method=gotoscene event=forest");
    EXPECT_EQ(scenes->GetCurrentScene(), Scenes::Forest);
    handler.RecieveMessage("method=switchscene event=menu");
    EXPECT_EQ(scenes->GetCurrentScene(), Scenes::MainMenu);
    handler.RecieveMessage("method=analytics event=page_read page=3");
    // An analytics message without an event has no name to send, so it leaves the list as it was.
    handler.RecieveMessage("method=analytics page=3");
    EXPECT_EQ(events, std::vector<std::string>{"page_read page=3"});

    handler.RecieveMessage("method=changeLocale locale=English");
    EXPECT_FALSE(loading.active()) << "the language in use changes nothing";
    handler.RecieveMessage("method=changeLocale locale=German");
    EXPECT_EQ(language, "German");
    EXPECT_TRUE(loading.active()) << "up until the reloaded book's scene change";
}

TEST_F(ShellMessages, AnUnknownLanguageNeverLeavesTheLoadingScreenUp) {
    handler.RecieveMessage("method=changeLocale locale=Klingon");
    // Long enough for a loading screen that was raised for the change to come down again. The
    // message without a locale is checked with no wait, as it must not raise the screen at all.
    Advance(1.5);
    EXPECT_EQ(language, "English");
    EXPECT_FALSE(loading.active());
    handler.RecieveMessage("method=changeLocale");
    EXPECT_FALSE(loading.active());
}

}  // namespace

namespace {

// The installation's stored flags across runs, and one run's answers.
struct RateWorld {
    std::map<std::string, bool> flags;
    int session = 1, visits = 0;
    bool online = true, menu = true, rated = false, likes = true;
    int popups = 0, buttons = 0;
    // Starts the next run of the app: the session goes up by one and the visits begin at zero,
    // while the flags stay. Visits for a run must therefore be set after this call. The hooks
    // point back to this world, so it has to outlive the manager and stay where it is.
    RateManager Run() {
        ++session;
        visits = 0;
        RateManager::Hooks hooks;
        hooks.session = [this] { return session; };
        hooks.gameVisits = [this] { return visits; };
        hooks.isRated = [this] { return rated; };
        hooks.likeApp = [this] { return likes; };
        hooks.internetAvailable = [this] { return online; };
        hooks.inMainMenu = [this] { return menu; };
        hooks.readFlag = [this](const std::string& key) -> std::optional<bool> {
            auto it = flags.find(key);
            // A flag never written is reported as absent and not as false, so the rules can tell
            // one that was never touched from one that was used up.
            return it == flags.end() ? std::nullopt : std::optional<bool>(it->second);
        };
        hooks.writeFlag = [this](const std::string& key, bool value) { flags[key] = value; };
        hooks.showRatePopup = [this] { ++popups; };
        hooks.showRateButton = [this] { ++buttons; };
        return RateManager(hooks);
    }
};

TEST(RateRules, EachRuleOpensThePopupOnceInTheInstallationsLifeAndOncePerRun) {
    RateWorld world;
    world.session = 0;
    // session -> popups opened in that run, with two game visits before the main menu each run
    std::vector<int> popupsPerRun;
    for (int run = 1; run <= 20; ++run) {
        RateManager manager = world.Run();
        int before = world.popups;
        world.visits = 2;
        manager.ShowRateInAvailable();
        // The second call in the same run checks the limit of one popup per run; the repeated runs
        // with kept flags check that a rule does not fire again in a later one.
        manager.ShowRateInAvailable();
        popupsPerRun.push_back(world.popups - before);
    }
    // The first rule at session 2, the third at 8, the fourth at 16: three popups in all.
    for (int session = 1; session <= 20; ++session) {
        SCOPED_TRACE(session);
        EXPECT_EQ(popupsPerRun[static_cast<size_t>(session - 1)], (session == 2 || session == 8 || session == 16) ? 1 : 0);
    }
    EXPECT_FALSE(world.flags[RateManager::kFirstKey]);
    EXPECT_FALSE(world.flags[RateManager::kThirdKey]);
    EXPECT_FALSE(world.flags[RateManager::kFourthKey]);
}

TEST(RateRules, NothingIsAskedOnceRatedDislikedOrOffline) {
    struct Case {
        const char* name;
        std::function<void(RateWorld&)> set;
    };
    const std::vector<Case> cases = {
        {"rated", [](RateWorld& w) { w.rated = true; }},
        {"said no to this version", [](RateWorld& w) { w.likes = false; }},
        {"offline", [](RateWorld& w) { w.online = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RateWorld world;
        c.set(world);
        // Run raises the session from 1 to 2, where the first rule would open its popup with these
        // two visits. Nothing but the one changed condition holds it back.
        RateManager manager = world.Run();
        world.visits = 2;
        manager.ShowRateInAvailable();
        EXPECT_EQ(world.popups, 0);
        EXPECT_EQ(world.buttons, 0);
        // No flag was written, so no rule has been used up and the question can still come in a
        // later run.
        EXPECT_TRUE(world.flags.empty());
    }
}

TEST(RateRules, TheButtonIsAllowedForGoodFromTheFirstGameVisitOfASecondStart) {
    RateWorld world;
    world.session = 0;
    RateManager first = world.Run();
    world.visits = 3;
    EXPECT_FALSE(first.canShowRateBtn()) << "never on the first start";
    RateManager second = world.Run();
    EXPECT_FALSE(second.canShowRateBtn()) << "not before a game area was entered";
    world.visits = 1;
    // Away from the main menu the button is not shown, but the permission is stored all the same.
    // The third run makes no game visit and still shows the button, on the strength of that flag.
    world.menu = false;
    second.ShowRateInAvailable();
    EXPECT_EQ(world.buttons, 0) << "shown only in the main menu";
    EXPECT_TRUE(world.flags[RateManager::kButtonKey]);
    RateManager third = world.Run();
    world.menu = true;
    third.ShowRateInAvailable();
    EXPECT_EQ(world.buttons, 1);
    EXPECT_TRUE(third.isRateBtnShownInSession());
}

}  // namespace

namespace {

TEST(ContactMail, SubjectAndBodyAreEscapedAsPython3sQuoteDoes) {
    // Expected texts from python3: urllib.parse.quote(text, safe="-._~").
    struct Case {
        const char* text;
        const char* escaped;
    };
    // Text is escaped byte by byte in UTF-8, so ü becomes two groups and 日 three. A space becomes
    // %20 and not a plus, and the slash is escaped too. The percent sign itself becomes %25, or it
    // would be read as the start of a group.
    const std::vector<Case> cases = {
        {"Garden Walk", "Garden%20Walk"},
        {"User id: 42\n", "User%20id%3A%2042%0A"},
        {"a+b&c=d?e#f/~x_y.z-", "a%2Bb%26c%3Dd%3Fe%23f%2F~x_y.z-"},
        {"Grüße, 日本", "Gr%C3%BC%C3%9Fe%2C%20%E6%97%A5%E6%9C%AC"},
        {"100%", "100%25"},
    };
    for (const Case& c : cases) EXPECT_EQ(MailMessage::Escape(c.text), c.escaped) << c.text;
    MailMessage mail;
    mail.SetEmail("help@example.org");
    mail.SetSubject("Garden Walk");
    mail.SetBody("User id: 42\n");
    // The address goes in as it is, with its at sign, while subject and body are escaped; an
    // ampersand in either would otherwise begin a new field.
    EXPECT_EQ(mail.GetMailRequest(), "mailto:help@example.org?subject=Garden%20Walk&body=User%20id%3A%2042%0A");
}

}  // namespace

namespace {

class ParentsSection : public StoreTest::StoreFixture, public SteppedClock {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Tween::Clear();
        section.loadingScreen = &loading;
        section.currentLangugae = "English";
        section.reloadBook = [this](const std::string& code) { reloads.push_back(code); };
        // Opened and given time to arrive, so that a test starts with the section fully shown and
        // its Hide counts as a real closing.
        section.Show(std::function<void()>());
        Advance(0.5);
    }
    Orchel::LoadingScreen loading;
    BookStore::ForParentsPopup section;
    std::vector<std::string> reloads;
};

TEST_F(ParentsSection, ALanguageChosenReloadsTheBookInItWhenTheSectionCloses) {
    section.ChooseLanguage("German");
    EXPECT_TRUE(reloads.empty()) << "nothing changes before the section closes";
    section.Hide();
    // Checked with no time stepped after Hide: the reload is asked for at once, behind the loading
    // screen, and not when the section has faded out. The hook receives the code de, while the
    // section keeps the name German.
    EXPECT_EQ(reloads, std::vector<std::string>{"de"});
    EXPECT_TRUE(loading.active());
    EXPECT_EQ(section.currentLangugae, "German");
    Advance(0.5);
    EXPECT_FALSE(section.active());
    section.Show(std::function<void()>());
    Advance(0.5);
    section.Hide();
    EXPECT_EQ(reloads.size(), 1u) << "closing again without a choice reloads nothing";
}

TEST_F(ParentsSection, ChoosingTheLanguageInUseReloadsNothing) {
    // A choice equal to the current language is no change, so closing must neither raise the
    // loading screen nor disturb the open book.
    section.ChooseLanguage("English");
    section.Hide();
    Advance(0.5);
    EXPECT_TRUE(reloads.empty());
    EXPECT_FALSE(loading.active());
}

}  // namespace
