#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/CloneMap.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Level;

// A named node of the world: a transform, an ordered list of behaviours and the children it owns.
class Entity : public Object {
public:
    // No parent: a root of the level being built, else of the active level.
    template <class T = Transform>
    static Entity* Create(std::string name, Entity* parent = nullptr) {
        static_assert(std::is_base_of_v<Transform, T>);
        return CreateWith(std::move(name), parent, std::make_unique<T>());
    }
    static Entity* CreateWith(std::string name, Entity* parent, std::unique_ptr<Transform> transform);
    // A copy of a template registered by name (TemplateRegistry); nullptr with a log line if unknown.
    static Entity* Instantiate(std::string_view templateName, Entity* parent = nullptr);
    // Deep copy of the entity, its children and its clonable behaviours. Awake/OnEnable of the copies
    // run once the whole tree is built. map (optional) receives originals to copies.
    static Entity* Clone(const Entity* original, Entity* parent = nullptr, CloneMap* map = nullptr);
    // The first active entity of that name in any level.
    static Entity* Find(std::string_view name);
    // Keeps a root entity across non-additive level loads.
    static void DontDestroyOnLoad(Entity* entity);

    ~Entity() override;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;  // 0..31

    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // True from Destroy until the end of the frame that removes it.
    bool destroyPending() const { return destroyPending_; }
    bool CompareTag(std::string_view t) const { return tag == t; }

    Transform& transform() const { return *transform_; }
    template <class T>
    T* transformAs() const { return dynamic_cast<T*>(transform_.get()); }
    Level* level() const;

    Entity* parent() const;
    void SetParent(Entity* parent, bool worldPositionStays = true);
    int childCount() const { return transform_->childCount(); }
    Entity* GetChild(int index) const;
    // Direct child by name (or '/' path), any child at any depth (depth first, pre-order).
    Entity* FindChild(std::string_view childName) const;
    Entity* FindDescendant(std::string_view descendantName) const;

    template <class T, class... Args>
    T* AddBehaviour(Args&&... args) {
        static_assert(std::is_base_of_v<Behaviour, T>);
        auto b = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = b.get();
        Attach(std::move(b));
        return raw;
    }
    Behaviour* AttachBehaviour(std::unique_ptr<Behaviour> behaviour) {
        Behaviour* raw = behaviour.get();
        Attach(std::move(behaviour));
        return raw;
    }
    template <class T>
    T* GetBehaviour() const {
        for (const auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get()); t && !b->destroying_) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetBehaviours() const {
        std::vector<T*> out;
        GetBehaviours(out);
        return out;
    }
    // Appends, so a caller can reuse one vector each frame.
    template <class T>
    void GetBehaviours(std::vector<T*>& out) const {
        for (const auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get()); t && !b->destroying_) out.push_back(t);
    }
    template <class T>
    T* GetOrAddBehaviour() {
        if (T* t = GetBehaviour<T>()) return t;
        return AddBehaviour<T>();
    }
    // This entity, then its ancestors; inactive entities only when asked.
    template <class T>
    T* GetBehaviourInParent(bool includeInactive = false) const {
        for (const Entity* e = this; e; e = e->parent())
            if (includeInactive || e->activeInHierarchy_)
                if (T* t = e->GetBehaviour<T>()) return t;
        return nullptr;
    }
    // This entity, then its descendants depth first; inactive entities only when asked.
    template <class T>
    T* GetBehaviourInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* t = GetBehaviour<T>()) return t;
        for (int i = 0; i < childCount(); ++i)
            if (T* t = GetChild(i)->GetBehaviourInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetBehavioursInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetBehavioursInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    void GetBehavioursInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetBehaviours(out);
        for (int i = 0; i < childCount(); ++i) GetChild(i)->GetBehavioursInChildren(out, includeInactive);
    }
    template <class T>
    std::vector<T*> GetBehavioursInParent(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const Entity* e = this; e; e = e->parent())
            if (includeInactive || e->activeInHierarchy_) e->GetBehaviours(out);
        return out;
    }
    int behaviourCount() const { return static_cast<int>(behaviours_.size()); }
    Behaviour* GetBehaviourAt(int index) const;

private:
    friend class Behaviour;
    friend class Engine;
    friend class Level;
    friend class Transform;
    Entity(std::string name, std::unique_ptr<Transform> transform);

    void RequestDestroy(bool immediate) override;
    void Attach(std::unique_ptr<Behaviour> behaviour);
    // Recomputes activeInHierarchy here and below and sends the callbacks that follow from it.
    void RefreshActivity();
    void DestroyNow();
    void MarkDestroying();
    void SendDisable();
    void SendDestroy();
    void RemoveBehaviour(Behaviour* behaviour);
    static Entity* CloneTree(const Entity* original, Entity* parent, CloneMap& map);
    void RemapTree(const CloneMap& map);

    std::unique_ptr<Transform> transform_;
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
    Level* level_ = nullptr;  // set on roots only
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool suspended_ = false;  // a clone being built: inactive until complete
    bool destroying_ = false;
    bool destroyPending_ = false;
};

}  // namespace engine
