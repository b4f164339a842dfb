// The rate flow as a parent meets it (the button, the gate, the popup's pages, the store page) and
// the marketing banner with its gated link.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/io/Files.h"
#include "engine/platform/Localization.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Texture2D.h"
#include "store/shell/BannerLoader.h"
#include "store/shell/LoadImageFromCache.h"
#include "store/shell/ParentsGatePopup.h"
#include "store/shell/RateBtn.h"
#include "store/shell/RateManager.h"
#include "store/shell/RatePopup.h"
#include "store/shell/RateView.h"
#include "store/shell/SwitchTextAppStore.h"
#include "testing/servers/TempFolder.h"

namespace {

using BookStore::ParentsGatePopup;
using BookStore::RatePopup;

// Moves the engine clock in whole steps of 0.02 s without waiting in real time; 0.5 s gives
// int(25.5) = 25 steps. Adding one half guards against a quotient just below a whole number.
void Advance(float seconds) {
    for (int i = 0; i < int(seconds / 0.02f + 0.5f); ++i) engine::Engine::Instance().Step(0.02f);
}

// The gate answered as a parent does: the digits it reads out.
void PassGate(ParentsGatePopup& gate) {
    // The digits are copied before the first press, so the loop does not depend on the gate
    // keeping its question while it takes them.
    const auto digits = gate.questionDigits;
    for (int d : digits) gate.PressedNumber(d);
    Advance(0.5f);
}
void FailGate(ParentsGatePopup& gate) {
    // Each press is the right digit plus one, wrapped at ten: 3 becomes 4 and 9 becomes 0. All
    // three are thus wrong but still valid keys.
    for (int i = 0; i < 3; ++i) gate.PressedNumber((gate.questionDigits[static_cast<size_t>(i)] + 1) % 10);
    gate.Hide();
    Advance(0.5f);
}

// One installation: stored flags, the session number, this run's game visits, and everything the
// popup sends, wired as the shell wires the rate manager, the button and the popup.
class RateFlow : public testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Instance().Reset();
        RatePopup::Hooks popupHooks;
        popupHooks.sendEvent = [this](const std::string& name, const RatePopup::Params& params) {
            std::string line = name;
            // The event and its parameters are joined into one line, such as "rate_show times=1",
            // so tests can compare whole events as strings.
            for (const auto& [k, v] : params) line += " " + k + "=" + v;
            events.push_back(line);
        };
        popupHooks.rateShowCount = [this] { return rateShowCount; };
        popupHooks.setRateShowCount = [this](int n) { rateShowCount = n; };
        popupHooks.setLikeApp = [this](bool like) { likeApp = like; };
        popupHooks.hideRateButton = [this] { button.Hide(); };
        // The manager is looked up when the hook runs. It does not exist yet at this point, and
        // NextRun() replaces it later while the popup stays, so the hook always reaches the
        // current one.
        popupHooks.goToStore = [this] { manager->GoToStore(); };
        popupHooks.openContactUs = [this] { opened.push_back("mail"); };
        popupHooks.setStarSad = [this](bool sad) { starSad = sad; };
        popupHooks.resetFigures = [this] { ++figureResets; };
        popup = std::make_unique<RatePopup>(popupHooks);
        likeView.closeEvent = "rate_close_like";
        rateView.closeEvent = "rate_close_rate";
        // The order matters: the popup opens at the first page in this list. Both pages are
        // members of the fixture, and the popup only points to them.
        popup->views = {&likeView, &rateView};

