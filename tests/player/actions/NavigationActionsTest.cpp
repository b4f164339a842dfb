// The actions that reach past the action graph: page changes, popups, restarts, arrival hooks,
// the page list, the book's language, links, screenshots and named messages.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/MessageReceiver.h"
#include "engine/image/ImageCodec.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/PointerEventData.h"
#include "player/PlayerStoreBinding.h"
#include "player/actions/ActionFactory.h"
#include "player/actions/ChangeLocaleAction.h"
#include "player/actions/ChangeSceneAction.h"
#include "player/actions/MessageReceiverAction.h"
#include "player/actions/OpenURL.h"
#include "player/actions/PopupAction.h"
#include "player/actions/SceneAction.h"
#include "player/actions/ScreenshotAction.h"
#include "player/actions/SendMessageAction.h"
#include "player/actions/UITextStateAction.h"
#include "player/components/UITextComponent.h"
#include "tests/player/actions/ActionPageFixture.h"

namespace {

using namespace action_test;
using namespace ViziVuzuza::Actions;

// Sink ids are worked out from these scene ids, at ten ids for each scene, so two scene ids must
// never be equal.
constexpr int kPage2 = 110;
constexpr int kPopup = 200;
constexpr int kOverlay = 300;
constexpr int kRatePage = 120;

// The player as the actions see it, with every request the actions make written down first; it
// can pretend a switch is running and a host screenshot hook is set.
class RecordingController : public ViziVuzuza::BookContext::Controller {
public:
    // Both references are borrowed: the player and the trace have to outlive this controller.
    RecordingController(ViziVuzuza::Player& player, Trace& trace) : p(player), trace(trace) {}
    ViziVuzuza::Player& p;
    Trace& trace;
    // Tests set this to make the actions believe a switch is running while the real player is
    // idle.
    bool switching = false;
    bool screenshotHook = false;
    // The paths handed over, kept apart from the trace because they depend on the machine's
    // temporary folder.
    std::vector<std::string> screenshots;

