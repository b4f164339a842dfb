/*
 * Runs whole scene and popup switches in a live player, frame by frame, and checks the order of
 * their steps, the effect picked, the sound fades and what is refused meanwhile. Build opens a
 * small book, with extra actions taken from actionsOf, and Show brings a scene up and waits for
 * the switch to end. Actions, the player's start and done events and the traced effect write into
 * one trace, which a test empties before the part it cares about and reads with Steps or Take. The
 * player's loading flag marks a switch under way, so waits commonly run until it drops.
 */
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/render/Camera.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/components/CameraComponent.h"
#include "player/Scene.h"
#include "player/SceneSwitch.h"
#include "player/effects/BaseEffect.h"
#include "player/effects/ScreenFadeEffect.h"
#include "player/effects/ScreenFlip.h"
#include "player/effects/ScreenFlipEffect.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace ViziVuzuza;
using namespace PlayerTest;

constexpr float kFrame = 1.0f / 60.0f;

// An effect that writes its phases, and whether touch input was on, into the trace; each phase
// then does what the plain effect does.
class TraceEffect : public BaseEffect {
public:
    Trace* trace = nullptr;
    void PreProcess(Callback done) override {
        Add("PreProcess");
        // The base phase gets the callback handed on; if it were dropped here, the switch would
        // never reach its next phase.
        BaseEffect::PreProcess(std::move(done));
    }
    void Process(Callback done) override {
        Add("Process");
        BaseEffect::Process(std::move(done));
    }
    void PostProcess(Callback done) override {
        Add("PostProcess");
        BaseEffect::PostProcess(std::move(done));
    }

private:
    void Add(const char* phase) {
        trace->Add(std::string("effect:") + phase + (player->globalRaycasterScene ? " (input on)" : " (input off)"));
    }
};