        RateManager::Hooks hooks;
        hooks.session = [this] { return session; };
        hooks.gameVisits = [this] { return visits; };
        hooks.isRated = [this] { return rated; };
        hooks.likeApp = [this] { return likeApp; };
        hooks.internetAvailable = [] { return true; };
        hooks.inMainMenu = [] { return true; };
        // An absent flag is reported as nullopt and not as false, so the manager can tell a rule
        // that was never stored from one that has been used up.
        hooks.readFlag = [this](const std::string& key) -> std::optional<bool> {
            auto it = flags.find(key);
            return it == flags.end() ? std::nullopt : std::optional<bool>(it->second);
        };
        hooks.writeFlag = [this](const std::string& key, bool v) { flags[key] = v; };
        hooks.showRateButton = [this] {
            button.canShowRateButton = true;
            button.Show();
        };
        hooks.showRatePopup = [this] { popup->Show(); };
        // No failure callback is passed, so a wrong answer leaves the flow with nothing to run.
        hooks.gate = [this](std::function<void()> onSuccess) { gate.Show(std::move(onSuccess), nullptr); };
        hooks.markRated = [this] { rated = true; };
        hooks.language = [] { return std::string("English"); };
        hooks.openLink = [this](const std::string& url) { opened.push_back(url); };
        hooks.rateLink = "https://store.example/app";
        // The copy lets NextRun() build a fresh manager over the same stored values. The hooks
        // capture the fixture and not the values, so changes to session, visits or flags are seen
        // at once.
        managerHooks = hooks;
        manager = std::make_unique<RateManager>(hooks);
        button.onPress = [this] { manager->OnRateBtnPress(); };
        button.animator.play = [this](const std::string& state) { buttonStates.push_back(state); };
    }
    void TearDown() override {
        popup.reset();
        engine::Engine::Instance().Reset();
    }
    // The next start of the application: a new run that keeps only what is stored.
    void NextRun() { manager = std::make_unique<RateManager>(managerHooks); }
    // The main menu is reached; true when the popup opened by a rule.
    bool MainMenu() {
        // The count also rises when the button opens the popup, so only its change across this
        // call tells whether a rule opened it.
        const int before = rateShowCount;
        manager->ShowRateInAvailable();
        Advance(0.5f);
        return rateShowCount > before;
    }

    ParentsGatePopup gate;
    std::unique_ptr<RatePopup> popup;
    RateView likeView, rateView;
    RateBtn button;
    RateManager::Hooks managerHooks;
    std::unique_ptr<RateManager> manager;
    // Together with the session, the show count and the rated and like answers, this map is what
    // outlives a run. What the manager holds itself is lost in NextRun().
    std::map<std::string, bool> flags;
    int session = 1, visits = 0, rateShowCount = 0, figureResets = 0;
    bool rated = false, likeApp = true, starSad = false;
    std::vector<std::string> events, opened, buttonStates;
};

TEST_F(RateFlow, EachRuleOpensThePopupOnceInTheInstallationsLifeAndAtMostOncePerRun) {
    struct Run {
        int session, visits;
        bool opens;
        const char* clearedFlag;
    };
    // First start: nothing; second start with two game visits: the first rule; eighth start: the
    // third rule; sixteenth on this (Android-like) platform: the fourth; later: never again.
    const Run runs[] = {{1, 5, false, nullptr},
                        {2, 2, true, RateManager::kFirstKey},
                        {3, 2, false, nullptr},
                        {8, 0, true, RateManager::kThirdKey},
                        {9, 0, false, nullptr},
                        {16, 0, true, RateManager::kFourthKey},
                        {40, 3, false, nullptr}};
    for (const Run& run : runs) {
        SCOPED_TRACE("session " + std::to_string(run.session));
        // The flags are copied before the run, so the check below can show which of them this run
        // changed.
        const std::map<std::string, bool> before = flags;
        session = run.session;
        visits = run.visits;
        NextRun();
        EXPECT_EQ(MainMenu(), run.opens);
        EXPECT_FALSE(MainMenu()) << "at most one popup per run";
        if (run.clearedFlag) {
            EXPECT_EQ(flags[run.clearedFlag], false);
            for (const auto& [key, value] : flags)
                if (key != run.clearedFlag && key != RateManager::kButtonKey) {
                    // A rule that opens the popup may use up its own flag only. A flag that was
                    // not stored before counts as true, and the button's flag is left out of the
                    // comparison because it is not one of the rules.
                    EXPECT_EQ(before.count(key) ? before.at(key) : true, value) << key;
                }
        }
        // Only the manager is rebuilt between runs, so a popup left open would carry over into the
        // next one. The steps after this let the hiding finish.
        if (popup->active()) popup->Hide();
        Advance(0.5f);
    }
    // Seven runs with two visits to the main menu each give three openings, in sessions 2, 8 and
    // 16.
    EXPECT_EQ(rateShowCount, 3);
    EXPECT_EQ(events.front(), "rate_show times=1");
}

