/*
 * Opens the garden-walk sample package through the real player and checks that its content still
 * works, from the scene tree to the popup game and the cover's tap reactions. Each test loads the
 * record afresh, builds the project from it and then finds things by scene position or by the
 * numeric ids written in the book. An edit to the sample that reorders scenes or renumbers nodes
 * and actions therefore has to be matched here. Two tests drive the player directly, while the
 * cover test injects touches and watches the result frame by frame.
 */
#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerInputModule.h"
#include "player/actions/CustomCompleteAction.h"
#include "player/actions/TapAction.h"
#include "player/minigames/CustomPopup.h"
#include "tests/player/PlayerTestSupport.h"
#include "tests/player/components/ComponentTestSupport.h"
#include "tests/samples/SamplePackage.h"

namespace {

using namespace PlayerTest;
using ViziVuzuza::Project;
using ViziVuzuza::Scene;

// A failed read is reported here with the reader's message but doesn't end the calling test,
// because EXPECT only records the failure.
TablePtr ReadSample(const std::string& name) {
    std::string error;
    TablePtr record = ReadSamplePackage(name, error);
    EXPECT_TRUE(record) << error;
    return record;
}

// The sample book that ships with the sources must keep opening.
class SampleBook : public Fixture {
protected:
    TablePtr Read(const std::string& name) { return ReadSample(name); }
};

TEST_F(SampleBook, GardenWalkOpensWithItsScenesPagesAndPopup) {
    TablePtr record = Read("garden-walk");
    ASSERT_TRUE(record);
    Project* project = Open(record);
    ASSERT_TRUE(project);

    // Order matters as well as the names, since the checks below index into the same list: 0 is
    // the cover, 8 the overlay and 9 the popup.
    std::vector<std::string> names;
    for (Scene* s : project->scenes) names.push_back(s->entity()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Cover (MainMenu)", "Contents (Contents)", "Page 1 (Scene2D)",
                                               "Page 2 (Scene2D)", "Page 3 (Scene2D)", "Page 4 (Scene2D)",
                                               "Page 5 (Scene2D)", "Page 6 (Scene2D)", "Overlay (HUD)",
                                               "Apples (Popup)"}));
    EXPECT_EQ(project->mainMenuScene, project->scenes[0]);
    EXPECT_EQ(project->hudScene, project->scenes[8]);
    // Ten scenes less the overlay gives 9, so the cover, the contents and the popup count as pages
    // too.
    EXPECT_EQ(project->pages.size(), 9u) << "every scene but the overlay";
    EXPECT_TRUE(dynamic_cast<ViziVuzuza::Popups::CustomPopup*>(project->scenes[9]->popup));
    // The cover's title, start button and characters; each page's narrated text; the popup's apples.
    for (int node : {1007, 1008, 1009, 1010, 1011, 2041, 3041, 4003, 4041, 7041, 8041, 9041, 6002, 6003, 6004, 6006})
        EXPECT_TRUE(project->references.GetNode(node)) << node;
    EXPECT_EQ(player->locale, "en");
}

TEST_F(SampleBook, GardenWalksPopupGameEndsThroughItsHook) {
    Project* project = Open(Read("garden-walk"));
    ASSERT_TRUE(project);
    // Index 4 is "Page 3", as the cover and the contents come first.
    Scene* page = project->scenes[4];
    Scene* popup = project->scenes[9];
    player->SetCurrentScene(page);
    player->ShowPopup(popup);
    // Waits up to 600 steps of 1/60 s, ten seconds of engine time, because the popup becomes
    // current only after some frames.
    ASSERT_TRUE(FramesUntil([&] { return player->GetCurrentPopup() == popup; })) << "the popup slides up";
    auto* hook = static_cast<ViziVuzuza::Actions::CustomCompleteAction*>(project->references.GetAction(6054));
    ASSERT_TRUE(hook);
    EXPECT_TRUE(hook->isActive) << "auto-started through its group";
    popup->popup->PopupComplete();
    // Checked with no frame stepped since PopupComplete, so it covers the immediate effect only.
    EXPECT_EQ(player->GetCurrentPopup(), popup) << "the hook decides what follows, the popup stays";
}

// The cover as a reader meets it: a tap on its title, its sun or its children bounces it.
class SampleCover : public component_test::ComponentFixture {
protected:
    void SetUp() override {
        ComponentFixture::SetUp();
        engine::PointerInputModule::CreateEventSystem();
    }
    void Tap(float x, float y) {
        // The cover's camera sees 14.5 units above and below the centre of the 1280 x 720 screen.
        const float pixelsPerUnit = 720.0f / 29.0f;
        // The title at (0, 6) lands near pixel (640, 509), at about 24.8 pixels per unit.
        const engine::Vector2 at{640 + x * pixelsPerUnit, 360 + y * pixelsPerUnit};
        // Press and release each get a frame of their own, so the input code sees them one after
        // the other.
        for (engine::TouchPhase phase : {engine::TouchPhase::Began, engine::TouchPhase::Ended}) {
            engine::Input::InjectTouch(0, phase, at);
            Frame();
        }
    }
};

TEST_F(SampleCover, TheTitleTheSunAndMiaBounceWhenTapped) {
    Project* project = Open(ReadSample("garden-walk"));
    ASSERT_TRUE(project);
    Show(project->scenes[0]);
    Frame();
    const struct {
        const char* name;
        int node;
        float x, y;
    } pictures[] = {{"title", 1007, 0, 6}, {"sun", 1002, 20.5f, 10.5f}, {"Mia", 1008, -5, -6.5f}};
    for (const auto& p : pictures) {
        SCOPED_TRACE(p.name);
        engine::Transform& t = N(p.node)->entity()->transform();
        // The bounce is measured as distance from 1, so the picture must start at rest.
        ASSERT_EQ(t.localScale(), engine::Vector3(1, 1, 1));
        Tap(p.x, p.y);
        float widest = 0;
        for (int i = 0; i < 60; ++i) {
            Frame();
            // The absolute difference counts shrinking as well as growing.
            widest = std::max(widest, std::abs(t.localScale().x - 1.0f));
        }
        EXPECT_GT(widest, 0.08f) << "the tap shows";
        EXPECT_EQ(t.localScale(), engine::Vector3(1, 1, 1)) << "and the picture comes back";
    }
    // Every bounce of the book lasts long enough to be seen.
    for (int id : {1050, 1051, 1052, 2050, 3050, 4050, 7050, 8050, 9053, 6051}) {
        // The cast gives null for a missing action and for one of another type, so both stop the
        // test with the id.
        auto* tap = dynamic_cast<ViziVuzuza::Actions::TapAction*>(project->references.GetAction(id));
        ASSERT_TRUE(tap) << id;
        EXPECT_GE(tap->time, 0.2f) << id;
    }
}

}  // namespace
