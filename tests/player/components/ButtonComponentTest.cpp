/*
 * Clicks buttons built from book records and checks what each one asks of the player. A fake
 * controller writes every scene, page, popup, rating and link request into the fixture's trace,
 * and the tests compare that text with the expected requests. Taking the trace also empties it, so
 * each check covers what happened since the last one. Looks, sound tags, text boxes and screen
 * anchoring are checked on the components themselves.
 */
#include <functional>
#include <string>
#include <vector>

#include "engine/input/Screen.h"
#include "engine/render/MeshFilter.h"
#include "engine/ui/PointerEventData.h"
#include "player/AudioManager.h"
#include "player/components/ButtonComponent.h"
#include "player/components/UITextComponent.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace {

using namespace component_test;
using ViziVuzuza::BookContext;
using ViziVuzuza::Components::ButtonComponent;
using ViziVuzuza::Components::UITextComponent;

// The controller's side as the buttons see it, writing what they ask for into a trace.
class FakeController : public BookContext::Controller {
public:
    // Keeps a reference, not a copy, so the trace has to outlive the controller.
    explicit FakeController(Trace& trace) : trace_(trace) {}
    Scene* current = nullptr;
    int pageIndex = 0;
    bool rated = false;
    bool refuseSwitches = false;
    // The callback of the latest Rate call; a test runs it by hand to play the host's answer.
    std::function<void()> pendingRate;

    Scene* GetCurrentScene() const override { return current; }
    Scene* GetCurrentPage() const override { return current; }
    Scene* GetCurrentPopup() const override { return nullptr; }
    bool Switching() const override { return false; }
    void HidePopup(std::function<void()>, bool complete) override {
        trace_.Add(complete ? "popup completed" : "popup closed");
    }
    const engine::Material* PageTemplate(bool) const override { return nullptr; }
    // The transition is written down as it stands at the moment of the call, before done can
    // change it. That is how the rating test sees 0 here and Fade afterwards. A null scene is
    // traced as -1.
    void SwitchToScene(Scene* scene, std::function<void()> done, bool updatePages) override {
        trace_.Add("scene " + std::to_string(scene ? scene->id : -1) + (updatePages ? " +pages" : "") +
                   " transition " + std::to_string(scene ? static_cast<int>(scene->transition) : -1));
        // A refused switch is still traced, but its done callback is dropped, so a caller that
        // cleans up only in done would be caught.
        if (!refuseSwitches && done) done();
    }
    // The page switches trace the request and drop their callback, so nothing that depends on its
    // completion runs in these tests.
    void SwitchToPage(int index, std::function<void()>) override { trace_.Add("page " + std::to_string(index)); }
    Scene* SwitchToPage(const std::string& name, std::function<void()>) override {
        trace_.Add("page " + name);
        return nullptr;
    }
    void ShowPopup(Scene* popup) override { trace_.Add("popup " + std::to_string(popup ? popup->id : -1)); }
    void SwitchToMainMenu(std::function<void()>) override { trace_.Add("main menu"); }
    int GetCurrentPageIndex() const override { return pageIndex; }
    void SetReadMyself(bool value) override { trace_.Add(value ? "read myself" : "read to me"); }
    bool IsRated() const override { return rated; }
    void Rate(std::function<void()> done) override {
        trace_.Add("rate");
        // Held back instead of called, which leaves the test a moment to look at the state between
        // the question and the answer.
        pendingRate = std::move(done);
    }
    void OpenURL(const std::string& url) override { trace_.Add("url " + url); }
    void OpenSocialPage(const std::string& url, std::function<void()> done) override {
        trace_.Add("social " + url);
        // Answers at once, unlike Rate, so the whole exchange is over when the click returns.
        if (done) done();
    }
    void SwitchBackToStore() override { trace_.Add("store"); }

private:
    Trace& trace_;
};

// A button record with both looks.
Value ButtonRec(const char* type, std::initializer_list<std::pair<Value, Value>> more = {}) {
    Value b = T({{"ui_type", type}, {"normal", QuadMesh(2, 2, "up")}, {"active", QuadMesh(2, 2, "down")}});
    for (const auto& [k, v] : more) b.AsTable()->Set(k, v);
    return b;
}