TEST_F(RateFlow, TheButtonAsksTheGateAndOnlyTheRightAnswerOpensThePopupAtItsFirstPage) {
    session = 2;
    visits = 1;
    // The first rule is marked as used, so the main menu opens nothing by itself and the popup can
    // come only from the button.
    flags[RateManager::kFirstKey] = false;
    EXPECT_FALSE(MainMenu());
    ASSERT_TRUE(button.active()) << "second start, one game visit: the button is allowed";
    EXPECT_EQ(flags[RateManager::kButtonKey], true);

    button.OnPress();
    Advance(0.5f);
    ASSERT_TRUE(gate.active());
    FailGate(gate);
    EXPECT_FALSE(popup->active()) << "a wrong answer opens nothing";

    button.OnPress();
    Advance(0.5f);
    PassGate(gate);
    ASSERT_TRUE(popup->active());
    // Opening starts at the first page of the list, whichever page an earlier opening ended on.
    EXPECT_EQ(popup->currentView(), &likeView);
    EXPECT_TRUE(likeView.shown());
    EXPECT_EQ(events.back(), "rate_show times=1");

    // Switching hides the old page and makes the new one current, which decides the event sent on
    // closing.
    popup->SwitchView(&rateView);
    EXPECT_FALSE(likeView.shown());
    popup->MakeStarSad();
    popup->Hide();
    Advance(0.5f);
    EXPECT_FALSE(popup->active());
    EXPECT_EQ(events.back(), "rate_close_rate") << "the page shown when closed names the close";
    // Closing undoes what the visit changed: the sad star is put back and the figures are reset
    // once.
    EXPECT_FALSE(starSad);
    EXPECT_EQ(figureResets, 1);
    popup->Hide();
    EXPECT_EQ(events.back(), "rate_close_rate");
    EXPECT_EQ(std::count(events.begin(), events.end(), "rate_close_rate"), 1) << "closing a closed popup sends nothing";
}

TEST_F(RateFlow, GoingToTheStoreOpensItsPageInTheUiLanguageAndEndsTheAskingForGood) {
    session = 2;
    visits = 2;
    ASSERT_TRUE(MainMenu());
    popup->LikeApp(true);
    popup->Rate();
    Advance(0.5f);
    EXPECT_TRUE(rated);
    // The language reported by the hook is added to the store link as the "lang" parameter.
    EXPECT_EQ(opened, std::vector<std::string>{"https://store.example/app?lang=English"});
    EXPECT_FALSE(popup->active());
    // The state name is matched letter by letter, so it has to stay spelled as the button plays
    // it. One entry shows that the button was hidden once.
    EXPECT_EQ(buttonStates, std::vector<std::string>{"RateDisapear"});
    const std::vector<std::string> expected = {"rate_show times=1", "rate_likeapp", "rate_rateapp"};
    // The popup also closed on the way to the store, yet no close event is among the three. Only a
    // close by the user is reported by page.
    EXPECT_EQ(events, expected);

    session = 8;
    // The button is switched off by hand, so finding it inactive below means that the new run did
    // not show it again.
    button.SetActive(false);
    NextRun();
    EXPECT_FALSE(MainMenu()) << "rated: the third rule never opens it";
    EXPECT_FALSE(button.active());
}

