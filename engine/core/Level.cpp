/*
 * Keeps the world's list of levels and takes each one from creation through building to removal.
 * Load looks up a builder, creates the level and makes it the target for new roots while the
 * builder runs; Single mode then unloads the others. Unload marks a level and requests destruction
 * of its roots, but the level stays in the list until RemoveUnloaded erases it. Code that walks
 * the list must therefore expect levels that are already on their way out.
 */
#include "engine/core/Level.h"

#include <algorithm>
#include <string>

#include "engine/core/Entity.h"
#include "engine/core/LevelRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/TimeState.h"

namespace engine {

// Owns the levels; the three raw pointers refer into the vector's heap objects, so they stay valid
// when the vector grows. Erasing a level requires clearing the pointers to it.
struct Level::List {
    List() { StartOver(); }
    void StartOver() {
        levels.clear();
        building = nullptr;
        persistent = nullptr;
        levels.push_back(std::make_unique<Level>("Main"));
        active = levels.back().get();
    }
    std::vector<std::unique_ptr<Level>> levels;
    Level* active = nullptr;
    Level* building = nullptr;
    Level* persistent = nullptr;
};

Level::List& Level::list() {
    // Never destroyed, like the engine: entities may still be reached while the process exits.
    static List* levels = new List();
    return *levels;
}

// A builder's roots go to the level it is filling even while another level is active, which is
// what lets Additive loading leave the active level alone.
Level* Level::ForNewRoot() {
    List& l = list();
    return l.building ? l.building : l.active;
}

Level* Level::Persistent() {
    List& l = list();
    if (!l.persistent) {
        l.levels.push_back(std::make_unique<Level>("DontDestroyOnLoad"));
        l.persistent = l.levels.back().get();
    }
    return l.persistent;
}

void Level::DestroyAllRoots() {
    List& l = list();
    // The size is read again on each pass, so a level appended by a callback is visited too, and
    // growth of the vector cannot invalidate an iterator.
    for (size_t i = 0; i < l.levels.size(); ++i) l.levels[i]->DestroyAllNow();
}

void Level::StartOver() { list().StartOver(); }

void Level::RemoveUnloaded() {
    List& l = list();
    for (size_t i = 0; i < l.levels.size();) {
        Level* level = l.levels[i].get();
        if (!level->unloading_) {
            ++i;
            continue;
        }
        // Callbacks may append levels here. The index i and the pointer level both survive that,
        // since new entries go to the end and each level has its own allocation.
        level->DestroyAllNow();
        if (l.active == level) l.active = nullptr;
        if (l.persistent == level) l.persistent = nullptr;
        l.levels.erase(l.levels.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // Reached with no active level when, for example, the persistent level was active and was
    // unloaded with no other level to replace it. The loop has no break, so the last level that is
    // not the persistent one wins; failing that, a new "Main" is made.
    if (!l.active) {
        for (auto& level : l.levels)
            if (level.get() != l.persistent) l.active = level.get();
        if (!l.active) {
            l.levels.push_back(std::make_unique<Level>("Main"));
            l.active = l.levels.back().get();
        }
    }
}

Level::~Level() {
    // Normally empty by now; a level dropped wholesale still frees its entities.
    std::vector<Transform*> roots = std::move(roots_);
    // The roots were moved into a local vector, so this loop does not walk roots_ while entities
    // are being deleted.
    for (Transform* root : roots) delete root->entity();
}

Level* Level::Active() { return list().active; }

void Level::SetActive(Level* level) {
    if (!level || level->unloading_) return;
    list().active = level;
}

Level* Level::Create(std::string name) {
    List& l = list();
    l.levels.push_back(std::make_unique<Level>(std::move(name)));
    return l.levels.back().get();
}

Level* Level::Load(std::string_view name, Mode mode) {
    const LevelRegistry::Builder* builder = LevelRegistry::Find(name);
    // The second test covers a name registered with an empty function, which would throw if
    // called.
    if (!builder || !*builder) {
        Log::Error("Level not found: " + std::string(name));
        return nullptr;
    }
    List& l = list();
    Level* level = Create(std::string(name));
    // Saved and put back so that a builder may itself call Load: the inner level takes the roots
    // for a while, then the outer one does again.
    Level* previousBuilding = l.building;
    l.building = level;
    // Exceptions stop here so that building is always restored. The level stays in the list with
    // whatever the builder had made, and is still returned.
    try {
        (*builder)(*level);
    } catch (const std::exception& e) {
        Log::Exception("Building level '" + std::string(name) + "' failed: " + e.what());
    } catch (...) {
        Log::Exception("Building level '" + std::string(name) + "' failed");
    }
    l.building = previousBuilding;
    if (mode == Mode::Single) {
        // Set before the others are unloaded, so Unload finds the active level already changed and
        // does not choose a replacement itself.
        l.active = level;
        TimeState::Get().levelLoadTicks = TimeState::Get().timeTicks;
        for (auto& other : l.levels)
            if (other.get() != level && other.get() != l.persistent) Unload(other.get());
    }
    return level;
}

bool Level::Unload(Level* level) {
    List& l = list();
    if (!level || level->unloading_) return false;
    // The first level that is neither going away nor the persistent one. The persistent level does
    // not count as a remaining level, so with "Main" and the persistent one present, "Main" cannot
    // be unloaded.
    Level* replacement = nullptr;
    for (auto& other : l.levels)
        if (other.get() != level && !other->unloading_ && other.get() != l.persistent) {
            replacement = other.get();
            break;
        }
    if (!replacement && level != l.persistent) {
        Log::Error("Cannot unload '" + level->name_ + "': it is the only level");
        return false;
    }
    // From here on Find skips the level, SetActive refuses it and a second Unload returns false.
    level->unloading_ = true;
    if (l.active == level) l.active = replacement;
    for (Transform* root : level->roots_) Object::Destroy(root->entity());
    return true;
}

// Names need not be unique; the earliest level in the list wins. A level being unloaded is passed
// over, so reloading the same name finds the new copy.
Level* Level::Find(std::string_view name) {
    for (auto& level : list().levels)
        if (level->name_ == name && !level->unloading_) return level.get();
    return nullptr;
}

// Includes levels still waiting for removal and the persistent level once it exists. Indices for
// GetAt shift down when an earlier level is removed.
int Level::count() { return static_cast<int>(list().levels.size()); }

Level* Level::GetAt(int index) {
    auto& levels = list().levels;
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

// Ends only if DestroyImmediate takes the root out of roots_ before it returns.
void Level::DestroyAllNow() {
    // Roots made by callbacks during destruction go too.
    while (!roots_.empty()) Object::DestroyImmediate(roots_.back()->entity());
}

}  // namespace engine
