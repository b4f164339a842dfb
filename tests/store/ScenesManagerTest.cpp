// The shell around the player's scene changes (loading screen, the history of non-page scenes,
// the main-menu event) and the UI hub's for-parents fade.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Level.h"
#include "engine/core/LevelRegistry.h"
#include "engine/input/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tween.h"
#include "store/ScenesManager.h"
#include "store/UIController.h"
#include "store/shell/DisableVelquinAnalytics.h"
#include "store/shell/DownloadObb.h"
#include "store/shell/ScreenSleepBlocker.h"

namespace {

// Adding a half before the cast rounds to whole frames of 0.02 s, so a quotient a hair under a
// whole number loses no frame: 0.1 s makes 5 steps, 0.16 s makes 8 and 0.26 s makes 13.
void Advance(float seconds) {
    for (int i = 0; i < int(seconds / 0.02f + 0.5f); ++i) engine::Engine::Instance().Step(0.02f);
}

// Scenes are only compared here, never opened: any distinct addresses do.
ViziVuzuza::Scene* SceneAt(int n) { return reinterpret_cast<ViziVuzuza::Scene*>(0x1000 + 0x100 * n); }

// The fixture plays the part of the player. The hooks read page and scene when they are called, so
// a test moves the player by changing these members after the manager is built. What the manager
// does in return lands in trace, in order, and in switched.
class ScenesManagerTest : public testing::Test {
protected:
    void SetUp() override {
        ScenesManager::Hooks hooks;
        hooks.currentPageIndex = [this] { return page; };
        hooks.currentScene = [this] { return scene; };
        hooks.switchToScene = [this](ViziVuzuza::Scene* s) { switched.push_back(s); };
        hooks.showLoading = [this] { trace.push_back("loading up"); };
        hooks.hideLoading = [this] { trace.push_back("loading down"); };
        manager = std::make_unique<ScenesManager>(hooks);
        mainMenu = ScenesManager::onMainMenuLoaded.Subscribe([this] { trace.push_back("main menu"); });
        starts = ScenesManager::onStartSceneChange.Subscribe([this] { trace.push_back("start"); });
    }
    // The player goes from the scene shown now to `to` (its page index, -1 for no page).
    void Change(ViziVuzuza::Scene* to, int toPage) {
        // The order matters: a hook read during the start call still gives the scene being left,
        // and one read during the done call gives the scene arrived at. With scene and page set
        // first, the manager would take the new scene for the old one.
        manager->OnStartSceneChange();
        scene = to;
        page = toPage;
        manager->OnDoneSceneChange();
    }

    std::unique_ptr<ScenesManager> manager;
    engine::EventSubscription mainMenu, starts;
    ViziVuzuza::Scene* scene = nullptr;
    int page = -1;
    std::vector<std::string> trace;
    std::vector<ViziVuzuza::Scene*> switched;
};

TEST_F(ScenesManagerTest, EveryChangeIsCoveredByTheLoadingScreenAndTheFirstPageRaisesTheMainMenuEvent) {
    Change(SceneAt(1), 0);
    const std::vector<std::string> expected = {"start", "loading up", "loading down", "main menu"};
    EXPECT_EQ(trace, expected);
    EXPECT_TRUE(manager->history().empty()) << "nothing was shown before the book's first page";
    trace.clear();
    Change(SceneAt(2), 3);
    EXPECT_EQ(trace, (std::vector<std::string>{"start", "loading up", "loading down"}));
    EXPECT_EQ(ScenesManager::instance, manager.get());
}

TEST_F(ScenesManagerTest, TheHistoryKeepsTheNonPageScenesAndGoesBackThroughThemUntilTheFirstPageClearsIt) {
    Change(SceneAt(1), 0);       // page 0 (the main menu)
    Change(SceneAt(7), -1);      // a game area: page 0 is remembered
    Change(SceneAt(8), -1);      // another: the first game area is remembered
    Change(SceneAt(3), 2);       // a page: the second game area is remembered
    Change(SceneAt(4), 3);       // from a page: nothing is remembered
    EXPECT_EQ(manager->history(), (std::vector<ViziVuzuza::Scene*>{SceneAt(1), SceneAt(7), SceneAt(8)}));
    // The history is used from its newest end: the first call asks for scene 8, the second for
    // scene 7, and scene 1 stays behind. The switch hook just records, so the player remains on
    // page 3.
    manager->LoadPreviousScene();
    manager->LoadPreviousScene();
    EXPECT_EQ(switched, (std::vector<ViziVuzuza::Scene*>{SceneAt(8), SceneAt(7)}));
    // Arriving at page 0 drops the entry for scene 1 that the two steps back left over, so the
    // last call has nothing to switch to.
    Change(SceneAt(1), 0);
    EXPECT_TRUE(manager->history().empty());
    manager->LoadPreviousScene();
    EXPECT_EQ(switched.size(), 2u) << "an empty history goes nowhere";
}

class ForParentsFade : public testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Instance().Reset();
        groupEntity = engine::Entity::Create<engine::RectTransform>("ForParents");
        group = groupEntity->AddBehaviour<engine::CanvasGroup>();
        hub.forParentsCanvasGroup = group;
        hub.Awake();
    }
    void TearDown() override {
        // The static pointer outlives the test, so it is cleared before Reset takes the entities
        // away.
        UIController::forParents = nullptr;
        engine::Engine::Instance().Reset();
    }
    UIController hub;
    engine::Entity* groupEntity = nullptr;
    engine::CanvasGroup* group = nullptr;
};