TEST_F(RateFlow, SayingNoHidesTheButtonAndSilencesTheFlowUntilTheNextVersion) {
    session = 2;
    visits = 2;
    ASSERT_TRUE(MainMenu());
    popup->LikeApp(false);
    EXPECT_EQ(events.back(), "rate_dontlikeapp");
    EXPECT_EQ(buttonStates, std::vector<std::string>{"RateDisapear"});
    popup->ContactUs();
    EXPECT_EQ(opened, std::vector<std::string>{"mail"});
    EXPECT_EQ(events.back(), "rate_writeletter");

    // In session 8 the third rule would open the popup, so the stored answer alone must be holding
    // it back.
    session = 8;
    NextRun();
    EXPECT_FALSE(MainMenu());
    // Only the answer changes here, within the same run. The refusal above therefore neither used
    // up the third rule nor counted as this run's one popup.
    likeApp = true;  // a new version asks its own question
    EXPECT_TRUE(MainMenu());
}

TEST(SwitchTextAppStore, TheQuestionNamesTheStoreOfThisPlatformEverywhereItAppears) {
    // The translations are shared by the whole process, so they are cleared here and again at the
    // end.
    engine::Localization::Reset();
    engine::Localization::AddLanguage("English", {{"Sheet1/rate_question_rate_app", "Rate us in the AppStore! The AppStore loves you"},
                                                  {"other", "No store here"}});
    engine::Localization::SetCurrentLanguage("English");
    std::vector<std::string> shown;
    SwitchTextAppStore question;
    question.setText = [&](const std::string& text) { shown.push_back(text); };
    // No term was set, so this one uses its default, the rate question. Both mentions of the
    // AppStore in it must be replaced.
    question.Start();
    SwitchTextAppStore plain;
    plain.term = "other";
    plain.setText = question.setText;
    plain.Start();
    SwitchTextAppStore missing;
    missing.term = "Sheet1/not_there";
    missing.setText = question.setText;
    // For a term without a translation setText is not called at all, which is why three components
    // give only two texts.
    missing.Start();
    const std::vector<std::string> expected = {"Rate us in the Google Play! The Google Play loves you", "No store here"};
    EXPECT_EQ(shown, expected) << "an untranslated term shows nothing";
    engine::Localization::Reset();
}

// ---- banners ----

std::string Picture(int width, int height) {
    // Makes a real PNG of one colour and returns its bytes as a string, the form in which the host
    // map keeps bodies. The width also identifies the picture later in shownWidths.
    engine::Image image(width, height, engine::TextureFormat::RGBA32);
    image.Fill({255, 200, 0, 255});
    const std::vector<uint8_t> png = engine::ImageCodec::EncodePng(image);
    return std::string(png.begin(), png.end());
}