    Scene* GetCurrentScene() const override { return p.GetCurrentScene(); }
    Scene* GetCurrentPage() const override { return p.GetCurrentPage(); }
    Scene* GetCurrentPopup() const override { return p.GetCurrentPopup(); }
    int GetCurrentPageIndex() const override { return p.GetCurrentPageIndex(); }
    // Either source is enough, so clearing the flag does not hide a real switch that the player is
    // still doing.
    bool Switching() const override { return switching || p.Switching(); }
    // The request is written down before it is passed on, so it stands in the trace ahead of
    // whatever the switch itself fires. A null scene is written as -1.
    void SwitchToScene(Scene* scene, std::function<void()> onComplete, bool updatePages) override {
        trace.Add("switch " + std::to_string(scene ? scene->id : -1));
        p.SwitchToScene(scene, std::move(onComplete), updatePages);
    }
    void SwitchToPage(int pageIndex, std::function<void()> onComplete) override {
        trace.Add("page " + std::to_string(pageIndex));
        p.SwitchToPage(pageIndex, std::move(onComplete));
    }
    // Passed on without a trace entry, as are the main menu, rating and social page calls below; a
    // test that needs to see one of them has to add the entry first.
    Scene* SwitchToPage(const std::string& name, std::function<void()> onComplete) override {
        return p.SwitchToPage(name, std::move(onComplete));
    }
    void SwitchToMainMenu(std::function<void()> onComplete) override { p.SwitchToMainMenu(std::move(onComplete)); }
    void ShowPopup(Scene* popupScene) override {
        trace.Add("show popup " + std::to_string(popupScene ? popupScene->id : -1));
        p.ShowPopup(popupScene);
    }
    // `complete` tells a popup that was completed from one that was merely closed, and the two are
    // written down differently so that tests can tell them apart.
    void HidePopup(std::function<void()> onComplete, bool complete) override {
        trace.Add(complete ? "hide popup completed" : "hide popup");
        p.HidePopup(std::move(onComplete), complete);
    }
    const engine::Material* PageTemplate(bool left) const override { return p.PageTemplate(left); }
    void SetReadMyself(bool value) override { p.SetReadMyself(value); }
    bool IsRated() const override { return p.IsRated(); }
    void Rate(std::function<void()> done) override { p.Rate(std::move(done)); }
    void OpenURL(const std::string& url) override {
        trace.Add("open [" + url + "]");
        p.OpenURL(url);
    }
    void OpenSocialPage(const std::string& url, std::function<void()> done) override { p.OpenSocialPage(url, std::move(done)); }
    void SwitchBackToStore() override { p.SwitchBackToStore(); }
    // Written down but not passed on, like ResetScene below. The player therefore stays on its
    // page, and a test sees the request without the effects of carrying it out.
    void NextPage() override { trace.Add("next page"); }
    void ResetScene() override { trace.Add("reset scene"); }
    engine::Entity* ControllerObject() const override { return p.ControllerObject(); }
    // The hint is only written down and never reaches the player. Any position other than 0 reads
    // as bottom, and the time is cut to whole seconds, giving for example "hint bottom [Bees]
    // 50x30 size 31 border for 2".
    void ShowHint(bool popupOverlay, const HintLook& look, int position, const std::string& text, float time,
                  std::function<void()> onHide) override {
        trace.Add(std::string(popupOverlay ? "popup " : "") + "hint " + (position ? "bottom" : "top") + " [" + text + "] " +
                  std::to_string(look.width) + "x" + std::to_string(look.height) + " size " + std::to_string(look.size) +
                  (look.border ? " border" : "") + " for " + std::to_string(static_cast<int>(time)));
        // The bubble tells the tooltip it replaces.
        if (hintHide) hintHide();
        // Kept until the bubble is hidden or replaced, since that is when the tooltip has to be
        // told.
        hintHide = std::move(onHide);
    }
    void HideHint(bool popupOverlay) override {
        trace.Add(std::string(popupOverlay ? "popup " : "") + "hide hint");
        // The stored callback is taken out before it is called, so hiding twice tells the tooltip
        // only once.
        if (auto hide = std::exchange(hintHide, nullptr)) hide();
    }
    std::function<void()> hintHide;
    // Stands for a host that listens for screenshots; the answer is no until a test sets the flag.
    bool HasScreenshotHandler() const override { return screenshotHook; }
    void OnScreenshot(const std::string& path) override {
        trace.Add("screenshot handed over");
        screenshots.push_back(path);
    }
};

class NavigationActionsTest : public ActionPageFixture {
protected:
    // The launcher and the chosen locale are static and would carry over into the next test. The
    // launcher may also capture variables of a test body that has already ended, so it has to go
    // before anything can call it again.
    void TearDown() override {
        engine::UrlOpener::SetLauncher(nullptr);
        ChangeLocaleAction::Locale.reset();
        ActionPageFixture::TearDown();
    }
    // Pages 100 and 110, a rating page 120, popup 200 and the overlay 300, each with its actions;
    // sinks "Start", "Complete", "Stop", "Close", "Collapsed", "Expanded" on page 100 (and copies
    // of them in the popup and overlay); page 100 shown. The actions ask the recording controller.
    void OpenBook(std::initializer_list<Value> pageActions, std::initializer_list<Value> popupActions = {},
                  std::initializer_list<Value> overlayActions = {}, std::initializer_list<Value> page2Actions = {},
                  std::initializer_list<Value> pageNodes = {}) {
        // The camera always comes first, and the nodes a test asks for are added after it.
        Value nodes = L({CameraNode(150)});
        for (const Value& n : pageNodes) nodes.AsList()->Add(n);
        // The function returns void because ASSERT_TRUE needs that. A failure leaves this helper,
        // not the test that called it.
        ASSERT_TRUE(Open(Book({
            SceneRec(kPage, "scene2d", {{"nodes", nodes}, {"actions", L(pageActions)}}),
            SceneRec(kPage2, "scene2d", {{"nodes", L({CameraNode(160)})}, {"actions", L(page2Actions)}}),
            SceneRec(kRatePage, "scene2d", {{"filter", "RATE_BEFORE"}, {"nodes", L({CameraNode(170)})}}),
            SceneRec(kPopup, "popup", {{"popup", "custom"}, {"nodes", L({CameraNode(250)})}, {"actions", L(popupActions)}}),
            SceneRec(kOverlay, "hud", {{"nodes", L({CameraNode(350)})}, {"actions", L(overlayActions)}}),
        })));
        // The recorder is put in place before any scene is shown, so actions that run while a
        // scene opens already talk to it. In a loop with Fresh each book gets a new recorder,
        // bound to the new player.
        recorder = std::make_unique<RecordingController>(*player, trace);
        player->bookContext.controller = recorder.get();
        // The sinks are added before the scenes are shown, so the relations find their targets
        // from the first action on.
        for (Scene* s : player->project->scenes) AddSinks(s);
        Show(player->project->references.GetScene(kOverlay));
        Show(player->project->references.GetScene(kPage));
        Frame();
        // Whatever the opening fired is dropped, and each test starts with an empty trace.
        trace.Take();
    }
    // Gives the scene one sink for each exit name, with the id kSinkBase + scene id * 10 + index.
    // On page 100 "Complete" gets kSinkBase + 1001, and in the overlay kSinkBase + 3001. Ten ids
    // are set aside per scene, so an eleventh name would run into the ids of a scene numbered one
    // higher.
    void AddSinks(Scene* scene) {
        int i = 0;
        for (const char* name : {"Start", "Complete", "Stop", "Close", "Collapsed", "Expanded"}) {
            const int sinkId = kSinkBase + scene->id * 10 + i++;
            auto sink = std::make_unique<Sink>(trace, name);
            sink->id = sinkId;
            sink->scene = scene;
            sink->project = scene->project;
            // The raw pointer is registered before the sink is moved into the scene. The object
            // itself stays where it is, so the reference remains good for as long as the scene
            // owns it.
            player->project->references.SetAction(sink->id, sink.get());
            scene->Adopt(std::move(sink));
        }
    }
    // Relations of an action of that scene into its sinks, for the exits named.
    static Value Exits(int sceneId, std::initializer_list<const char*> exits) {
        // Must hold the same names in the same order as AddSinks, because the index is part of the
        // sink's id. A name that is not in the list gives index 6, which belongs to no sink.
        static const std::vector<std::string> names = {"Start", "Complete", "Stop", "Close", "Collapsed", "Expanded"};
        Value list = L({});
        for (const char* e : exits) {
            const int index = static_cast<int>(std::find(names.begin(), names.end(), e) - names.begin());
            list.AsList()->Add(PlayerTest::Relation(kSinkBase + sceneId * 10 + index, e, "In"));
        }
        return list;
    }
    // Builds an action record with its exits wired to the sinks of its scene. The keys in `more`
    // are set last, so a "relations" key among them replaces the wiring made from `exits`.
    static Value Rec(const char* type, int id, int sceneId, std::vector<std::pair<Value, Value>> more = {},
                     std::initializer_list<const char*> exits = {"Start", "Complete", "Stop", "Close"}) {
        Value r = T({{"type", type}, {"id", id}, {"relations", Exits(sceneId, exits)}});
        for (const auto& [k, v] : more) r.AsTable()->Set(k, v);
        return r;
    }
    // Looks the scene up by id among the references of the book that is open now, so the pointer
    // must not be kept across a Fresh.
    Scene* S(int id) { return player->project->references.GetScene(id); }

