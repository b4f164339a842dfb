#pragma once

#include <functional>
#include <map>
#include <string>

// The shell's notion of where the reader is inside the book (the main scene, the main menu or one of
// the game areas), moved by the book's "gotoscene"/"switchscene" messages and by the back key. The
// back key is guarded for 2 s after every area change (and the first 2 s after launch), so a child
// pressing it repeatedly does not skip through several screens.
class SceneController {
public:
    enum class Scenes { MainScene = 0, MainMenu = 1, Barn = 2, Forest = 3, Grass = 4, Safari = 5, Refrigerator = 6, Game = 7 };
    static constexpr float SceneChangeDellay = 2.0f;

    // What the area changes act on; each may be left empty.
    struct Hooks {
        std::function<double()> now;                        // seconds since launch (the frame clock)
        std::function<void(const std::string&)> sendEvent;  // a parameterless analytics event
        std::function<void(const std::string&)> callBookMethod;  // the book's named back actions
        std::function<void()> showForParents;
        std::function<void()> hideForParents;
        std::function<void(bool inGame)> showBanner;  // false: the banner hides for a game area
        std::function<void()> hideRateButton;
        std::function<void()> showRateIfAvailable;
        std::function<void()> countGameVisit;
    };

    explicit SceneController(Hooks hooks);
    ~SceneController();

    // The "event" argument names the area; see the table in the source.
    void ChangeScene(const std::map<std::string, std::string>& args);
    void SwitchScene(Scenes scene);
    // The back key's shell step: true when the key was used (also when swallowed by the guard);
    // false in the main scene, where the store controller goes on to the exit popup.
    bool BackScene();

    Scenes GetCurrentScene() const { return currentScene_; }
    bool IsMainMenuScene() const { return currentScene_ == Scenes::MainMenu; }
    bool IsMainScene() const { return currentScene_ == Scenes::MainScene; }
    static bool IsGameArea(Scenes scene) { return static_cast<int>(scene) >= 2; }
    static const char* Name(Scenes scene);

private:
    void UpdateUIForGames();
    void After(float seconds, std::function<void()> action);
    double Now() const { return hooks_.now ? hooks_.now() : 0.0; }
    template <class F>
    static void Call(const F& f) {
        if (f) f();
    }

    Hooks hooks_;
    Scenes currentScene_ = Scenes::MainScene;
    double changeSceneTime_ = 0.0;
};
