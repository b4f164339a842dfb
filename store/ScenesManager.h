#pragma once

#include <functional>
#include <vector>

#include "engine/core/Event.h"

namespace ViziVuzuza {
class Player;
class Scene;
}  // namespace ViziVuzuza

// The shell's side of the player's scene changes: the loading screen comes up as each change
// starts and fades out when it is done, and the scenes that are not pages (menus, game areas) are
// kept as a history to go back through. The history is cleared whenever a change ends on the first
// page. Two shell-wide events are raised on the way: the shell's managers and fading UI elements
// subscribe to them.
class ScenesManager {
public:
    // The book's main menu has been reached.
    static inline engine::Event<> onMainMenuLoaded;
    // The player begins a scene change.
    static inline engine::Event<> onStartSceneChange;

    // What the manager reads and moves; each may be left empty.
    struct Hooks {
        std::function<int()> currentPageIndex;  // 0 the first page; below 0 a scene that is no page
        std::function<ViziVuzuza::Scene*()> currentScene;
        std::function<void(ViziVuzuza::Scene*)> switchToScene;
        std::function<void()> showLoading;  // the loading screen's 0.3 s fade in
        std::function<void()> hideLoading;  // its 0.1 s wait and 0.7 s fade out
    };

    explicit ScenesManager(Hooks hooks);
    // Subscribes to the player's scene changes and reads and switches its scenes.
    ScenesManager(ViziVuzuza::Player& player, std::function<void()> showLoading, std::function<void()> hideLoading);
    ~ScenesManager();
    ScenesManager(const ScenesManager&) = delete;
    ScenesManager& operator=(const ScenesManager&) = delete;

    static inline ScenesManager* instance = nullptr;  // the last one made

    void OnStartSceneChange();
    void OnDoneSceneChange();
    // Back to the scene on top of the history; nothing when it is empty.
    void LoadPreviousScene();

    const std::vector<ViziVuzuza::Scene*>& history() const { return scenesStack_; }

private:
    Hooks hooks_;
    std::vector<ViziVuzuza::Scene*> scenesStack_;
    engine::EventSubscription startSubscription_;
    engine::EventSubscription doneSubscription_;
};
