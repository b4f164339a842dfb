/*
 * Turns the book's messages and the back key into a current scene, and updates the shell around
 * it. ChangeScene switches the scene and then runs the interface hooks, some at once and some
 * after a delay. BackScene switches the scene and calls the book's own back method instead. Both
 * stamp the time that guards the back key.
 */
#include "store/shell/SceneController.h"

#include <utility>

#include "foundation/tween/Tween.h"

SceneController::SceneController(Hooks hooks) : hooks_(std::move(hooks)) {}

// Pending delays capture this, so they must be stopped before the controller goes.
SceneController::~SceneController() { Tween::Stop(TweenTargetRef(this)); }

const char* SceneController::Name(Scenes scene) {
    switch (scene) {
        case Scenes::MainScene: return "MainScene";
        case Scenes::MainMenu: return "MainMenu";
        case Scenes::Barn: return "Barn";
        case Scenes::Forest: return "Forest";
        case Scenes::Grass: return "Grass";
        case Scenes::Safari: return "Safari";
        case Scenes::Refrigerator: return "Refrigerator";
        case Scenes::Game: return "Game";
    }
    return "";
}

void SceneController::After(float seconds, std::function<void()> action) {
    // Delays are tweens on this controller, so they go with it.
    Tween::Value(seconds)->Target(TweenTargetRef(this))->OnComplete(std::move(action))->Start();
}

void SceneController::ChangeScene(const std::map<std::string, std::string>& args) {
    auto it = args.find("event");
    if (it == args.end() || it->second.empty()) return;
    const std::string& event = it->second;
    changeSceneTime_ = Now();  // any named event restarts the back-key guard, known or not
    static const std::map<std::string, Scenes> games = {
        {"barn", Scenes::Barn},   {"forest", Scenes::Forest},           {"grass", Scenes::Grass},
        {"safari", Scenes::Safari}, {"refrigerator", Scenes::Refrigerator}, {"game", Scenes::Game},
    };
    if (event == "mainmenu") {
        SwitchScene(Scenes::MainScene);
        // The parents' button and banner hooks wait half a second after the switch; the rate
        // button hides at once.
        After(0.5f, [this] {
            Call(hooks_.showForParents);
            if (hooks_.showBanner) hooks_.showBanner(true);
        });
        Call(hooks_.hideRateButton);
    } else if (event == "menu") {
        SwitchScene(Scenes::MainMenu);
        After(0.5f, [this] {
            Call(hooks_.hideForParents);
            if (hooks_.showBanner) hooks_.showBanner(true);
        });
        // Asks for the rating half a second after the menu's other hooks have run.
        After(1.0f, [this] { Call(hooks_.showRateIfAvailable); });
    } else if (auto game = games.find(event); game != games.end()) {
        SwitchScene(game->second);
        UpdateUIForGames();
    }
}

void SceneController::SwitchScene(Scenes scene) {
    // A repeated message sends no second event: "barn" twice reports "Barn" once, though
    // ChangeScene still counts both as visits.
    if (scene == currentScene_) return;
    currentScene_ = scene;
    if (IsGameArea(scene) && hooks_.sendEvent) hooks_.sendEvent(Name(scene));
}

void SceneController::UpdateUIForGames() {
    After(0.5f, [this] {
        Call(hooks_.hideForParents);
        if (hooks_.showBanner) hooks_.showBanner(false);
    });
    Call(hooks_.countGameVisit);
    Call(hooks_.hideRateButton);
}

bool SceneController::BackScene() {
    // After a change at 10 s, a press at 11.5 s is swallowed and reported as used; from 12 s it
    // acts.
    if (Now() < changeSceneTime_ + SceneChangeDellay) return true;
    if (IsGameArea(currentScene_)) {
        SwitchScene(Scenes::MainMenu);
        if (hooks_.callBookMethod) hooks_.callBookMethod("BackButtonAction");
    } else if (currentScene_ == Scenes::MainMenu) {
        SwitchScene(Scenes::MainScene);
        if (hooks_.callBookMethod) hooks_.callBookMethod("MenuBackButtonActiAction");
    } else {
        // Leaves the time stamp alone, since no scene changed.
        return false;
    }
    // Restarts the guard, so the next press cannot also leave the menu at once.
    changeSceneTime_ = Now();
    return true;
}
