/*
 * Turns the player's start and done events into loading-screen calls, shell-wide events and a
 * stack of scenes to return to. OnStartSceneChange pushes, OnDoneSceneChange empties the stack on
 * page 0, and LoadPreviousScene pops and switches. Each hook is tested before it is called.
 */
#include "store/ScenesManager.h"

#include <algorithm>
#include <utility>

#include "player/Player.h"
#include "player/Project.h"

ScenesManager::ScenesManager(Hooks hooks) : hooks_(std::move(hooks)) { instance = this; }

ScenesManager::ScenesManager(ViziVuzuza::Player& player, std::function<void()> showLoading, std::function<void()> hideLoading) {
    instance = this;
    // The hooks keep this raw pointer, so the player must stay alive while the manager is in use.
    ViziVuzuza::Player* p = &player;
    hooks_.currentPageIndex = [p] { return p->GetCurrentPageIndex(); };
    hooks_.currentScene = [p] { return p->GetCurrentScene(); };
    // A remembered scene of a book that has since closed is never switched to.
    hooks_.switchToScene = [p](ViziVuzuza::Scene* scene) {
        if (!p->project) return;
        const auto& scenes = p->project->scenes;
        // Only addresses are compared here, so a stale entry is not dereferenced.
        if (std::find(scenes.begin(), scenes.end(), scene) != scenes.end()) p->SwitchToScene(scene, nullptr, false);
    };
    hooks_.showLoading = std::move(showLoading);
    hooks_.hideLoading = std::move(hideLoading);
    startSubscription_ = player.onStartSceneChange.Subscribe([this] { OnStartSceneChange(); });
    doneSubscription_ = player.onDoneSceneChange.Subscribe([this] { OnDoneSceneChange(); });
}

ScenesManager::~ScenesManager() {
    if (instance == this) instance = nullptr;
}

void ScenesManager::OnStartSceneChange() {
    onStartSceneChange();
    if (hooks_.showLoading) hooks_.showLoading();
    ViziVuzuza::Scene* scene = hooks_.currentScene ? hooks_.currentScene() : nullptr;
    const int page = hooks_.currentPageIndex ? hooks_.currentPageIndex() : -1;
    // Pages 0 and below are remembered, page 3 is not; a missing page hook counts as -1.
    if (page <= 0 && scene) scenesStack_.push_back(scene);
}

void ScenesManager::OnDoneSceneChange() {
    if (hooks_.hideLoading) hooks_.hideLoading();
    const int page = hooks_.currentPageIndex ? hooks_.currentPageIndex() : -1;
    if (page == 0) {
        onMainMenuLoaded();
        scenesStack_.clear();
    }
}

void ScenesManager::LoadPreviousScene() {
    if (scenesStack_.empty()) return;
    ViziVuzuza::Scene* scene = scenesStack_.back();
    // Popped before the switch, because a scene change pushes onto this same stack.
    scenesStack_.pop_back();
    if (hooks_.switchToScene) hooks_.switchToScene(scene);
}
