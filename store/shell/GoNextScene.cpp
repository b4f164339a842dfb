/*
 * Finds the active level's place in the start-up order and loads the level one place after it.
 * SwitchScene drops the result that LoadNext returns.
 */
#include "store/shell/GoNextScene.h"

#include "engine/core/Level.h"
#include "engine/core/LevelRegistry.h"
#include "engine/core/Log.h"

void GoNextScene::SwitchScene() {
    engine::Log::Info("GoNextScene");
    LoadNext();
}

bool GoNextScene::LoadNext() {
    engine::Level* active = engine::Level::Active();
    const std::string current = active ? active->name() : std::string();
    const int index = engine::LevelRegistry::BuildIndex(current);
    // A negative index means the active level is not in the order; unchecked, -1 + 1 would pick
    // level 0.
    const std::string next = index < 0 ? std::string() : engine::LevelRegistry::NameAtBuildIndex(index + 1);
    if (next.empty() || !engine::LevelRegistry::Contains(next)) {
        engine::Log::Error("No level follows \"" + current +
                           "\" in the app's start-up order; list the levels with LevelRegistry::SetBuildOrder");
        return false;
    }
    return engine::Level::Load(next) != nullptr;
}
