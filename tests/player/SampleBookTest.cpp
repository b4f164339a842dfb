#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "player/actions/CustomCompleteAction.h"
#include "player/minigames/CustomPopup.h"
#include "tests/player/PlayerTestSupport.h"
#include "tools/bookpack/TypedJson.h"

namespace {

using namespace PlayerTest;
using ViziVuzuza::Project;
using ViziVuzuza::Scene;

// The sample book that ships with the sources must keep opening.
class SampleBook : public Fixture {
protected:
    TablePtr Read(const std::string& name) {
        std::ifstream in(std::string(PB_SOURCE_DIR) + "/samples/" + name + "/book.json");
        std::stringstream text;
        text << in.rdbuf();
        DecodeResult decoded = TypedJson::Read(text.str());
        EXPECT_TRUE(decoded) << decoded.Message();
        return decoded.value.AsTable();
    }
};

TEST_F(SampleBook, GardenWalkOpensWithItsScenesPagesAndPopup) {
    TablePtr record = Read("garden-walk");
    ASSERT_TRUE(record);
    Project* project = Open(record);
    ASSERT_TRUE(project);

    std::vector<std::string> names;
    for (Scene* s : project->scenes) names.push_back(s->entity()->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Cover (MainMenu)", "Page 1 (Scene2D)", "Page 2 (Scene2D)",
                                               "Page 3 (Scene2D)", "Overlay (HUD)", "Apples (Popup)"}));
    EXPECT_EQ(project->mainMenuScene, project->scenes[0]);
    EXPECT_EQ(project->hudScene, project->scenes[4]);
    EXPECT_EQ(project->pages.size(), 5u) << "every scene but the overlay";
    EXPECT_TRUE(dynamic_cast<ViziVuzuza::Popups::CustomPopup*>(project->scenes[5]->popup));
    for (int node : {11, 12, 13, 21, 22, 23, 24, 31, 32, 41, 42, 51, 52, 53, 61, 62, 63, 64})
        EXPECT_TRUE(project->references.GetNode(node)) << node;
    EXPECT_EQ(player->locale, "en");
}

TEST_F(SampleBook, GardenWalksPopupGameEndsThroughItsHook) {
    Project* project = Open(Read("garden-walk"));
    ASSERT_TRUE(project);
    Scene* page = project->scenes[2];
    Scene* popup = project->scenes[5];
    player->SetCurrentScene(page);
    player->ShowPopup(popup);
    ASSERT_EQ(player->GetCurrentPopup(), popup);
    auto* hook = static_cast<ViziVuzuza::Actions::CustomCompleteAction*>(project->references.GetAction(604));
    ASSERT_TRUE(hook);
    EXPECT_TRUE(hook->isActive) << "auto-started through its group";
    popup->popup->PopupComplete();
    EXPECT_EQ(player->GetCurrentPopup(), popup) << "the hook decides what follows, the popup stays";
}

}  // namespace