// A book of a cover, three pages, the overlay and a popup, its first page shown.
class Switching : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        // The tests only step the engine, and the driver is what lets those steps move the tweens
        // that waits, fades and effects run on.
        TweenDriver::Ensure();
    }

    // pageMore goes to the three scene2d pages alone. Entries of actionsOf have to be filled in
    // before this call, since they are written into the records and the book is opened right
    // after.
    void Build(std::initializer_list<std::pair<Value, Value>> pageMore = {}) {
        // The overlay: its camera, a previous and a next button.
        Value overlayNodes = L({T({{"id", 501}, {"position", V3(0, 0, -10)}, {"components", T({{"camera", T({})}})}}),
                                T({{"id", 502}, {"components", T({{"button", T({{"ui_type", "PREV"}})}})}}),
                                T({{"id", 503}, {"components", T({{"button", T({{"ui_type", "NEXT"}})}})}})});
        TablePtr book = Book({SceneRec(100, "mainmenu"), SceneRec(200, "scene2d", pageMore),
                              SceneRec(300, "scene2d", pageMore), SceneRec(400, "scene2d", pageMore),
                              SceneRec(500, "hud", {{"nodes", overlayNodes}}), SceneRec(600, "popup", {{"popup", "custom"}})});
        for (const Value& scene : *HashtableExtensions::GetList(*book, "scenes")) {
            auto found = actionsOf.find(HashtableExtensions::GetInt(*scene.AsTable(), "id", -1));
            if (found != actionsOf.end()) scene.AsTable()->Set("actions", found->second);
        }
        project = Open(book);
        ASSERT_TRUE(project);
        menu = project->scenes[0];
        pageA = project->scenes[1];
        pageB = project->scenes[2];
        pageC = project->scenes[3];
        popup = project->scenes[5];
        starts = player->onStartSceneChange.Subscribe([this] { trace.Add("start"); });
        dones = player->onDoneSceneChange.Subscribe([this] { trace.Add("done"); });
    }
    // Shows a scene and waits for the switch to end.
    void Show(Scene* scene) {
        player->SwitchToScene(scene, nullptr, false);
        // Loading is already set when an accepted SwitchToScene returns, so this wait cannot pass
        // before the switch has begun. A refused switch slips through the wait but is caught by
        // the check on currentScene.
        ASSERT_TRUE(FramesUntil([&] { return !player->loading; })) << "the switch ends";
        ASSERT_EQ(player->currentScene, scene);
    }
    // An action of the scene's own kind, registered and listed as the scene builds them.
    template <class A, class... Args>
    A* Own(Scene* scene, int id, Value record, Args&&... args) {
        auto action = std::make_unique<A>(std::forward<Args>(args)...);
        // The plain pointer is taken before the action is moved away: the scene owns it from Adopt
        // on, while the lists and the reference table below only point to it.
        A* raw = action.get();
        raw->id = id;
        raw->player = player;
        raw->context = player->context;
        raw->project = project;
        raw->scene = scene;
        raw->Initialize(*record.AsTable());
        scene->Adopt(std::move(action));
        scene->actions.push_back(raw);
        scene->allSceneActions.push_back(raw);
        project->references.SetAction(id, raw);
        return raw;
    }
    TraceEffect* TraceAsDefault() {
        // GetEffect keeps one instance per kind, so the trace set here is on the same object the
        // switch will run. It comes into play only where neither the target's transition nor the
        // menu rule picks another effect.
        auto* effect = player->sceneSwitch->GetEffect<TraceEffect>();
        effect->trace = &trace;
        player->sceneSwitch->defaultEffect = effect;
        return effect;
    }
    // What happened, without the per-frame updates of the running actions.
    std::string Steps() {
        std::string out;
        // Take empties the trace, so a second call right after returns nothing; callers with
        // several checks keep the string.
        std::string all = trace.Take();
        size_t at = 0;
        // The last event has no separator after it: end then falls on the length and at moves past
        // it, ending the loop. An empty trace gives one empty event, which is skipped.
        while (at <= all.size()) {
            size_t end = all.find(", ", at);
            if (end == std::string::npos) end = all.size();
            const std::string event = all.substr(at, end - at);
            // "a:Update, done" becomes "done". The text is matched anywhere in the event, so one
            // such as "popup:UpdateRenderOrder 5" is dropped as well.
            if (!event.empty() && event.find(":Update") == std::string::npos) out += (out.empty() ? "" : ", ") + event;
            at = end + 2;
        }
        return out;
    }
    static void Frames(float seconds) {
        // The small margin keeps rounding from adding a frame: 0.25 s is 15 steps, and if their
        // float sum fell a hair short of 0.25, a 16th would run without it.
        for (float t = 0; t < seconds - 1e-4f; t += kFrame) engine::Engine::Instance().Step(kFrame);
    }
    float SceneDecibels() const {
        float value = 0;
        EXPECT_TRUE(player->audioMixer->GetFloat(SceneSwitch::SceneVolume, value));
        return value;
    }

    std::map<int, Value> actionsOf;  // scene id: the actions of its record
    Project* project = nullptr;
    Scene *menu = nullptr, *pageA = nullptr, *pageB = nullptr, *pageC = nullptr, *popup = nullptr;
    engine::EventSubscription starts, dones;
};

TEST_F(Switching, APageTurnRunsItsStepsInOrder) {
    Build();
    Show(pageA);
    TraceAsDefault();
    AddAction(pageA, 2001, "a");
    AddAction(pageB, 3001, "b");
    auto pages = player->playerStoreBinding->onOpenScene.Subscribe(
        [this](const std::string&, int page, int) { trace.Add("page " + std::to_string(page)); });
    trace.Take();

    // Index 2 is pageB, since the menu is page 0.
    player->SwitchToPage(2, [this] { trace.Add("complete"); });
    EXPECT_EQ(Steps(), "start") << "the switch waits 0.2 s for the overlay's panels before it stops the page";
    EXPECT_TRUE(player->loading);
    Frames(0.15f);
    EXPECT_EQ(Steps(), "");
    ASSERT_TRUE(FramesUntil([&] { return !player->loading; }));
    // The old page is stopped before the effect begins, and the new one is reset and woken between
    // PreProcess and Process. Its actions get AutoStart only after PostProcess; b is not marked
    // for autostart, so no b:Start follows. The player's done event precedes the caller's
    // callback.
    EXPECT_EQ(Steps(),
              "a:ResetAction, a:StopPlaying, effect:PreProcess (input off), b:ResetAction, b:StopPlaying, b:Awake, "
              "page 2, effect:Process (input off), effect:PostProcess (input off), b:AutoStart, done, complete");
    EXPECT_EQ(player->globalRaycasterScene, pageB) << "touch input is back on the new page";
    EXPECT_FALSE(pageA->entity()->activeSelf());
    EXPECT_TRUE(pageB->entity()->activeSelf());
}