class ButtonComponentTest : public ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        fake = std::make_unique<FakeController>(trace);
    }
    // Pages 100, 101 and 102, a contents scene 103; the button on page 100 (or the given scene).
    void Build(Value button, int on = 100, const char* type100 = "scene2d") {
        // The camera takes the scene id plus 50, so page 100 has camera 150 and contents scene 103
        // has 153, clear of the scene ids and of button node 1.
        auto page = [&](int id, const char* type) {
            Value nodes = L({CameraNode(id + 50)});
            if (id == on) nodes.AsList()->Add(NodeRec(1, T({{"button", button}})));
            return SceneRec(id, type, {{"nodes", nodes}});
        };
        ASSERT_TRUE(Open(Book({page(100, type100), page(101, "scene2d"), page(102, "scene2d"), page(103, "contents")})));
        Show(player->project->references.GetScene(on));
        // The player gets a bare pointer while the fixture keeps ownership, so fake must stay
        // alive as long as the player may use it.
        player->bookContext.controller = fake.get();
        fake->current = player->project->references.GetScene(100);
        Frame();
        // Throws away whatever opening and the first frame asked for, so that the tests see only
        // their own clicks.
        trace.Take();
    }
    ButtonComponent* Button() { return N(1) ? N(1)->buttonComponent : nullptr; }
    // Sends the full press in order with one event that is not a drag. Button() is not checked for
    // null here, so Build must have succeeded first.
    void Click() {
        engine::PointerEventData e(nullptr);
        Button()->OnPointerDown(e);
        Button()->OnPointerUp(e);
        Button()->OnPointerClick(e);
    }
    std::unique_ptr<FakeController> fake;
};

TEST_F(ButtonComponentTest, EachButtonTypeAsksThePlayerForItsAction) {
    struct Case {
        const char* type;
        int pageIndex;
        Value extra;
        const char* expected;
    };
    // Without target_scene, a CONTENTS button takes the page after the current one, wrapping at
    // the page count. Index 0 gives scene 101; index 3 gives (3 + 1) % 4 = 0, scene 100, as
    // contents scene 103 counts as the fourth page. Two requests from one click are joined by a
    // comma in the order they were made.
    const Case cases[] = {
        {"NEXT", 0, T({}), "page 1"},
        {"PREV", 2, T({}), "page 1"},
        {"MAIN_MENU", 0, T({}), "main menu"},
        {"EXIT", 0, T({}), "store"},
        {"URL", 0, T({{"url", "https://example.org/more"}}), "url https://example.org/more"},
        {"URL", 0, T({}), ""},
        {"SOCIAL", 0, T({{"url", "https://example.org/friends"}}), "social https://example.org/friends"},
        {"POPUP_COMPLETE", 0, T({}), "popup completed"},
        {"POPUP_CLOSE", 0, T({}), "popup closed"},
        {"CONTENTS", 0, T({{"target_scene", 102}}), "scene 102 transition 1"},
        {"CONTENTS", 0, T({}), "scene 101 transition 1"},
        // On the last page the next page wraps round to the first.
        {"CONTENTS", 3, T({}), "scene 100 transition 1"},
        {"READ_TO_ME", 0, T({}), "read to me, page 1"},
        {"READ_MYSELF", 1, T({}), "read myself, page 1"},
        {"PANEL", 0, T({}), ""},
        {"SOMETHING_ELSE", 0, T({}), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.pageIndex));
        Fresh();
        fake = std::make_unique<FakeController>(trace);
        Value record = ButtonRec(c.type);
        for (const auto& [k, v] : *c.extra.AsTable()) record.AsTable()->Set(k, v);
        Build(record);
        // Set after Build, so the button has to read the page index when clicked, not when it is
        // made.
        fake->pageIndex = c.pageIndex;
        Click();
        EXPECT_EQ(trace.Take(), c.expected);
        // The flag is static and outlives the case, so one left off would carry over into the
        // next.
        EXPECT_TRUE(ViziVuzuza::Components::PhysicsRaycaster2D::touchesEnabled);
    }
}