class Banners : public testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Instance().Reset();
        // The flag is static and outlives a test, so it is cleared here and in TearDown. Left set,
        // it would keep the banners of later tests from showing.
        LoadImageFromCache::isInGame = false;
        // There is no view yet, so this call only builds the loader. The two are linked by hand at
        // the end of SetUp, and by NewRun() itself from then on.
        NewRun();
        LoadImageFromCache::Hooks hooks;
        hooks.setImage = [this](std::shared_ptr<engine::Texture2D> t) { shownWidths.push_back(t->width()); };
        hooks.play = [this](const std::string& state) { states.push_back(state); };
        hooks.gate = [this](std::function<void()> onSuccess) {
            ++gateAsks;
            // The gate answers within the tap, so a test can look at the result right after
            // OnTap().
            if (gatePasses) onSuccess();
        };
        hooks.openLink = [this](const std::string& url) {
            launched.push_back(url);
            return true;
        };
        view = std::make_unique<LoadImageFromCache>(hooks);
        view->loader = loader.get();
        loader->banner = view.get();
    }
    // A new run: the list and every picture are fetched anew.
    void NewRun() {
        // The view keeps a raw pointer to the loader. The banner is therefore hidden while the old
        // loader is still there, and the link is renewed in both directions once the new one is
        // made.
        if (view) view->HideMarketingBanner();
        // The banner host: addresses to bodies; anything else fails as a 404 would.
        loader = std::make_unique<BannerLoader>(
            [this](const std::string& url, std::function<void(bool, std::string, std::string)> done) {
                // Replies come within the request, so the list and its pictures have been dealt
                // with by the time ShowMarketingBanner() returns. Addresses missing from the host
                // are recorded too.
                requests.push_back(url);
                auto it = host.find(url);
                if (it == host.end()) done(false, "", "HTTP 404");
                else done(true, it->second, "");
            },
            folder.path());
        loader->remoteJsonPath = "https://banners.example/list.json";
        if (view) {
            view->loader = loader.get();
            loader->banner = view.get();
        }
    }
    void TearDown() override { LoadImageFromCache::isInGame = false; }

    // Publishes the list under the address the loader asks for. A pair with an empty first part
    // becomes an entry without any language. The texts go into the JSON unescaped, so they must
    // hold no quote or backslash.
    void List(const std::vector<std::pair<std::string, std::string>>& entries) {
        std::string json = R"({"marketingBannersLocolized": [)";
        for (size_t i = 0; i < entries.size(); ++i) {
            if (i) json += ", ";
            if (entries[i].first.empty()) json += R"({"bannersLocalized": []})";
            else
                json += R"({"bannersLocalized": [{"language": "English", "imagePath": ")" + entries[i].first + R"(", "url": ")" +
                        entries[i].second + R"("}]})";
        }
        host["https://banners.example/list.json"] = json + "]}";
    }

    pbtest::TempFolder folder{"banners"};
    std::map<std::string, std::string> host;
    std::unique_ptr<BannerLoader> loader;
    std::unique_ptr<LoadImageFromCache> view;
    std::vector<std::string> requests, states, launched;
    std::vector<int> shownWidths;
    int gateAsks = 0;
    bool gatePasses = true;
};

TEST_F(Banners, SkippedEntriesTakeNoSlotAndTinyOrBrokenPicturesAreNeverShown) {
    host["https://banners.example/a.png"] = Picture(40, 20);
    // One short side is enough for a refusal: this picture is 30 pixels high but only 3 wide.
    host["https://banners.example/c.png"] = Picture(3, 30);
    host["https://banners.example/d.png"] = "not a picture";
    List({{"https://banners.example/a.png", "https://shop.example/a"},
          {"", ""},
          {"https://banners.example/c.png", "https://shop.example/c"},
          {"https://banners.example/d.png", "https://shop.example/d"}});
    view->ShowMarketingBanner();
    ASSERT_TRUE(loader->isJsonDownloaded);
    // There is one element for each of the four list entries, but the empty entry fills none. The
    // three pictures take 0 to 2 and the last element stays blank.
    ASSERT_EQ(loader->banners.size(), 4u);
    EXPECT_TRUE(loader->banners[0].isDownloaded);
    EXPECT_EQ(loader->banners[0].localImagePath, folder / "banner_0.png");
    EXPECT_EQ(loader->banners[1].urlToImage, "https://banners.example/c.png") << "the empty entry used no slot number";
    EXPECT_FALSE(loader->banners[1].isDownloaded) << "3 pixels wide is no banner";
    EXPECT_FALSE(loader->banners[2].isDownloaded);
    EXPECT_TRUE(loader->banners[3].urlToImage.empty());
    EXPECT_EQ(engine::Files::ReadText(folder / "banner_0.png"), host["https://banners.example/a.png"]) << "the bytes as they came";
    // A refused picture is not written to the folder, so a saved file belongs to a banner that can
    // be shown.
    EXPECT_FALSE(engine::Files::Exists(folder / "banner_1.png"));
    EXPECT_EQ(shownWidths, std::vector<int>{40});
    EXPECT_EQ(states, std::vector<std::string>{"MarketingBannerShow"});
    // Only banner 0 was downloaded, so a random choice that considers usable banners alone has one
    // possible answer. Twenty draws make a wrong one likely to be seen.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(loader->GetRandomBannerIndex(), 0);

    view->HideMarketingBanner();
    EXPECT_EQ(states.back(), "MarketingBannerHide");
    EXPECT_TRUE(loader->canSwitchBanner);
    // This blocks new showings, so the banner is hidden first and the check below tells about the
    // flag alone.
    LoadImageFromCache::isInGame = true;
    view->ShowMarketingBanner();
    EXPECT_FALSE(view->isShowing()) << "no banner while a game area is open";
}