TEST_F(Switching, TheSwitchWaitsForSlidingOverlayPanels) {
    Build();
    Show(pageA);
    TraceAsDefault();
    trace.Take();
    // A panel slide of the overlay, as the overlay tags them.
    float panel = 0;
    // The slide lasts 0.6 s. At 0.5 s the usual 0.2 s wait is long over, so only a tween under
    // this tag can still be holding the switch.
    Tween::Value(0.6f)->From(0)->To(1)->OnUpdate([&](float v) { panel = v; })->Tags({SceneSwitch::HudPanelTag})->Start();
    player->SwitchToScene(pageB, nullptr, false);
    Frames(0.5f);
    EXPECT_EQ(trace.Take(), "start") << "still sliding";
    ASSERT_TRUE(FramesUntil([&] { return !player->loading; }));
    EXPECT_FLOAT_EQ(panel, 1.0f);
    EXPECT_NE(trace.Take().find("effect:PreProcess"), std::string::npos);
}

TEST_F(Switching, SceneAudioFadesOutOverASecondAndBackInOverHalfOfOne) {
    Build();
    Show(pageA);
    Frames(SceneSwitch::AudioFadeInTime + 0.05f);
    EXPECT_NEAR(SceneDecibels(), 0.0f, 1e-3f) << "the page's sound is back once the switch ended";
    // The volume moves evenly in decibels, from 0 to -40 in one second, so half a second in it
    // stands at -20.
    SceneSwitch::FadeAudio(player->audioMixer, SceneSwitch::SceneVolume, 0);
    Frames(0.5f);
    EXPECT_NEAR(SceneDecibels(), -20.0f, 1.0f);
    // A fade back in replaces the fade out from where it stands.
    SceneSwitch::FadeAudio(player->audioMixer, SceneSwitch::SceneVolume, 1);
    // From -20 the way back takes half a second, so a quarter second brings it halfway, to -10;
    // the next 0.3 s covers the rest.
    Frames(0.25f);
    EXPECT_NEAR(SceneDecibels(), -10.0f, 1.0f);
    Frames(0.3f);
    EXPECT_NEAR(SceneDecibels(), 0.0f, 1e-3f);
    // Volumes outside 0..1 are clamped, a parameter the mixer lacks is left alone.
    SceneSwitch::FadeAudio(player->audioMixer, SceneSwitch::PopupVolume, -3);
    SceneSwitch::FadeAudio(player->audioMixer, "noSuchVolume", 0);
    Frames(1.1f);
    float popupDb = 0;
    ASSERT_TRUE(player->audioMixer->GetFloat(SceneSwitch::PopupVolume, popupDb));
    EXPECT_NEAR(popupDb, -40.0f, 1e-3f);
    // Nothing to check beyond coming back: a null mixer has to be accepted.
    SceneSwitch::FadeAudio(nullptr, SceneSwitch::SceneVolume, 0);
}

TEST_F(Switching, EveryTransitionEndsOnceEvenWhenAnotherSwitchIsAskedForMidWay) {
    struct Case {
        const char* transition;
        bool curlOverlay;     // the host scene holds the page curl's overlay
        float askAgainAfter;  // seconds into the first switch
    };
    // 0.1 s falls into the 0.2 s wait for the overlay, before the page is stopped; the other times
    // fall after it, with the flip tried as late as 1 s.
    const Case cases[] = {{"default", false, 0.1f},    {"default", false, 0.4f}, {"default", false, 0.6f},
                          {"fade", false, 0.4f},       {"screen_flip", false, 0.1f}, {"screen_flip", true, 0.3f},
                          {"screen_flip", true, 0.8f}, {"screen_flip", true, 1.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.transition) + (c.curlOverlay ? " with the curl overlay" : "") + " after " +
                     std::to_string(c.askAgainAfter) + " s");
        // Each case gets a new player. The old world and its tweens go first, and the driver is
        // ensured again because only the base SetUp is called here, not this fixture's own.
        engine::Engine::Instance().Reset();
        Tween::Clear();
        Fixture::SetUp();
        TweenDriver::Ensure();
        if (c.curlOverlay) ScreenFlip::Create(nullptr, player);
        Build({{"transition", c.transition}});
        Show(pageA);
        trace.Take();
        int completions = 0, refused = 0;
        player->SwitchToScene(pageB, [&] { ++completions; }, false);
        Frames(c.askAgainAfter);
        ASSERT_TRUE(player->loading) << "the first switch is still on its way";
        // Both requests come in mid-switch and have to be dropped, not queued: the counter must
        // stay 0 and no popup may appear later.
        player->SwitchToScene(pageC, [&] { ++refused; }, false);
        player->ShowPopup(popup);
        ASSERT_TRUE(FramesUntil([&] { return !player->loading; }));
        Frames(1.0f);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(refused, 0);
        EXPECT_EQ(Steps(), "start, done") << "one switch, reported once";
        EXPECT_EQ(player->currentScene, pageB);
        EXPECT_EQ(player->currentPopup, nullptr);
        // And the next switch runs.
        Show(pageC);
    }
}