TEST_F(ForParentsFade, TheGroupFadesOutInAFifthOfASecondThenSwitchesOffAndFadesBackIn) {
    EXPECT_EQ(UIController::instance, &hub);
    group->SetAlpha(1);
    UIController::ShowForParents();
    EXPECT_FALSE(Tween::IsRunning(TweenTargetRef(group))) << "fully shown: no fade starts";
    UIController::HideForParents();
    // The fade lasts 0.2 s, so five frames of 0.02 s bring alpha from 1 to 0.5. One frame is worth
    // 0.1 of alpha, and the tolerance of 0.11 allows for a fade one frame ahead or behind.
    Advance(0.1f);
    EXPECT_NEAR(group->alpha(), 0.5f, 0.11f) << "a straight fade";
    EXPECT_TRUE(groupEntity->activeSelf());
    Advance(0.16f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.0f);
    EXPECT_FALSE(groupEntity->activeSelf());
    UIController::HideForParents();
    EXPECT_FALSE(Tween::IsRunning(TweenTargetRef(group)));
    UIController::ShowForParents();
    EXPECT_TRUE(groupEntity->activeSelf());
    Advance(0.26f);
    EXPECT_FLOAT_EQ(group->alpha(), 1.0f);
}

TEST(StartUpHelpers, TheFirstSceneHandsOverAtTheEndOfItsFirstFrameAndTheScreenStaysAwake) {
    engine::Engine::Instance().Reset();
    engine::Screen::Reset();
    DisableVelquinAnalytics::Run();
    EXPECT_TRUE(DisableVelquinAnalytics::ran());
    engine::LevelRegistry::Register("shell-main", [](engine::Level&) {
        engine::Entity::Create("shell-root")->AddBehaviour<ScreenSleepBlocker>();
    });
    engine::Entity::Create("obb")->AddBehaviour<DownloadObb>()->nextLevel = "shell-main";
    // Read before the first step, while the new level with its ScreenSleepBlocker is not up yet;
    // the same check after two steps finds -1.
    EXPECT_NE(engine::Screen::sleepTimeout(), -1);
    engine::Engine::Instance().Step(0.02f);
    engine::Engine::Instance().Step(0.02f);
    EXPECT_NE(engine::Entity::Find("shell-root"), nullptr);
    EXPECT_EQ(engine::Entity::Find("obb"), nullptr) << "the first scene is gone";
    EXPECT_EQ(engine::Screen::sleepTimeout(), -1);
    engine::LevelRegistry::Remove("shell-main");
    engine::Engine::Instance().Reset();
    engine::Screen::Reset();
}

}  // namespace