    // The book context gets only a raw pointer to the recorder, so the fixture keeps it alive.
    std::unique_ptr<RecordingController> recorder;
};

TEST_F(NavigationActionsTest, RecordsReadTheirKeysWithTheirDefaults) {
    struct Case {
        const char* name;
        const char* type;
        std::vector<std::pair<Value, Value>> keys;
        std::function<std::string(BaseAction&)> read;
        std::string expected;
    };
    // Three kinds of action keep a scene id in a field of their own, so each type is tried in
    // turn. "?" would show that the factory made some other type.
    auto sceneOf = [](BaseAction& a) -> std::string {
        if (auto* c = dynamic_cast<ChangeSceneAction*>(&a)) return std::to_string(c->sceneId);
        if (auto* p = dynamic_cast<PopupAction*>(&a)) return std::to_string(p->sceneId) + (p->isActive ? " active" : "");
        if (auto* s = dynamic_cast<SceneAction*>(&a)) return std::to_string(s->sceneId);
        return "?";
    };
    // Only a whole number counts as a scene id: the text "110" and the fraction 110.0 both read as
    // -1, the same as a missing key. The link keeps its outer spaces at this stage, because
    // trimming happens when it is opened.
    const std::vector<Case> cases = {
        {"change scene by id", "ChangeScene", {{"scene", 110}}, sceneOf, "110"},
        {"change scene without id", "ChangeScene", {}, sceneOf, "-1"},
        {"change scene with a text id", "ChangeScene", {{"scene", "110"}}, sceneOf, "-1"},
        {"change scene with a fraction", "ChangeScene", {{"scene", F(110.0f)}}, sceneOf, "-1"},
        {"popup by id", "Popup", {{"scene", 200}}, sceneOf, "200"},
        {"popup without id", "Popup", {}, sceneOf, "-1"},
        {"scene hook for one page", "SceneAction", {{"scene", 110}}, sceneOf, "110"},
        {"scene hook for every page", "SceneAction", {}, sceneOf, "-1"},
        {"language", "ChangeLanguage", {{"locale", "de"}},
         [](BaseAction& a) { return dynamic_cast<ChangeLocaleAction&>(a).locale.value_or("none"); }, "de"},
        {"language without one", "ChangeLanguage", {},
         [](BaseAction& a) { return dynamic_cast<ChangeLocaleAction&>(a).locale.value_or("none"); }, "none"},
        {"link", "Url", {{"url", " https://example.org/a "}},
         [](BaseAction& a) { return "[" + dynamic_cast<OpenURL&>(a).url + "]"; }, "[ https://example.org/a ]"},
        {"message", "SendMessage", {{"method", "Grow"}, {"argument", "big"}},
         [](BaseAction& a) {
             auto& m = dynamic_cast<SendMessageAction&>(a);
             return m.method + "(" + m.argument + ")";
         },
         "Grow(big)"},
        {"message without keys", "SendMessage", {},
         [](BaseAction& a) {
             auto& m = dynamic_cast<SendMessageAction&>(a);
             return m.method + "(" + m.argument + ")";
         },
         "()"},
        {"receiver", "ReceiverMessage", {{"method", "BackButtonAction"}},
         [](BaseAction& a) {
             auto& m = dynamic_cast<MessageReceiverAction&>(a);
             return m.Method() + (m.Active() ? " active" : " idle");
         },
         "BackButtonAction idle"},
    };
    for (const Case& c : cases) {
        auto action = ActionFactory::Create(c.type);
        ASSERT_TRUE(action) << c.name;
        Value record = T({{"type", c.type}, {"id", 1}});
        for (const auto& [k, v] : c.keys) record.AsTable()->Set(k, v);
        // The action is read without a book or a scene, so Initialize has to manage with the
        // record alone.
        action->Initialize(*record.AsTable());
        EXPECT_EQ(c.read(*action), c.expected) << c.name;
    }
    // For these types it is only checked that the factory knows the name; nothing is read or
    // started.
    for (const char* type : {"PopupComplete", "ResetScene", "Scenario", "TakeScreenShot", "UITextState", "Video"})
        EXPECT_TRUE(ActionFactory::Create(type)) << type << " is known";
}

TEST_F(NavigationActionsTest, ChangeSceneGoesWhereItsIdSays) {
    struct Case {
        const char* name;
        Value scene;
        std::string requests;
        int currentAfter;
        int popupAfter;
    };
    // A null scene means that the key is left out of the record. In the last column -1 stands for
    // no open popup. The two cases that turn the page stay on page 100, because the recorder does
    // not pass NextPage on.
    const std::vector<Case> cases = {
        {"another page", kPage2, "switch 110", kPage2, -1},
        {"a popup opens over the page", kPopup, "show popup 200", kPage, kPopup},
        {"no id turns the page", Value(), "next page", kPage, -1},
        {"an id of no scene turns the page", 999, "next page", kPage, -1},
        {"the current page: the player ignores it", kPage, "switch 100", kPage, -1},
    };
    for (const Case& c : cases) {
        Fresh();
        std::vector<std::pair<Value, Value>> keys;
        if (!c.scene.IsNull()) keys.push_back({"scene", c.scene});
        OpenBook({Rec("ChangeScene", 1, kPage, keys)});
        // With no switch running, the request goes within Start.
        Action<ChangeSceneAction>(1)->Start();
        EXPECT_EQ(trace.Take(), c.requests) << c.name;
        // Lets the switch or the popup finish before the player is asked where it is.
        Settle();
        EXPECT_EQ(player->GetCurrentScene()->id, c.currentAfter) << c.name;
        EXPECT_EQ(player->GetCurrentPopup() ? player->GetCurrentPopup()->id : -1, c.popupAfter) << c.name;
        // Half a second more would bring out a second request or a late exit.
        Seconds(0.5f);
        EXPECT_EQ(trace.Take(), "") << c.name << ": asks once, fires nothing, never completes";
    }
}

TEST_F(NavigationActionsTest, ChangeSceneWaitsForARunningSwitchAndGoesOnAfterItsPageIsLeft) {
    OpenBook({Rec("ChangeScene", 1, kPage, {{"scene", kPage2}})});
    // Only the flag is set and no real switch runs, so the test alone decides when the waiting
    // ends.
    recorder->switching = true;
    Action<ChangeSceneAction>(1)->Start();
    // The page stops (its actions reset) while the request waits.
    S(kPage)->StopPlaying();
    // Half a second passes with the page stopped and the flag still set. The request must neither
    // go out early nor be lost when the page resets its actions.
    Seconds(0.5f);
    EXPECT_EQ(trace.Take(), "");
    recorder->switching = false;
    // One frame after the flag is cleared is enough for the request to go.
    Frame();
    EXPECT_EQ(trace.Take(), "switch 110");
}

TEST_F(NavigationActionsTest, ABookClosedWhileAPageChangeOrARestartWaitsHearsNothingMore) {
    // Both kinds put their request off, a page change because of the flag and a restart by itself.
    // The "scene" key matters only to the page change.
    for (const char* kind : {"ChangeScene", "ResetScene"}) {
        Fresh();
        OpenBook({Rec(kind, 1, kPage, {{"scene", kPage2}})});
        recorder->switching = true;
        player->project->references.GetAction(1)->Start();
        bool closed = false;
        // The flag is cleared before the unload, so a page change that stays silent was stopped by
        // the closing of the book and not by the flag.
        recorder->switching = false;
        player->Unload([&] { closed = true; });
        // Ten frames give the unload time to finish and any request still waiting time to show
        // itself.
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_TRUE(closed) << kind;
        EXPECT_EQ(trace.Take(), "") << kind;
    }
}

TEST_F(NavigationActionsTest, ResetSceneRestartsTheSceneAMomentLaterEvenIfItsPageIsLeft) {
    OpenBook({Rec("ResetScene", 1, kPage)});
    player->project->references.GetAction(1)->Start();
    EXPECT_EQ(trace.Take(), "") << "not within the chain that started it";
    // Neither pausing nor leaving the page holds the restart.
    S(kPage)->SetPaused(true);
    S(kPage)->StopPlaying();
    Frame();
    EXPECT_EQ(trace.Take(), "reset scene");
    // The restart must be asked for only once, so the following frames have to stay silent.
    Seconds(0.2f);
    EXPECT_EQ(trace.Take(), "");
}

TEST_F(NavigationActionsTest, APopupReportsHowItClosed) {
    struct Case {
        const char* name;
        const char* closeEntry;  // into the popup-complete action inside the popup; null: Stop the popup action
        std::string popupActionFired;
        std::string requests;
    };
    // "Close" comes last in each case, after "Complete" or "Stop", which tell how the popup ended.
    // The request to hide the popup stands in front of the exits in the trace.
    const std::vector<Case> cases = {
        {"completed", "Complete", "Complete>In, Close>In", "hide popup completed"},
        {"closed", "Close", "Stop>In, Close>In", "hide popup"},
        // Its own stop goes out at once; the popup closes over the next frames and stops it again.
        {"the popup action stopped", nullptr, "Stop>In, Stop>In, Close>In", "hide popup"},
    };
    for (const Case& c : cases) {
        Fresh();
        OpenBook({Rec("Popup", 1, kPage, {{"scene", kPopup}})}, {Rec("PopupComplete", 2, kPopup)});
        auto* popup = Action<PopupAction>(1);
        popup->Start();
        Settle();
        EXPECT_EQ(trace.Take(), "show popup 200, Start>In") << c.name;
        ASSERT_EQ(player->GetCurrentPopup(), S(kPopup)) << c.name;
        // While the popup is open the project points to the action that opened it, and the page
        // below is paused. Both have to be undone after the popup closes, as the checks further
        // down show.
        EXPECT_EQ(player->project->currentPopupAction, popup) << c.name;
        EXPECT_TRUE(popup->isActive) << c.name;
        EXPECT_TRUE(S(kPage)->IsPaused()) << c.name;
        // An entry name goes to action 2 inside the popup. Without one, the action on the page
        // that opened the popup is stopped instead.
        if (c.closeEntry)
            player->project->references.GetAction(2)->InvokeMethod(c.closeEntry);
        else
            popup->InvokeMethod("Stop");
        Settle();
        EXPECT_EQ(trace.Take(), c.requests + ", " + c.popupActionFired) << c.name;
        EXPECT_EQ(player->GetCurrentPopup(), nullptr) << c.name;
        EXPECT_EQ(player->project->currentPopupAction, nullptr) << c.name;
        EXPECT_FALSE(S(kPage)->IsPaused()) << c.name;
    }
    // A popup id of no scene fires "Start" and shows nothing.
    Fresh();
    // Id 999 belongs to no scene, so the action fires its Start but asks the controller for
    // nothing.
    OpenBook({Rec("Popup", 1, kPage, {{"scene", 999}})});
    Action<PopupAction>(1)->Start();
    EXPECT_EQ(trace.Take(), "Start>In");
    EXPECT_EQ(player->GetCurrentPopup(), nullptr);
}

TEST_F(NavigationActionsTest, SceneHooksFireOnArrivalAtTheirPagesOnly) {
    // Hooks 1 and 2 sit in the overlay, which stays while the pages change. Hook 3 sits in the
    // popup and has to stay silent when that popup opens.
    OpenBook({}, {Rec("SceneAction", 3, kPopup)},
             {Rec("SceneAction", 1, kOverlay),
              Rec("SceneAction", 2, kOverlay,
                  {{"scene", kPage2}, {"relations", L({PlayerTest::Relation(kSinkBase + kOverlay * 10 + 1, "Start", "In")})}})},
             {});
    // Hook 1 (every arrival) leaves into the overlay's sink "Start", hook 2 (page 110 only) into
    // its sink "Complete".
    player->SwitchToScene(S(kPage2));
    Settle();
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In") << "arrival at page 110";
    player->SwitchToScene(S(kPage));
    Settle();
    EXPECT_EQ(trace.Take(), "Start>In") << "arrival at page 100";
    player->ShowPopup(S(kPopup));
    Settle();
    EXPECT_EQ(trace.Take(), "") << "a popup opening is no arrival";
}

TEST_F(NavigationActionsTest, AScenarioChoosesThePagesAndKeepsTheRatingPages) {
    // Page 110 is listed and stays, and 999 is dropped because no scene has that id. Page 120
    // stays although it is not listed, because of its rating filter. Page 100 is neither, so it
    // leaves the list and is disabled.
    OpenBook({Rec("Scenario", 1, kPage, {{"objects", Ids({kPage2, 999})}})});
    player->project->references.GetAction(1)->Start();
    EXPECT_EQ(trace.Take(), "Start>In");
    std::vector<int> pages;
    for (Scene* s : player->project->pages) pages.push_back(s->id);
    EXPECT_EQ(pages, (std::vector<int>{kPage2, kRatePage}));
    EXPECT_FALSE(S(kPage)->isEnabled);
}

TEST_F(NavigationActionsTest, AChangeOfLanguageWaitsForTheNextPageAndAResetForgetsIt) {
    OpenBook({Rec("ChangeLanguage", 1, kPage, {{"locale", "de"}})});
    // The chosen locale is static, so this also shows that no earlier test has left one behind.
    EXPECT_FALSE(ChangeLocaleAction::Locale);
    player->project->references.GetAction(1)->Start();
    // The action completes at once, although the new language is so far only stored for the next
    // page.
    EXPECT_EQ(trace.Take(), "Start>In, Complete>In");
    EXPECT_EQ(ChangeLocaleAction::Locale.value_or(""), "de");
    S(kPage)->StopPlaying();
    EXPECT_FALSE(ChangeLocaleAction::Locale) << "leaving the page resets it";
}

// A click on the node as the event system hands it over: pressed at `from`, released at `to`.
engine::PointerEventData Click(Node* node, engine::Vector2 from, engine::Vector2 to) {
    // The two positions decide whether the click counts as a tap or as a drag.
    engine::PointerEventData e;
    e.pointerPress = node->entity();
    e.pressPosition = from;
    e.position = to;
    return e;
}

TEST_F(NavigationActionsTest, ALinkGoesToTheHostTrimmedOnlyOnATap) {
    struct Case {
        const char* name;
        const char* url;
        engine::Vector2 release;
        std::string trace;
    };
    // Five pixels between press and release still make a tap, while 30 make a drag that fires
    // nothing. The first link loses its leading space and trailing tab. An empty link makes no
    // request, yet the action still starts and completes.
    const std::vector<Case> cases = {
        {"a tap", " https://example.org/bees\t", {105, 100}, "open [https://example.org/bees], Start>In, Complete>In"},
        {"30 pixels apart is a drag", "https://example.org", {130, 100}, ""},
        {"an empty link opens nothing", "", {100, 100}, "Start>In, Complete>In"},
    };
    for (const Case& c : cases) {
        Fresh();
        OpenBook({Rec("Url", 1, kPage, {{"url", c.url}, {"object", 10}})}, {}, {}, {},
                 {NodeRec(10, T({{"mesh", QuadMesh(2, 2, "red")}}))});
        auto* link = Action<OpenURL>(1);
        // Start only attaches the tap handler. It fires no exit, which the empty trace of the drag
        // case also shows.
        link->Start();
        EXPECT_TRUE(link->eventAssigned) << c.name;
        engine::PointerEventData e = Click(N(10), {100, 100}, c.release);
        link->TapEvent(e);
        EXPECT_EQ(trace.Take(), c.trace) << c.name;
        // Stopping has to detach the handler again, or a later tap on the node would still open
        // the link.
        link->StopPlaying();
        EXPECT_FALSE(link->eventAssigned) << c.name;
    }
}

TEST_F(NavigationActionsTest, WithoutAHostOnlyWebAndMailLinksReachTheDesktopOpenerAndNoneIsLogged) {
    std::vector<std::vector<std::string>> started;
    engine::UrlOpener::SetLauncher([&](const std::vector<std::string>& argv) {
        started.push_back(argv);
        return true;
    });
    struct Case {
        const char* url;
        bool opened;
    };
    // The web and mail links get through, and the other three schemes do not. The first link has a
    // semicolon and a space in it, to show that the text is not split into several arguments.
    const std::vector<Case> cases = {{"https://example.org/a?b=1;rm -rf", true}, {"mailto:parents@example.org", true},
                                     {"javascript:alert(1)", false}, {"file:///etc/passwd", false},
                                     {"sendEvent://page-read", false}};
    for (const Case& c : cases) {
        Fresh();
        OpenBook({Rec("Url", 1, kPage, {{"url", c.url}, {"object", 10}})}, {}, {}, {},
                 {NodeRec(10, T({{"mesh", QuadMesh(2, 2, "red")}}))});
        // Opening the book may have written to the log, so the log and the list of starts are
        // emptied just before the tap.
        started.clear();
        log.Clear();
        // Tap is called directly, so the distance between press and release plays no part here.
        Action<OpenURL>(1)->Tap();
        ASSERT_EQ(started.size(), c.opened ? 1u : 0u) << c.url;
        if (c.opened) {
            EXPECT_EQ(started[0].back(), c.url) << "one argument, as it is";
        }
        // The rule holds for opened and refused links alike: no log line may contain the address.
        for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(c.url), std::string::npos) << line.text;
    }
}