TEST_F(Switching, TheEffectComesFromTheMainMenuRuleAndLastFromTheTargetsTransition) {
    Build();
    SceneSwitch& sw = *player->sceneSwitch;
    struct Case {
        Scene* from;
        Scene* to;
        Scene::Transition transition;
        BaseEffect* expected;
    };
    BaseEffect* fade = sw.GetEffect<ScreenFadeEffect>();
    BaseEffect* curl = sw.GetEffect<ScreenFlipEffect>();
    BaseEffect* plain = sw.GetEffect<BaseEffect>();
    auto* custom = sw.GetEffect<TraceEffect>();
    custom->trace = &trace;
    sw.defaultEffect = custom;
    // Rows 1 to 4 leave the target on Default: the menu on either end gives the fade, otherwise
    // the default effect is used, also with no scene to leave. Rows 5 to 7 name a transition,
    // which wins over the menu rule. The last row has no target at all.
    const Case cases[] = {
        {pageA, pageB, Scene::Transition::Default, custom},
        {menu, pageB, Scene::Transition::Default, fade},
        {pageA, menu, Scene::Transition::Default, fade},
        {nullptr, pageB, Scene::Transition::Default, custom},
        {menu, pageB, Scene::Transition::ScreenFlip, curl},
        {pageA, pageB, Scene::Transition::Fade, fade},
        {menu, pageB, Scene::Transition::None, plain},
        {pageA, nullptr, Scene::Transition::Default, custom},
    };
    for (const Case& c : cases) {
        if (c.to) c.to->transition = c.transition;
        EXPECT_EQ(sw.ChooseEffect(c.from, c.to), c.expected)
            << (c.from ? c.from->id : -1) << " -> " << (c.to ? c.to->id : -1) << " " << static_cast<int>(c.transition);
    }
    EXPECT_EQ(sw.GetEffect<ScreenFadeEffect>(), fade) << "one instance per kind";
}

TEST_F(Switching, NavigationIsRefusedWhileBusyOrSwitching) {
    Build();
    Show(pageA);
    struct Case {
        const char* name;
        bool busy, loading;
    };
    for (const Case& c : {Case{"busy", true, false}, Case{"switching", false, true}}) {
        SCOPED_TRACE(c.name);
        trace.Take();
        // The flags are set by hand, without a real switch, so the blocked state lasts until the
        // end of the case.
        player->busy = c.busy;
        player->loading = c.loading;
        int called = 0;
        player->SwitchToScene(pageB, [&] { ++called; }, false);
        player->SwitchToPage(2, [&] { ++called; });
        player->SwitchToPage(std::string("nothing"), [&] { ++called; });
        player->NextPage();
        player->PreviousPage();
        player->ReloadProject();
        player->ResetScene();
        player->ShowPopup(popup);
        EXPECT_FALSE(player->CallMethod("anything"));
        bool unloaded = false;
        player->UnloadScene([&] { unloaded = true; });
        EXPECT_TRUE(unloaded) << "a scene unload that cannot run now still completes";
        // Two seconds give a request that was merely put off time to show itself.
        Frames(2.0f);
        EXPECT_EQ(called, 0);
        EXPECT_EQ(trace.Take(), "");
        EXPECT_EQ(player->currentScene, pageA);
        EXPECT_EQ(player->currentPopup, nullptr);
        player->busy = false;
        player->loading = false;
    }
}

