#include "engine/core/Level.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/LevelRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/TimeState.h"

namespace engine {

Level::~Level() {
    // Normally empty by now; a level dropped wholesale still frees its entities.
    std::vector<Transform*> roots = std::move(roots_);
    for (Transform* root : roots) delete root->entity();
}

Level* Level::Active() { return Engine::Instance().activeLevel_; }

void Level::SetActive(Level* level) {
    if (!level || level->unloading_) return;
    Engine::Instance().activeLevel_ = level;
}

Level* Level::Create(std::string name) {
    Engine& engine = Engine::Instance();
    engine.levels_.push_back(std::make_unique<Level>(std::move(name)));
    return engine.levels_.back().get();
}

Level* Level::Load(std::string_view name, Mode mode) {
    const LevelRegistry::Builder* builder = LevelRegistry::Find(name);
    if (!builder || !*builder) {
        Log::Error("Level not found: " + std::string(name));
        return nullptr;
    }
    Engine& engine = Engine::Instance();
    Level* level = Create(std::string(name));
    Level* previousBuilding = engine.buildingLevel_;
    engine.buildingLevel_ = level;
    try {
        (*builder)(*level);
    } catch (const std::exception& e) {
        Log::Exception("Building level '" + std::string(name) + "' failed: " + e.what());
    } catch (...) {
        Log::Exception("Building level '" + std::string(name) + "' failed");
    }
    engine.buildingLevel_ = previousBuilding;
    if (mode == Mode::Single) {
        engine.activeLevel_ = level;
        TimeState::Get().levelLoadTicks = TimeState::Get().timeTicks;
        for (auto& other : engine.levels_)
            if (other.get() != level && other.get() != engine.persistentLevel_) Unload(other.get());
    }
    return level;
}

bool Level::Unload(Level* level) {
    Engine& engine = Engine::Instance();
    if (!level || level->unloading_) return false;
    Level* replacement = nullptr;
    for (auto& other : engine.levels_)
        if (other.get() != level && !other->unloading_ && other.get() != engine.persistentLevel_) {
            replacement = other.get();
            break;
        }
    if (!replacement && level != engine.persistentLevel_) {
        Log::Error("Cannot unload '" + level->name_ + "': it is the only level");
        return false;
    }
    level->unloading_ = true;
    if (engine.activeLevel_ == level) engine.activeLevel_ = replacement;
    for (Transform* root : level->roots_) Object::Destroy(root->entity());
    return true;
}

Level* Level::Find(std::string_view name) {
    for (auto& level : Engine::Instance().levels_)
        if (level->name_ == name && !level->unloading_) return level.get();
    return nullptr;
}

int Level::count() { return static_cast<int>(Engine::Instance().levels_.size()); }

Level* Level::GetAt(int index) {
    auto& levels = Engine::Instance().levels_;
    if (index < 0 || index >= static_cast<int>(levels.size())) return nullptr;
    return levels[static_cast<size_t>(index)].get();
}

Entity* Level::GetRoot(int index) const {
    if (index < 0 || index >= rootCount()) return nullptr;
    return roots_[static_cast<size_t>(index)]->entity();
}

std::vector<Entity*> Level::GetRootEntities() const {
    std::vector<Entity*> out;
    out.reserve(roots_.size());
    for (Transform* root : roots_) out.push_back(root->entity());
    return out;
}

void Level::DestroyAllNow() {
    // Roots made by callbacks during destruction go too.
    while (!roots_.empty()) Object::DestroyImmediate(roots_.back()->entity());
}

}  // namespace engine