TEST_F(ButtonComponentTest, AContentsButtonWithoutPagesGoesToTheFirstContentsScene) {
    Build(ButtonRec("CONTENTS"));
    for (Scene* scene : player->project->scenes) scene->isEnabled = false;
    // Rebuilds the page list after the scenes are disabled. Scene 103 is disabled too, yet the
    // button still finds it.
    player->project->UpdatePages();
    ASSERT_TRUE(player->project->pages.empty());
    Click();
    EXPECT_EQ(trace.Take(), "scene 103 transition 1") << "no division by an empty page list";
}

TEST_F(ButtonComponentTest, PressingShowsTheActiveLookUntilReleaseOrSlidingOff) {
    Build(ButtonRec("NEXT"));
    ButtonComponent* b = Button();
    ASSERT_NE(b->meshFilter, nullptr);
    EXPECT_EQ(b->meshFilter->sharedMesh(), b->GetMesh()) << "starts normal";
    engine::PointerEventData e(nullptr);
    b->OnPointerDown(e);
    EXPECT_EQ(b->meshFilter->sharedMesh(), b->activeMesh.get());
    b->OnPointerExit(e);
    EXPECT_EQ(b->meshFilter->sharedMesh(), b->GetMesh()) << "slid off";
    // Coming back needs no second press: the button remembers that it is held until the release.
    b->OnPointerEnter(e);
    EXPECT_EQ(b->meshFilter->sharedMesh(), b->activeMesh.get()) << "back on";
    b->OnPointerUp(e);
    EXPECT_FALSE(b->Active());
    // A press that became a drag does nothing on release.
    e.dragging = true;
    b->OnPointerClick(e);
    // With page index 0, an ordinary click on this NEXT button would have traced "page 1".
    EXPECT_EQ(trace.Take(), "");
}

TEST_F(ButtonComponentTest, ASoundSwitchShowsWhetherItsTagsAreOnAndSwitchesThem) {
    player->audioManager->Set("music", false);
    Build(ButtonRec("SETTINGS", {{"tags", L({Value("music"), Value("SoundFX")})}}));
    ButtonComponent* b = Button();
    // Active here means that at least one tag is off, and a click then turns on both.
    EXPECT_TRUE(b->Active()) << "one tag is off";
    Click();
    EXPECT_FALSE(b->Active());
    EXPECT_TRUE(player->audioManager->Get("music"));
    EXPECT_TRUE(player->audioManager->Get("SoundFX"));
    Click();
    EXPECT_TRUE(b->Active());
    EXPECT_FALSE(player->audioManager->Get("music"));
    // Both tags have to be on, since a single one that is off keeps the button active.
    player->audioManager->Set("music", true);
    player->audioManager->Set("SoundFX", true);
    EXPECT_FALSE(b->Active()) << "follows the tags switched elsewhere";
}

TEST_F(ButtonComponentTest, RatingSwitchesOnlyWhenRatedAndTheRefusedSwitchKeepsTheTransition) {
    Build(ButtonRec("RATE"));
    Scene* own = player->project->references.GetScene(100);
    // The two filters form the pair the button works with: from the RateBefore page, a rated
    // reader goes to the RateAfter scene, 102, not to the next page, 101.
    own->filter = Scene::Filter::RateBefore;
    Scene* after = player->project->references.GetScene(102);
    after->filter = Scene::Filter::RateAfter;
    after->transition = Scene::Transition::Fade;

    Click();
    EXPECT_EQ(trace.Take(), "rate");
    EXPECT_FALSE(ViziVuzuza::Components::PhysicsRaycaster2D::touchesEnabled) << "off while the host asks";
    fake->pendingRate();
    EXPECT_TRUE(ViziVuzuza::Components::PhysicsRaycaster2D::touchesEnabled);
    EXPECT_EQ(trace.Take(), "") << "not rated: the reader stays";

    fake->rated = true;
    // The button asks for a rating again even though the controller already reports one.
    Click();
    fake->pendingRate();
    EXPECT_EQ(trace.Take(), "rate, scene 102 +pages transition 0") << "switched without its transition";
    EXPECT_EQ(after->transition, Scene::Transition::Fade) << "given back when done";

    // From here done never runs, so the transition has to be restored without relying on it.
    fake->refuseSwitches = true;
    Click();
    fake->pendingRate();
    EXPECT_EQ(trace.Take(), "rate, scene 102 +pages transition 0");
    EXPECT_EQ(after->transition, Scene::Transition::Fade) << "given back though the switch was refused";
}