TEST_F(Switching, NextAndPreviousWalkThePagesFromTheMenuOnward) {
    Build();
    Show(menu);
    player->PreviousPage();
    // A switch would have set loading at once, so no frame is needed to see that none began.
    EXPECT_FALSE(player->loading) << "nothing before the first page";
    struct Step {
        void (Player::*go)();
        int expected;
    };
    // The menu is a page of its own here (index 0): every scene but the overlay is.
    const Step steps[] = {{&Player::NextPage, 1}, {&Player::NextPage, 2}, {&Player::PreviousPage, 1},
                          {&Player::NextPage, 2}, {&Player::NextPage, 3}, {&Player::NextPage, 4}};
    for (const Step& s : steps) {
        (player->*s.go)();
        ASSERT_TRUE(FramesUntil([&] { return !player->loading; }));
        // The last step lands on index 4, the popup scene, which counts as a page here: menu 0,
        // the three pages 1 to 3, popup 4.
        EXPECT_EQ(player->GetCurrentPageIndex(), s.expected);
    }
    EXPECT_TRUE(player->IsLastPage());
    player->NextPage();
    EXPECT_FALSE(player->loading) << "nothing after the last page";
}

TEST_F(Switching, TheOverlayShowsItsCameraOffTheMenuAndItsPageButtonsWhereTheyLead) {
    Build();
    // Pages: the menu and the three pages.
    popup->isEnabled = false;
    // Taking the popup out shrinks the list from five pages to four, which makes pageC the last
    // one.
    project->UpdatePages();
    ASSERT_EQ(project->pages.size(), 4u);
    Scene* overlay = project->hudScene;
    overlay->PreparePlaying();
    overlay->entity()->SetActive(true);
    ASSERT_TRUE(overlay->sceneCamera && overlay->sceneCamera->renderCamera);
    engine::Camera* camera = overlay->sceneCamera->renderCamera;
    Node* previous = project->references.GetNode(502);
    Node* next = project->references.GetNode(503);
    ASSERT_TRUE(previous && next);
    struct Case {
        Scene* shown;
        bool camera;
        bool previous, next;
    };
    // The order of the rows matters: the menu row expects the hidden next button that pageC left
    // behind, and would see it shown if it came after pageA.
    const Case cases[] = {
        {pageA, true, true, true},   // page 1 of 0..3: the menu is page 0
        {pageC, true, true, false},  // the last page
        {menu, false, true, false},  // the menu leaves the buttons as they were
        {pageB, true, true, true},
    };
    for (const Case& c : cases) {
        Show(c.shown);
        EXPECT_EQ(camera->enabled(), c.camera) << c.shown->id;
        EXPECT_EQ(previous->visible, c.previous) << c.shown->id;
        EXPECT_EQ(next->visible, c.next) << c.shown->id;
    }
    // A page list that grows past the last page shows its next button again.
    Show(pageC);
    EXPECT_FALSE(next->visible);
    popup->isEnabled = true;
    // No switch runs here. With the popup back as page 4, pageC at index 3 is no longer last, and
    // the list update alone has to refresh the button.
    project->UpdatePages();
    EXPECT_TRUE(next->visible);
    player->UnloadScene();
    ASSERT_TRUE(FramesUntil([&] { return !player->loading; }));
    EXPECT_FALSE(camera->enabled()) << "no scene, no overlay";
}

TEST_F(Switching, ResettingAPageStopsAndRestartsItInPlace) {
    Build();
    Show(pageA);
    TraceAsDefault();
    AddAction(pageA, 2001, "a");
    trace.Take();
    player->ResetScene();
    ASSERT_TRUE(FramesUntil([&] { return !player->loading; }));
    // The page is both the one left and the one entered, so its actions are reset and stopped
    // twice: once on the way out, once as it is prepared again.
    EXPECT_EQ(Steps(),
              "start, a:ResetAction, a:StopPlaying, effect:PreProcess (input off), a:ResetAction, a:StopPlaying, "
              "a:Awake, effect:Process (input off), effect:PostProcess (input off), a:AutoStart, done");
    EXPECT_EQ(player->currentScene, pageA);
    EXPECT_TRUE(pageA->entity()->activeSelf());
}

