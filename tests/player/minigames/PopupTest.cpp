/*
 * Checks how popup scenes behave in the player, whichever game they hold: opening pauses the page
 * beneath, closing resumes it, and a finished game either hands over to a completion hook or
 * closes the popup. A small book with one page and one popup is built for this, and a traced
 * action records which hook fired. The remaining tests cover which records yield a working popup
 * and how an audio key is chosen from a record value.
 */
#include <string>
#include <vector>

#include "player/actions/CustomCompleteAction.h"
#include "player/minigames/CustomPopup.h"
#include "tests/player/PlayerTestSupport.h"

namespace {

using namespace PlayerTest;
using ViziVuzuza::Project;
using ViziVuzuza::Scene;
using ViziVuzuza::Actions::CustomCompleteAction;

// The relation links the hook's "Complete" to the "In" of action 90, so a hook that fires shows up
// in the report. "autostart" decides whether it is active once the popup is shown.
Value Hook(int id, bool autostart) {
    return T({{"type", "CustomComplete"}, {"id", id}, {"autostart", autostart},
              {"relations", L({Relation(90, "Complete", "In")})}});
}

class Popups : public Fixture {
protected:
    // Page 100 under popup 200; the popup's hooks 1..3 (3 inside group 4, listed first) report
    // their completion to traced action 90 by their own name.
    void Build(bool hook1, bool hook2, bool hook3) {
        // Build can run several times within one test, so names left from an earlier case must go
        // first.
        completedBy.clear();
        // Build order is therefore 3, 1, 2 rather than the order of ids, which lets a test tell
        // the two apart.
        Value actions = L({T({{"type", "Group"}, {"id", 4}, {"actions", L({Hook(3, hook3)})}}), Hook(1, hook1), Hook(2, hook2)});
        project = Open(Book({SceneRec(100, "scene2d"), SceneRec(200, "popup", {{"popup", "custom"}, {"actions", actions}})}));
        ASSERT_TRUE(project);
        // Scenes keep the order of their records in the book, page first.
        page = project->scenes[0];
        popup = project->scenes[1];
        TraceAction* report = AddAction(popup, 90, "report");
        // The calling action is read at the moment of entry, which is what identifies the hook
        // that led here.
        report->onEntry = [this, report](std::string_view) { completedBy.push_back(report->callingAction->id); };
        // The page has to be the current, active scene for the popup to have something to pause.
        player->SetCurrentScene(page);
        page->entity()->SetActive(true);
    }
    // The cast is unchecked, so pass only hook ids 1 to 3; 4 is the group and 90 the report.
    CustomCompleteAction* HookAction(int id) { return static_cast<CustomCompleteAction*>(project->references.GetAction(id)); }

    Project* project = nullptr;
    Scene* page = nullptr;
    Scene* popup = nullptr;
    std::vector<int> completedBy;  // hooks whose "Complete" reached the report, in order
};

TEST_F(Popups, ShowingPausesThePageAndHidingResumesIt) {
    Build(false, false, false);
    ASSERT_TRUE(popup->popup);
    player->ShowPopup(popup);
    EXPECT_EQ(player->GetCurrentPopup(), popup);
    EXPECT_TRUE(popup->entity()->activeSelf());
    EXPECT_TRUE(page->IsPaused());
    player->HidePopup();
    EXPECT_EQ(player->GetCurrentPopup(), nullptr);
    EXPECT_FALSE(popup->entity()->activeSelf());
    EXPECT_FALSE(page->IsPaused());
}

TEST_F(Popups, CompletionGoesToTheFirstActiveHookInBuildOrderElseClosesThePopup) {
    struct Case {
        const char* name;
        bool hook1, hook2, hook3;
        int stopBeforeEnd;  // a hook stopped before the game ends, 0 for none
        std::vector<int> completedBy;
        bool stillOpen;
    };
    // Traced with the order 3, 1, 2: with hooks 2 and 3 active, 3 completes and 2 hears nothing.
    // With 1 and 2 active and 1 stopped, the search goes on to 2. When a hook takes the
    // completion, the popup stays open and the page stays paused.
    const std::vector<Case> cases = {
        {"no active hook closes the popup as completed", false, false, false, 0, {}, false},
        {"of two active hooks only the first completes", false, true, true, 0, {3}, true},
        {"a hook nested in an earlier group comes first", true, false, true, 0, {3}, true},
        {"a stopped hook is not active", false, true, false, 2, {}, false},
        {"a stopped hook is passed over for the next", true, true, false, 1, {2}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one test body, so the engine and fixture are set up anew by hand for
        // each.
        engine::Engine::Instance().Reset();
        Fixture::SetUp();
        Build(c.hook1, c.hook2, c.hook3);
        player->ShowPopup(popup);
        ASSERT_EQ(player->GetCurrentPopup(), popup);
        // Sent after the popup is shown, so that it stops a hook that has already started by
        // itself.
        if (c.stopBeforeEnd) HookAction(c.stopBeforeEnd)->InvokeMethod("Off");
        popup->popup->PopupComplete();
        EXPECT_EQ(completedBy, c.completedBy);
        EXPECT_EQ(player->GetCurrentPopup() == popup, c.stillOpen);
        EXPECT_EQ(page->IsPaused(), c.stillOpen);
    }
}

TEST_F(Popups, OnlyPopupScenesWithAKnownGameGetABehaviourAndOpen) {
    struct Case {
        const char* name;
        Value kind;
        bool opens;
    };
    // The kind must match exactly, including case, and must be a string.
    const std::vector<Case> cases = {
        {"custom", Value("custom"), true},
        {"a kind in another case", Value("Custom"), false},
        {"a kind no game answers to", Value("puzzle"), false},
        {"not a string", Value(1), false},
        {"missing", Value(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Instance().Reset();
        Fixture::SetUp();
        Value popupRecord = SceneRec(200, "popup");
        // A null kind leaves the key out of the record altogether, which is the "missing" case.
        if (!c.kind.IsNull()) popupRecord.AsTable()->Set("popup", c.kind);
        project = Open(Book({SceneRec(100, "scene2d"), popupRecord}));
        ASSERT_TRUE(project);
        Scene* scene = project->scenes[1];
        // The scene exists in every case; only its game is absent when the kind is not recognised.
        EXPECT_EQ(scene->popup != nullptr, c.opens);
        if (scene->popup) { EXPECT_EQ(scene->popup->scene, scene); }
        // Also called for scenes without a game, which must not become the current popup.
        player->ShowPopup(scene);
        EXPECT_EQ(player->GetCurrentPopup() == scene, c.opens);
    }
}

TEST_F(Popups, AudioKeysFollowTheLocaleWithNonEmptyEntriesOnly) {
    Build(false, false, false);
    player->locale = "de";
    struct Case {
        const char* name;
        Value value;
        std::optional<std::string> key;
    };
    // With locale "de", the table's "de" entry is tried first, then "default"; "en" is never used
    // as a substitute. Values of the wrong type give no key at all rather than an empty string, so
    // 5 does not become "5".
    const std::vector<Case> cases = {
        {"a string", Value("click"), "click"},
        {"the locale's entry", T({{"de", "klick"}, {"default", "click"}}), "klick"},
        {"an empty locale entry gives the default", T({{"de", ""}, {"default", "click"}}), "click"},
        {"no string default", T({{"en", "click"}, {"default", 3}}), std::nullopt},
        {"a number is not its text", Value(5), std::nullopt},
        {"a list", L({Value("click")}), std::nullopt},
        {"none", Value(), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(popup->popup->GetAudioKey(c.value), c.key) << c.name;
}

}  // namespace
