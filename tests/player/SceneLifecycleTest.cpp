/*
 * Checks what a scene does as it is prepared, shown, started, paused and left, and which addons,
 * shaders and textures it ends up with. The Lifecycle fixture hangs a component, a popup and two
 * actions on one scene, all writing into one shared trace, and its tests call the scene's methods
 * in turn and compare the text. Take is expected to hand back only what was added since the last
 * Take, so each check covers just the calls before it. Tests that need no such scene build their
 * own book or player.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/core/Level.h"
#include "player/BaseAddon.h"
#include "player/Player.h"
#include "player/assets/AddonLevels.h"
#include "player/assets/AssetsManager.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace PlayerTest;
using ViziVuzuza::Project;
using ViziVuzuza::Scene;

// A page with one node (whose component reports its reset), a game and two actions.
class Lifecycle : public Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        project = Open(Book({SceneRec(100, "scene2d", {{"nodes", L({T({{"id", 1}})})}}), SceneRec(200, "popup")}));
        ASSERT_TRUE(project);
        scene = project->scenes[0];
        auto* component = project->references.GetNode(1)->entity()->AddBehaviour<TraceComponent>();
        component->trace = &trace;
        component->name = "node";
        // The component was not built from the record, so it is listed on the node by hand besides
        // being attached to the entity.
        project->references.GetNode(1)->components.push_back(component);
        auto* game = scene->entity()->AddBehaviour<TracePopup>();
        game->trace = &trace;
        game->scene = scene;
        scene->popup = game;
        a = AddAction(scene, 10, "A");
        b = AddAction(scene, 11, "B");
        // Only B is marked, which lets the tests tell AutoStart, heard by both actions, from
        // Start, heard by one.
        b->autoStart = true;
    }

    Project* project = nullptr;
    Scene* scene = nullptr;
    TraceAction* a = nullptr;
    TraceAction* b = nullptr;
};

TEST_F(Lifecycle, EnteringAndLeavingASceneRunsEachStepInOrder) {
    scene->PreparePlaying();
    // Resets go from the node through the game to the actions, and the game's PreparePlaying comes
    // last, after all of them.
    EXPECT_EQ(trace.Take(),
              "node:reset, popup:Reset, A:ResetAction, A:StopPlaying, B:ResetAction, B:StopPlaying, "
              "popup:PreparePlaying");
    scene->entity()->SetActive(true);
    scene->AwakeActions();
    EXPECT_EQ(trace.Take(), "A:Awake, B:Awake");
    scene->StartPlaying();
    EXPECT_EQ(trace.Take(), "A:AutoStart, B:AutoStart, B:Start, popup:StartPlaying")
        << "only the action marked autostart starts, and the game starts after the actions";
    scene->StopPlaying();
    EXPECT_EQ(trace.Take(), "A:ResetAction, A:StopPlaying, B:ResetAction, B:StopPlaying, popup:StopPlaying");
}

TEST_F(Lifecycle, ActionsAreSteppedEveryFrameOnlyWhileTheSceneIsShown) {
    engine::Engine::Instance().Step(0.02f);
    EXPECT_EQ(trace.Take(), "");
    scene->entity()->SetActive(true);
    engine::Engine::Instance().Step(0.02f);
    engine::Engine::Instance().Step(0.02f);
    // Two steps give two full rounds, A before B in each; A twice and then B twice would be wrong.
    EXPECT_EQ(trace.Take(), "A:Update, B:Update, A:Update, B:Update");
    scene->entity()->SetActive(false);
    engine::Engine::Instance().Step(0.02f);
    EXPECT_EQ(trace.Take(), "");
}

TEST_F(Lifecycle, PausingHoldsOnlyTheTweensOfTheScenesActions) {
    auto tagged = [](const char* tag) { return Tween::Value(1.0f)->Tags({tag})->Start(); };
    // Three tags that differ only in scene id or suffix: pausing must pick the first alone.
    auto actionTween = tagged("scene-100-actions");
    auto sceneTween = tagged("scene-100");
    auto otherTween = tagged("scene-200-actions");

    scene->SetPaused(true);
    EXPECT_EQ(trace.Take(), "A:Pause, B:Pause");
    EXPECT_TRUE(actionTween->paused);
    EXPECT_FALSE(sceneTween->paused);
    EXPECT_FALSE(otherTween->paused);
    Tween::Step(0.25f, 0.25f);
    EXPECT_EQ(actionTween->runningTime, 0.0f) << "a paused tween does not advance";

    scene->SetPaused(true);
    EXPECT_EQ(trace.Take(), "") << "pausing a paused scene calls no action";

    scene->SetPaused(false);
    EXPECT_EQ(trace.Take(), "A:Unpause, B:Unpause");
    EXPECT_FALSE(actionTween->paused);
    Tween::Step(0.25f, 0.25f);
    EXPECT_GT(actionTween->runningTime, 0.0f);
}

TEST_F(Lifecycle, LeavingStopsTheScenesTaggedTweensOnly) {
    auto tagged = [](const char* tag) { return Tween::Value(1.0f)->Tags({tag})->Start(); };
    auto actionTween = tagged("scene-100-actions");
    auto sceneTween = tagged("scene-100");
    // "scene-1000" begins with "scene-100", so matching tags by prefix would stop this tween too.
    auto otherScene = tagged("scene-1000");
    auto untagged = Tween::Value(1.0f)->Start();
    scene->StopPlaying();
    EXPECT_TRUE(actionTween->stop);
    EXPECT_TRUE(sceneTween->stop);
    EXPECT_FALSE(otherScene->stop);
    EXPECT_FALSE(untagged->stop);
}

TEST_F(Lifecycle, TheGameHearsEachNewRenderOrderOnce) {
    // An order is compared with the last one set, not with all those seen before: the second 5 and
    // the second 7 are silent, while the final 5 is reported again because 7 came between.
    for (int order : {5, 5, 7, 7, 5}) scene->SetRendererSortingOrder(order);
    EXPECT_EQ(trace.Take(), "popup:UpdateRenderOrder 5, popup:UpdateRenderOrder 7, popup:UpdateRenderOrder 5");
    EXPECT_EQ(scene->VirtualRenderOrder(), 0);
    EXPECT_EQ(project->scenes[1]->VirtualRenderOrder(), 6000000);
}

class TraceAddon : public ViziVuzuza::BaseAddon {
public:
    Trace* trace = nullptr;
    void SceneInitialize(Scene* s) override { trace->Add("addon:" + std::to_string(s->id)); }
};

TEST_F(Lifecycle, EnabledAddonsHearEveryPreparedScene) {
    // The test never puts the addon on the player's list; enabling and disabling the behaviour is
    // what brings it on and off.
    auto* addon = engine::Entity::Create("Addon")->AddBehaviour<TraceAddon>();
    addon->trace = &trace;
    scene->PreparePlaying();
    // Looking for the two events joined by a comma pins the addon's turn directly after the game's
    // own preparation.
    EXPECT_NE(trace.Take().find("popup:PreparePlaying, addon:100"), std::string::npos);
    addon->SetEnabled(false);
    scene->PreparePlaying();
    EXPECT_EQ(trace.Take().find("addon:"), std::string::npos);
    EXPECT_TRUE(player->addons.empty());
}

// Ids are unique by intent only: a book may give a node or an action its scene's id.
class SceneAddons : public Fixture {};

TEST_F(SceneAddons, LoadEvenWhenANodeOrActionSharesTheScenesId) {
    ViziVuzuza::AddonLevels::Register("stars", [](engine::Level&) {});
    ViziVuzuza::AddonLevels::Register("rain", [](engine::Level&) {});
    // Scene 100 shares its id with its node and scene 200 with its action, so a lookup through the
    // common reference table would miss the scene.
    Project* project = Open(Book({SceneRec(100, "scene2d", {{"addons", L({"stars"})}, {"nodes", L({T({{"id", 100}})})}}),
                                  SceneRec(200, "scene2d", {{"addons", L({"rain"})},
                                                            {"actions", L({T({{"type", "Group"}, {"id", 200}})})}})}));
    ASSERT_TRUE(project);
    ASSERT_NE(project->references.GetScene(100), project->scenes[0]) << "the node took the id first";
    auto loaded = [] {
        std::vector<std::string> names;
        for (int i = 0; i < engine::Level::count(); ++i)
            if (engine::Level::GetAt(i)->isLoaded() && engine::Level::GetAt(i) != engine::Level::Active())
                names.push_back(engine::Level::GetAt(i)->name());
        return names;
    };
    player->assetsManager->LoadSceneAddons(100);
    EXPECT_EQ(loaded(), std::vector<std::string>{"stars-addon"});
    player->assetsManager->LoadSceneAddons(200);
    // Loading the second scene's addons replaces the first's; a step is run before looking, so the
    // old level has a frame in which to go.
    engine::Engine::Instance().Step(0.02f);
    EXPECT_EQ(loaded(), std::vector<std::string>{"rain-addon"});
    // The registry is reached through static calls and not through this test's player, so the
    // names are taken out again for the tests that follow.
    ViziVuzuza::AddonLevels::Remove("stars");
    ViziVuzuza::AddonLevels::Remove("rain");
}

TEST(PageMaterials, ShaderFollowsTheReadAlongLayersOfTheRecord) {
    // No fixture runs for this test, so it clears the engine itself before and after.
    engine::Engine::Instance().Reset();
    struct Case {
        const char* type;
        std::vector<std::pair<const char*, Value>> keys;
        const char* shader;
    };
    // Each of the first three rows adds one layer to the row before, and the shader steps up with
    // it from text to karaoke to active.
    const std::vector<Case> cases = {
        {"scene3d", {{"text", Value("t")}}, Scene::PageTextShader},
        {"read_page", {{"text", Value("t")}, {"karaoke", Value("k")}}, Scene::PageKaraokeShader},
        {"contents", {{"text", Value("t")}, {"karaoke", Value("k")}, {"active", Value("a")}}, Scene::PageKaraokeActiveShader},
        {"scene3d", {{"text", Value("t")}, {"karaoke", T({{"default", ""}})}}, Scene::PageTextShader},
        {"scene2d", {{"text", Value("t")}}, ""},
    };
    auto* owner = engine::Entity::Create("Player")->AddBehaviour<ViziVuzuza::Player>();
    owner->Initialize();
    for (const Case& c : cases) {
        Value record = SceneRec(1, c.type);
        for (const auto& [k, v] : c.keys) record.AsTable()->Set(k, v);
        EXPECT_EQ(owner->CreateChild<Scene>(record.AsTable())->pageShader, c.shader) << c.type;
    }
    engine::Engine::Instance().Reset();
}

TEST_F(Lifecycle, PageTexturesLandOnTheScenesOwnPageMaterials) {
    Scene* page = player->CreateChild<Scene>(SceneRec(5, "read_page", {{"text", "t"}, {"karaoke", "k"}}).AsTable());
    engine::Texture2D left(4, 4), text(8, 4), karaoke(8, 4), active(8, 4);

    // The first round runs with no materials to write to: the textures must be accepted, and the
    // left one still gets its wrap mode.
    page->OnLeftPageTexture(&left);
    page->OnTextTexture(&text);
    EXPECT_EQ(left.wrapMode(), engine::TextureWrapMode::Clamp);
    EXPECT_EQ(page->LeftPage(), nullptr) << "without a 3D book there is no page material";

    // Materials without a shader are enough here, as the test only reads back the properties set
    // on them.
    page->leftPage = std::make_unique<engine::Material>(static_cast<engine::Shader*>(nullptr));
    page->rightPage = std::make_unique<engine::Material>(static_cast<engine::Shader*>(nullptr));
    page->OnLeftPageTexture(&left);
    page->OnTextTexture(&text);
    page->OnKaraokeTexture(&karaoke);
    page->OnActiveTexture(&active);
    page->OnTextTexture(nullptr);  // a release keeps what the pages show

    engine::Material& l = *page->leftPage;
    engine::Material& r = *page->rightPage;
    EXPECT_EQ(l.mainTexture(), &left);
    EXPECT_EQ(r.mainTexture(), nullptr);
    for (const char* layer : {"_TextTex", "_KaraokeTex", "_ActiveTex"}) {
        SCOPED_TRACE(layer);
        EXPECT_EQ(l.GetTexture(layer), r.GetTexture(layer));
        // One texture spans both pages. With scale 0.5, u from 0 to 1 reads 0 to 0.5 on the left
        // and, with the 0.5 offset, 0.5 to 1 on the right.
        EXPECT_EQ(l.GetTextureScale(layer), engine::Vector2(0.5f, 1.0f));
        EXPECT_EQ(r.GetTextureScale(layer), engine::Vector2(0.5f, 1.0f));
        EXPECT_EQ(l.GetTextureOffset(layer), engine::Vector2(0.0f, 0.0f)) << "the left page shows the left half";
        EXPECT_EQ(r.GetTextureOffset(layer), engine::Vector2(0.5f, 0.0f)) << "the right page shows the right half";
    }
    // Still the first texture, although null was passed in after it.
    EXPECT_EQ(l.GetTexture("_TextTex"), &text);
    EXPECT_EQ(karaoke.filterMode(), engine::FilterMode::Point);
    EXPECT_EQ(r.GetFloat("_Index"), 1.0f);
    EXPECT_EQ(r.GetFloat("_Active"), -1.0f);
}

}  // namespace