TEST_F(Switching, UnloadingTheSceneLeavesNoneCurrentAndCompletes) {
    Build();
    Show(pageA);
    trace.Take();
    bool done = false;
    player->UnloadScene([&] { done = true; });
    ASSERT_TRUE(FramesUntil([&] { return done; }));
    EXPECT_EQ(player->currentScene, nullptr);
    EXPECT_FALSE(pageA->entity()->activeSelf());
    EXPECT_EQ(trace.Take(), "start, done");
}

TEST_F(Switching, APopupPausesThePageWhileItIsUpAndTheCloseTellsItsOpener) {
    struct Case {
        bool complete;
        bool completes;  // the opening action's "Complete" fires
    };
    // Completing the popup fires "Complete" on the opening action and leaving it does not; "Close"
    // has to fire in both cases.
    for (const Case& c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.complete ? "completed" : "left");
        engine::Engine::Instance().Reset();
        Tween::Clear();
        Fixture::SetUp();
        TweenDriver::Ensure();
        // The page's popup action: "Close" starts "a", "Complete" starts "done".
        actionsOf[200] = L({T({{"type", "Popup"}, {"id", 2002}, {"scene", 600},
                               {"relations", L({Relation(2001, "Close", "Start"), Relation(2003, "Complete", "Start")})}})});
        Build();
        Show(pageA);
        Own<TraceAction>(pageA, 2001, T({}), trace, "a");
        AddAction(pageA, 2003, "done");
        // A tween of the page's actions.
        float swing = 0;
        // At 2 s long, the tween is only a quarter through after the half second below, which
        // leaves room to see it hold and move on.
        Tween::Value(2.0f)->From(0)->To(1)->OnUpdate([&](float v) { swing = v; })->Tags({pageA->tweenSceneTag})->Start();
        Frames(0.5f);
        trace.Take();

        project->references.GetAction(2002)->InvokeMethod("Start");
        ASSERT_TRUE(FramesUntil([&] { return player->currentPopup == popup; }));
        EXPECT_TRUE(pageA->IsPaused());
        EXPECT_NE(Steps().find("a:Pause"), std::string::npos) << "the page's actions hold";
        const float held = swing;
        Frames(0.5f);
        EXPECT_FLOAT_EQ(swing, held) << "the page's tweens hold while the popup is up";
        player->ShowPopup(popup);
        EXPECT_FALSE(player->loading) << "a second popup is refused";

        player->HidePopup(nullptr, c.complete);
        // No frame has run since HidePopup, so that call must itself clear the popup and unpause
        // the page.
        EXPECT_EQ(player->currentPopup, nullptr) << "the popup stops being current as it starts closing";
        EXPECT_FALSE(pageA->IsPaused()) << "a windowed popup lets the page go on as it starts closing";
        ASSERT_TRUE(FramesUntil([&] { return !player->loading; }));
        const std::string closing = Steps();
        EXPECT_NE(closing.find("a>Start"), std::string::npos) << "its \"Close\" fired: " << closing;
        EXPECT_EQ(closing.find("done>Start") != std::string::npos, c.completes) << closing;
        EXPECT_FALSE(popup->entity()->activeSelf());
        EXPECT_EQ(player->globalRaycasterScene, pageA);
        EXPECT_EQ(player->currentScene, pageA);
        Frames(0.5f);
        EXPECT_GT(swing, held) << "and go on once it closed";
    }
}

TEST_F(Switching, AFullScreenPopupUnpausesThePageOnlyOnceTheScreenIsBlack) {
    // Build has no full-screen popup, so the test opens its own book; with two scenes the popup
    // sits at index 1, not 5.
    project = Open(Book({SceneRec(200, "scene2d"), SceneRec(600, "popup", {{"popup", "custom"}, {"fullscreen", true}})}));
    ASSERT_TRUE(project);
    pageA = project->scenes[0];
    popup = project->scenes[1];
    Show(pageA);
    player->ShowPopup(popup);
    // A quarter second falls within the fade both on the way in and on the way out, and the page's
    // state may change only behind the black screen: paused later on opening, released later on
    // closing.
    Frames(0.25f);
    EXPECT_FALSE(pageA->IsPaused()) << "still fading to black";
    ASSERT_TRUE(FramesUntil([&] { return player->currentPopup == popup; }));
    EXPECT_TRUE(pageA->IsPaused());
    player->HidePopup();
    Frames(0.25f);
    EXPECT_TRUE(pageA->IsPaused()) << "still fading to black";
    ASSERT_TRUE(FramesUntil([&] { return !player->loading; }));
    EXPECT_FALSE(pageA->IsPaused());
    EXPECT_FALSE(popup->entity()->activeSelf());
}