TEST_F(ButtonComponentTest, TextButtonsWorkTheirEnclosingTextBox) {
    // Nodes 3, 4 and 5 are children of the text box node and work on it; node 6 is its sibling and
    // has no box around it.
    Value box = T({{"content", "Hello"}, {"font_size", 20}, {"size", V2(200, 100)}, {"expand_size", V2(400, 300)}});
    Value nodes = L({CameraNode(150),
                     T({{"id", 2},
                        {"components", T({{"ui_text", box}})},
                        {"nodes", L({NodeRec(3, T({{"button", ButtonRec("UI_TEXT_EXPAND")}})),
                                     NodeRec(4, T({{"button", ButtonRec("UI_TEXT_FONT_P")}})),
                                     NodeRec(5, T({{"button", ButtonRec("UI_TEXT_COLLAPSE")}}))})}}),
                     NodeRec(6, T({{"button", ButtonRec("UI_TEXT_EXPAND")}}))});
    ASSERT_TRUE(Open(Book({SceneRec(100, "scene2d", {{"nodes", nodes}})})));
    Show(player->project->scenes[0]);
    Frame();
    auto* text = dynamic_cast<UITextComponent*>(Mesh(2));
    ASSERT_NE(text, nullptr);
    engine::PointerEventData e(nullptr);
    N(4)->buttonComponent->OnPointerClick(e);
    // One press of the font button takes the size from the recorded 20 to 30.
    EXPECT_EQ(text->customFontSize, 30);
    N(3)->buttonComponent->OnPointerClick(e);
    EXPECT_TRUE(text->IsExpanded());
    N(5)->buttonComponent->OnPointerClick(e);
    EXPECT_FALSE(text->IsExpanded());
    // The box is collapsed by now, so a wrong match from node 6 would show up as an expanded box.
    N(6)->buttonComponent->OnPointerClick(e);
    EXPECT_FALSE(text->IsExpanded()) << "a text button outside any text box does nothing";
}

TEST_F(ButtonComponentTest, AnAnchoredButtonKeepsToTheSideOnNarrowerScreens) {
    struct Case {
        int width, height;
        float x;
    };
    // The shift grows with the aspect ratio, measured from 16:9, where x stays as recorded. 4:3 is
    // 4/9 less and moves the button 6.5 units inwards, from -40 to -33.5; 2:1 is 2/9 more and
    // moves it 3.25 outwards, to -43.25.
    for (const Case& c : {Case{1280, 720, -40.0f}, Case{1024, 768, -33.5f}, Case{2048, 1024, -43.25f}}) {
        SCOPED_TRACE(c.width);
        Fresh();
        // The size must be in place before the book opens, because the position is read right
        // after Show, with no frame in between.
        engine::Screen::SetSize(c.width, c.height);
        fake = std::make_unique<FakeController>(trace);
        Value nodes = L({CameraNode(150), NodeRec(1, T({{"button", ButtonRec("NEXT", {{"anchored", true}})}}), {-40, 5, 0})});
        ASSERT_TRUE(Open(Book({SceneRec(100, "scene2d", {{"nodes", nodes}})})));
        Show(player->project->scenes[0]);
        EXPECT_NEAR(Button()->transform().position().x, c.x, 0.01f);
        EXPECT_NEAR(Button()->transform().position().y, 5.0f, 0.01f);
    }
}

}  // namespace