TEST_F(Banners, OnlyHttpHttpsAndMailtoLinksOpenAndOnlyBehindThePassedGate) {
    struct Case {
        const char* link;
        bool opens;
    };
    const Case cases[] = {
        {"https://shop.example/offer?x=1&y=2", true},
        {"mailto:hello@example.com", true},
        {"http://shop.example/$(reboot);`id`|cat", true},  // opened as one argument, never through a shell
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"sh -c 'rm -rf ~'", false},
        {"https://", false},
        {"https://shop.example/\nrm -rf ~", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        host.clear();
        host["https://banners.example/a.png"] = Picture(16, 8);
        List({{"https://banners.example/a.png", c.link}});
        // The loader fetches a list once per run, so each link needs a new run to be read. This
        // also hides the banner of the previous case.
        NewRun();
        launched.clear();
        gateAsks = 0;
        // Each link is tapped twice, first with a gate that refuses and then with one that lets
        // the parent through. The failed gate leaves the banner up, so the second tap needs no new
        // showing.
        gatePasses = false;
        ASSERT_FALSE(view->isShowing());
        view->ShowMarketingBanner();
        ASSERT_TRUE(view->isShowing());
        view->OnTap();
        // The gate is asked even for a link that is going to be refused, so the kind of link is
        // not what decides whether the question appears.
        EXPECT_EQ(gateAsks, 1);
        EXPECT_TRUE(launched.empty()) << "a failed gate opens nothing";
        gatePasses = true;
        view->OnTap();
        EXPECT_EQ(launched.size(), c.opens ? 1u : 0u);
        if (c.opens) {
            // The link reaches the opener unchanged, with its query and special characters as they
            // stood in the list.
            EXPECT_EQ(launched[0], c.link);
        }
    }
}

TEST_F(Banners, TheBannerShownLastIsTheOneATapOpens) {
    host["https://banners.example/a.png"] = Picture(10, 10);
    host["https://banners.example/b.png"] = Picture(12, 10);
    List({{"https://banners.example/a.png", "https://shop.example/a"}, {"https://banners.example/b.png", "https://shop.example/b"}});
    view->ShowMarketingBanner();
    // Showing picks at random, so these rounds may leave either banner as the last choice.
    // ShowBanner(1) then fixes the picture, and the tap must follow it and not an earlier pick.
    for (int i = 0; i < 3; ++i) {
        view->HideMarketingBanner();
        view->ShowMarketingBanner();
    }
    view->ShowBanner(1);
    view->OnTap();
    EXPECT_EQ(gateAsks, 1);
    EXPECT_EQ(launched, std::vector<std::string>{"https://shop.example/b"});
}

TEST_F(Banners, AListThatCannotBeFetchedOrReadShowsNothingAndIsAskedForAgain) {
    // The host has no list yet, so this request fails as not found. The next one gets text that is
    // not JSON, and neither may mark the list as downloaded.
    view->ShowMarketingBanner();
    EXPECT_FALSE(loader->isJsonDownloaded);
    host["https://banners.example/list.json"] = "{not json";
    view->ShowMarketingBanner();
    EXPECT_FALSE(loader->isJsonDownloaded);
    EXPECT_FALSE(view->isShowing());
    // Each showing asked once for the list, and no picture was requested in between.
    EXPECT_EQ(requests.size(), 2u);
}

}  // namespace