TEST_F(NavigationActionsTest, ScreenshotsOfTheWholeScreenReachTheHostOnlyWhenItListens) {
    const std::string cache = (std::filesystem::temp_directory_path() / "pb-nav-shot").string();
    // The picture goes into a folder of the test's own, which is removed again at the end.
    engine::Paths::SetTemporaryCachePath(cache);
    OpenBook({Rec("TakeScreenShot", 1, kPage)});
    auto* shot = Action<ScreenshotAction>(1);
    shot->Start();
    Seconds(0.2f);
    EXPECT_EQ(trace.Take(), "Start>In") << "no host hook: only Start";
    // A null result means that no capture is running, which is how a start without a host hook has
    // to end.
    EXPECT_EQ(shot->makeScreenshot(), nullptr);

    recorder->screenshotHook = true;
    shot->Start();
    ASSERT_NE(shot->makeScreenshot(), nullptr);
    shot->Start();  // while the capture runs: only "Start" again
    // The capture needs frames to run before the picture can be handed over; it does not happen
    // within Start.
    Frame();
    Frame();
    // The second Start while the capture ran adds its own entry but no second picture.
    EXPECT_EQ(trace.Take(), "Start>In, Start>In, screenshot handed over, Complete>In");
    ASSERT_EQ(recorder->screenshots.size(), 1u);
    EXPECT_EQ(recorder->screenshots[0], cache + "/screenshot.jpg");
    EXPECT_EQ(shot->makeScreenshot(), nullptr);
    // The file is read back from disk, so the check covers what the host would find there: a JPEG
    // that can be decoded and has the size of the whole screen.
    const auto bytes = engine::Files::ReadAll(recorder->screenshots[0]);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(engine::ImageCodec::Detect(*bytes), engine::ImageFileType::Jpeg);
    const engine::ImageDecodeResult decoded = engine::ImageCodec::Decode(*bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.message;
    EXPECT_EQ(decoded.image.width(), engine::Screen::width());
    EXPECT_EQ(decoded.image.height(), engine::Screen::height());
    // With an error code the removal does not throw, so a folder that cannot be deleted does not
    // fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(cache, ignored);
}

TEST_F(NavigationActionsTest, MessagesReachOnlyHandlersRegisteredUnderTheirExactName) {
    struct Case {
        const char* name;
        const char* method;
        std::optional<int> object;  // none: the player's object
        std::string received;
    };
    const std::vector<Case> cases = {
        {"to a node", "Grow", 10, "node Grow(big)"},
        {"a name nobody registered", "Destroy", 10, ""},
        {"the name in another case", "grow", 10, ""},
        {"to the player's object", "Grow", {}, "player Grow(big)"},
    };
    for (const Case& c : cases) {
        Fresh();
        std::vector<std::pair<Value, Value>> keys = {{"method", c.method}, {"argument", "big"}};
        // Without an "object" key the message goes to the player's object.
        if (c.object) keys.push_back({"object", *c.object});
        OpenBook({Rec("SendMessage", 1, kPage, keys)}, {}, {}, {}, {PlainNode(10)});
        std::string received;
        // Both objects get a "Grow" handler in each case, so the text in `received` shows which
        // one was reached and that the other was not.
        engine::MessageReceiver::On(*N(10)->entity()).Register("Grow", [&](const std::string& a) { received += "node Grow(" + a + ")"; });
        engine::MessageReceiver::On(*playerEntity).Register("Grow", [&](const std::string& a) { received += "player Grow(" + a + ")"; });
        player->project->references.GetAction(1)->Start();
        EXPECT_EQ(received, c.received) << c.name;
        EXPECT_EQ(trace.Take(), "Start>In, Complete>In") << c.name << ": completes either way";
    }
}

TEST_F(NavigationActionsTest, CallsByNameReachTheFirstActiveReceiverOfThePopupElseThePageThenTheOverlay) {
    OpenBook({Rec("ReceiverMessage", 1, kPage, {{"method", "Back"}}, {"Complete"})},
             {Rec("ReceiverMessage", 2, kPopup, {{"method", "Back"}}, {"Complete"})},
             {Rec("ReceiverMessage", 3, kOverlay, {{"method", "Back"}}, {"Complete"})});
    // The caller sets the order of search: the popup if it is open, else the page, and then the
    // overlay. The first active receiver with the name answers and the search ends there.
    auto call = [&](bool popupOpen) {
        std::vector<Scene*> order;
        order.push_back(popupOpen ? S(kPopup) : S(kPage));
        order.push_back(S(kOverlay));
        return MessageReceiverAction::CallFirst(order, "Back");
    };
    // A receiver has to be started before it can answer, so nothing is found yet.
    EXPECT_FALSE(call(false)) << "none started yet";
    for (int id : {1, 2, 3}) player->project->references.GetAction(id)->Start();
    trace.Take();
    EXPECT_TRUE(call(false));
    // Answering does not use up the receiver, so a second call reaches it again without a new
    // start.
    EXPECT_TRUE(call(false));
    EXPECT_EQ(trace.Take(), "Complete>In, Complete>In") << "the page's receiver, twice";
    EXPECT_FALSE(MessageReceiverAction::CallFirst({S(kPage), S(kOverlay)}, "back")) << "names are exact";
    // Stopping makes the page's receiver inactive, so the same call now falls through to the
    // overlay.
    player->project->references.GetAction(1)->InvokeMethod("Stop");
    trace.Take();
    EXPECT_TRUE(call(false));
    EXPECT_EQ(trace.Take(), "Complete>In") << "stopped: the overlay's answers";
    EXPECT_TRUE(Action<MessageReceiverAction>(3)->Active());
    // The popup's receiver comes first in the order, so the overlay's is not asked although it is
    // active.
    EXPECT_TRUE(call(true));
    EXPECT_EQ(trace.Take(), "Complete>In") << "the popup's, not the page's";
    EXPECT_TRUE(Action<MessageReceiverAction>(3)->Active());
}

TEST_F(NavigationActionsTest, TextBoxEventsAreRelayedOnceHoweverOftenTheRelayStarts) {
    OpenBook({Rec("UITextState", 1, kPage, {{"object", 10}}, {"Start", "Complete", "Collapsed", "Expanded"})}, {}, {},
             {}, {NodeRec(10, T({{"ui_text", T({{"content", "Hello"}, {"size", V2(200, 100)}})}}))});
    // The text box is the node's mesh component, and the cast gives access to the callbacks that
    // the relay listens to.
    auto* text = dynamic_cast<ViziVuzuza::Components::UITextComponent*>(N(10)->meshComponent);
    ASSERT_TRUE(text);
    auto* relay = player->project->references.GetAction(1);
    relay->Start();
    // The second start must not subscribe again, or each event below would come through twice.
    relay->Start();
    EXPECT_EQ(trace.Take(), "Start>In, Start>In");
    // The callbacks are called directly, so no text has to be laid out or animated. The end of the
    // animation comes out of the relay as "Complete".
    text->onExpand();
    text->onCollapse();
    text->onCompleteAnimation();
    EXPECT_EQ(trace.Take(), "Expanded>In, Collapsed>In, Complete>In");
    // Stopping the relay has to end its subscription, because the text box lives on and may still
    // send events.
    relay->StopPlaying();
    text->onExpand();
    EXPECT_EQ(trace.Take(), "") << "stopped: deaf";
}

TEST_F(NavigationActionsTest, ATooltipShowsItsBubbleForItsTimeAndCompletes) {
    struct Case {
        const char* name;
        int sceneId;
        std::vector<std::pair<Value, Value>> keys;
        float time;
        std::string atStart;
        std::string later;
    };
    // Sizes are cut to whole numbers, so 50.7 becomes 50 and 31.9 becomes 31. With no time the
    // tooltip completes inside its Start, so "Complete" comes before "Start" and nothing follows
    // later. When the time runs out only "Complete" is seen, because the action does not ask for
    // the bubble to be hidden.
    const std::vector<Case> cases = {
        {"defaults", kPage, {{"text", "Look!"}}, 2, "hint top [Look!] 0x0 size 20 for 2, Start>In", "Complete>In"},
        {"its own look", kPage,
         {{"text", "Bees"}, {"position", "bottom"}, {"width", F(50.7f)}, {"height", 30}, {"size", F(31.9f)}, {"has_border", true}},
         2, "hint bottom [Bees] 50x30 size 31 border for 2, Start>In", "Complete>In"},
        {"a local text wins", kPage,
         {{"text", "Look!"}, {"locales", T({{"default", T({{"text", "Schau!"}})}})}}, 2,
         "hint top [Schau!] 0x0 size 20 for 2, Start>In", "Complete>In"},
        {"no time: completes first, the bubble stays", kPage, {{"text", "Hi"}}, 0, "hint top [Hi] 0x0 size 20 for 0, Complete>In, Start>In", ""},
        {"in a popup: the popup's bubble", kPopup, {{"text", "Hi"}}, 2, "popup hint top [Hi] 0x0 size 20 for 2, Start>In", "Complete>In"},
    };
    for (const Case& c : cases) {
        Fresh();
        Value r = Rec("ToolTip", 1, c.sceneId, c.keys);
        // The time is set in each case, so the "defaults" case covers the look and the position
        // but not the time.
        r.AsTable()->Set("time", F(c.time));
        if (c.sceneId == kPopup)
            OpenBook({}, {r});
        else
            OpenBook({r});
        // An action in a popup is started only once the popup is open. What the opening fired is
        // dropped, so that only the tooltip's entries are compared.
        if (c.sceneId == kPopup) {
            player->ShowPopup(S(kPopup));
            Settle();
            trace.Take();
        }
        auto* hint = player->project->references.GetAction(1);
        hint->Start();
        EXPECT_EQ(trace.Take(), c.atStart) << c.name;
        // A tenth of a second past the time leaves room for the last frame.
        Seconds(c.time + 0.1f);
        EXPECT_EQ(trace.Take(), c.later) << c.name;
    }
    // Started again while up: only "Start"; stopped: the bubble goes.
    Fresh();
    OpenBook({Rec("ToolTip", 1, kPage, {{"text", "Hi"}, {"time", F(5)}})});
    auto* hint = player->project->references.GetAction(1);
    hint->Start();
    trace.Take();
    // The bubble is still up, so this start must neither show a second hint nor begin the time
    // again.
    hint->Start();
    EXPECT_EQ(trace.Take(), "Start>In");
    hint->InvokeMethod("Stop");
    EXPECT_EQ(trace.Take(), "hide hint, Stop>In");
    // Longer than the five seconds of the tooltip, so a timer left running after the stop would
    // show up as a late "Complete".
    Seconds(5.5f);
    EXPECT_EQ(trace.Take(), "") << "no completion after the bubble went";
}

}  // namespace
