#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Entity;
class Transform;

// An engine scene: a set of root entities. One level is active (new roots go there); further levels
// can be loaded additively from builders registered by name in LevelRegistry.
class Level {
public:
    enum class Mode { Single, Additive };

    // The level new root entities go to.
    static Level* Active();
    static void SetActive(Level* level);
    // Builds the named level. Single: every other level (except the one kept by DontDestroyOnLoad)
    // is unloaded and the new one becomes active. Returns nullptr (with a log line) when no builder
    // has that name.
    static Level* Load(std::string_view name, Mode mode = Mode::Single);
    // An empty level made by code.
    static Level* Create(std::string name);
    // Destroys its roots at the end of the frame and removes the level. The last level cannot go.
    static bool Unload(Level* level);
    static Level* Find(std::string_view name);
    static int count();
    static Level* GetAt(int index);

    const std::string& name() const { return name_; }
    bool isLoaded() const { return !unloading_; }
    int rootCount() const { return static_cast<int>(roots_.size()); }
    Entity* GetRoot(int index) const;
    std::vector<Entity*> GetRootEntities() const;

    explicit Level(std::string name) : name_(std::move(name)) {}
    ~Level();
    Level(const Level&) = delete;
    Level& operator=(const Level&) = delete;

private:
    friend class Engine;
    friend class Entity;
    friend class Transform;
    // Every level of the world: the active one, the one a builder is filling, the one that keeps
    // DontDestroyOnLoad roots. Starts with one empty level "Main".
    struct List;
    static List& list();
    // Where a new root entity goes: the level being built, else the active one.
    static Level* ForNewRoot();
    // The level of DontDestroyOnLoad roots, made on first use.
    static Level* Persistent();
    // Engine hooks: destroy the roots of every level at once (OnDestroy may add levels meanwhile);
    // drop every level and start again from an empty "Main"; remove levels whose unload finished.
    static void DestroyAllRoots();
    static void StartOver();
    static void RemoveUnloaded();
    void DestroyAllNow();

    std::string name_;
    std::vector<Transform*> roots_;
    bool unloading_ = false;
};

}  // namespace engine