TEST_F(Switching, NamedMessagesReachTheFirstListeningReceiverByExactName) {
    // Each receiver's "Complete" starts a traced action named after it.
    auto receiver = [](int id, const char* method, int reports) {
        return T({{"type", "ReceiverMessage"}, {"id", id}, {"method", method},
                  {"relations", L({Relation(reports, "Complete", "Start")})}});
    };
    actionsOf[200] = L({receiver(2001, "BackButtonAction", 2101), receiver(2002, "BackButtonAction", 2102)});
    actionsOf[500] = L({receiver(5001, "MenuBackButtonActiAction", 5101)});
    Build();
    Show(pageA);
    AddAction(pageA, 2101, "page-first");
    AddAction(pageA, 2102, "page-second");
    AddAction(project->hudScene, 5101, "overlay");
    // Receivers listen from Start until Stop, so they are started here by hand.
    for (int id : {2001, 2002, 5001}) project->references.GetAction(id)->InvokeMethod("Start");
    trace.Take();
    player->SetLoaded(true);
    struct Case {
        const char* method;
        bool answered;
        const char* trace;
    };
    // Two page receivers share a name and only the first in the list answers. The overlay's
    // receiver is reached as well. A name in other letter case or cut short finds nobody, and
    // CallMethod returns false.
    const Case cases[] = {
        {"BackButtonAction", true, "page-first>Start, page-first:Start"},
        {"MenuBackButtonActiAction", true, "overlay>Start, overlay:Start"},
        {"backbuttonaction", false, ""},
        {"BackButton", false, ""},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(player->CallMethod(c.method), c.answered) << c.method;
        EXPECT_EQ(Steps(), c.trace) << c.method;
    }
    project->references.GetAction(2001)->InvokeMethod("Stop");
    trace.Take();
    EXPECT_TRUE(player->CallMethod("BackButtonAction"));
    EXPECT_EQ(Steps(), "page-second>Start, page-second:Start") << "a receiver that is not listening is passed over";
}

TEST_F(Switching, SceneChangeActionsOfEveryShownSceneHearTheTarget) {
    // Each scene action's "Start" starts a traced action.
    auto hook = [](int id, int scene, int reports) {
        return T({{"type", "SceneAction"}, {"id", id}, {"scene", scene}, {"relations", L({Relation(reports, "Start", "Start")})}});
    };
    // Entering scene 300 must match 3001, which names it, and 5001, whose -1 accepts any target,
    // but not 3002, which waits for 400. 2001 has -1 too, yet stays silent because its page is
    // stopped first.
    actionsOf[200] = L({hook(2001, -1, 2101)});
    actionsOf[300] = L({hook(3001, 300, 3101), hook(3002, 400, 3102)});
    actionsOf[500] = L({hook(5001, -1, 5101)});
    Build();
    Show(pageA);
    AddAction(pageA, 2101, "old page");
    AddAction(pageB, 3101, "new page");
    AddAction(pageB, 3102, "other page");
    AddAction(project->hudScene, 5101, "overlay");
    // The overlay is switched on by hand so that it counts among the shown scenes.
    project->hudScene->entity()->SetActive(true);
    trace.Take();
    Show(pageB);
    const std::string heard = Steps();
    EXPECT_NE(heard.find("new page>Start"), std::string::npos) << heard;
    EXPECT_NE(heard.find("overlay>Start"), std::string::npos) << heard;
    EXPECT_EQ(heard.find("other page>Start"), std::string::npos) << "a hook of another scene stays quiet: " << heard;
    EXPECT_EQ(heard.find("old page>Start"), std::string::npos) << "the old page is put away first: " << heard;
}

}  // namespace
