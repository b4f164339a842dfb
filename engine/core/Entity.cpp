/*
 * Builds, copies, searches, activates and tears down the entities that form the world tree. An
 * entity owns its transform and behaviours and, through the transform's child list, the entities
 * below it. Creation, cloning and SetActive end in RefreshActivity, which derives
 * activeInHierarchy_ from the parent and passes a change on to the behaviours and then the
 * children. Destruction marks the tree, disables it, sends the destroy calls and only then frees
 * memory.
 */
#include "engine/core/Entity.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Level.h"
#include "engine/core/Log.h"
#include "engine/core/TemplateRegistry.h"

namespace engine {

Entity::Entity(std::string name_, std::unique_ptr<Transform> transform) : name(std::move(name_)), transform_(std::move(transform)) {
    if (!transform_) transform_ = std::make_unique<Transform>();
    transform_->entity_ = this;
}

Entity::~Entity() {
    // Children go with their parent; their callbacks already ran in DestroyNow.
    std::vector<Transform*> children = transform_->children_;
    // The member list is emptied before any child is deleted, so the loop walks a local copy that
    // no child's destructor can change.
    transform_->children_.clear();
    for (Transform* child : children) {
        child->parent_ = nullptr;
        delete child->entity_;
    }
    behaviours_.clear();
}

Entity* Entity::CreateWith(std::string name, Entity* parent, std::unique_ptr<Transform> transform) {
    Entity* e = new Entity(std::move(name), std::move(transform));
    if (parent) {
        e->transform_->SetParentRaw(parent->transform_.get(), -1);
    } else {
        // SetParentRaw is given no level, so level_ is set before it wherever a root is made.
        e->level_ = Level::ForNewRoot();
        e->transform_->SetParentRaw(nullptr, -1);
    }
    e->transform_->MarkDirtyTree();
    e->RefreshActivity();
    return e;
}

Entity* Entity::Instantiate(std::string_view templateName, Entity* parent) {
    const TemplateRegistry::Builder* builder = TemplateRegistry::Find(templateName);
    if (!builder || !*builder) {
        Log::Error("Template not found: " + std::string(templateName));
        return nullptr;
    }
    return (*builder)(parent);
}

Entity* Entity::CloneTree(const Entity* original, Entity* parent, CloneMap& map) {
    Entity* e = new Entity(original->name, original->transform_->CloneTransform());
    e->tag = original->tag;
    e->layer = original->layer;
    e->activeSelf_ = original->activeSelf_;
    if (parent) {
        e->transform_->SetParentRaw(parent->transform_.get(), -1);
    } else {
        e->level_ = Level::ForNewRoot();
        // Only the root needs this flag: activity is derived from the parent, so the whole copy
        // stays inactive until Clone clears it.
        e->suspended_ = true;
        e->transform_->SetParentRaw(nullptr, -1);
    }
    map.Add(original, e);
    map.Add(original->transform_.get(), e->transform_.get());
    for (const auto& b : original->behaviours_) {
        if (b->destroying_) continue;
        std::unique_ptr<Behaviour> copy = b->Clone();
        if (!copy) continue;
        map.Add(b.get(), copy.get());
        copy->entity_ = e;
        // Pushed directly instead of through Attach, which would call Refresh before RemapTree has
        // redirected the copy's references.
        e->behaviours_.push_back(std::move(copy));
    }
    for (Transform* child : original->transform_->children_) CloneTree(child->entity_, e, map);
    return e;
}

void Entity::RemapTree(const CloneMap& map) {
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->RemapReferences(map);
    for (Transform* child : transform_->children_) child->entity_->RemapTree(map);
}

Entity* Entity::Clone(const Entity* original, Entity* parent, CloneMap* map) {
    if (!original) return nullptr;
    CloneMap local;
    CloneMap& m = map ? *map : local;
    // Built inactive so no callback sees a half-copied tree; the root is marked in either case.
    Entity* copy = CloneTree(original, nullptr, m);
    // The copy was built as a root and moves under its parent only now. With Clone(a, a), building
    // in place would append the copy to the child list CloneTree is about to walk, so it would
    // copy its own copies.
    if (parent) {
        copy->transform_->RemoveFromSiblings();
        copy->level_ = nullptr;
        copy->transform_->SetParentRaw(parent->transform_.get(), -1);
    }
    copy->transform_->MarkDirtyTree();
    // Needs the complete map, since a behaviour may refer to something further along in the tree,
    // and must precede RefreshActivity, whose callbacks may use those references.
    copy->RemapTree(m);
    copy->suspended_ = false;
    copy->RefreshActivity();
    return copy;
}

Entity* Entity::Find(std::string_view entityName) {
    for (int i = 0; i < Level::count(); ++i) {
        for (Transform* root : Level::GetAt(i)->roots_) {
            Entity* e = root->entity_;
            if (!e->activeInHierarchy_) continue;
            if (e->name == entityName) return e;
            if (Entity* found = e->FindDescendant(entityName); found && found->activeInHierarchy_) return found;
        }
    }
    return nullptr;
}

void Entity::DontDestroyOnLoad(Entity* entity) {
    if (!entity) return;
    Transform* root = entity->transform_->root();
    Level* persistent = Level::Persistent();
    if (root->entity_->level_ == persistent) return;
    root->RemoveFromSiblings();
    root->entity_->level_ = persistent;
    root->SetParentRaw(nullptr, -1);
}

Level* Entity::level() const {
    const Transform* t = transform_.get();
    while (t->parent_) t = t->parent_;
    return t->entity_ ? t->entity_->level_ : nullptr;
}

Entity* Entity::parent() const {
    Transform* p = transform_->parent_;
    return p ? p->entity_ : nullptr;
}

void Entity::SetParent(Entity* newParent, bool worldPositionStays) {
    transform_->SetParent(newParent ? newParent->transform_.get() : nullptr, worldPositionStays);
}

Entity* Entity::GetChild(int index) const {
    Transform* t = transform_->GetChild(index);
    return t ? t->entity_ : nullptr;
}

Entity* Entity::FindChild(std::string_view childName) const {
    Transform* t = transform_->Find(childName);
    return t ? t->entity_ : nullptr;
}

// A child is tested before its own subtree, and that subtree before the next sibling. With
// children A and X, where A also has a child X, the X under A is returned. Inactive entities match
// too.
Entity* Entity::FindDescendant(std::string_view descendantName) const {
    for (Transform* child : transform_->children_) {
        if (child->entity_->name == descendantName) return child->entity_;
        if (Entity* found = child->entity_->FindDescendant(descendantName)) return found;
    }
    return nullptr;
}

Behaviour* Entity::GetBehaviourAt(int index) const {
    if (index < 0 || index >= behaviourCount()) return nullptr;
    return behaviours_[static_cast<size_t>(index)].get();
}

void Entity::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActivity();
}

void Entity::Attach(std::unique_ptr<Behaviour> behaviour) {
    if (!behaviour) return;
    Behaviour* raw = behaviour.get();
    raw->entity_ = this;
    behaviours_.push_back(std::move(behaviour));
    raw->Refresh();
}

void Entity::RemoveBehaviour(Behaviour* behaviour) {
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        if (behaviours_[i].get() == behaviour) {
            behaviours_.erase(behaviours_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void Entity::RefreshActivity() {
    Entity* p = parent();
    // With activeSelf_ true under an inactive parent, this gives false. If the stored value was
    // already false, the return below leaves the subtree alone, since its activity depends on this
    // unchanged value.
    bool now = activeSelf_ && !suspended_ && !destroying_ && (p ? p->activeInHierarchy_ : true);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    // Index loops: callbacks may add behaviours or children while this runs.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i].get();
        if (!now && b->routineCount_ > 0) Engine::Instance().StopRoutinesOf(b);
        b->Refresh();
    }
    for (size_t i = 0; i < transform_->children_.size(); ++i) transform_->children_[i]->entity_->RefreshActivity();
}

void Entity::RequestDestroy(bool immediate) {
    if (destroying_) return;
    if (!immediate) {
        // Repeated deferred requests queue the entity once; an immediate request still goes
        // through while one is pending.
        if (!destroyPending_) {
            destroyPending_ = true;
            Engine::Instance().QueueDestroy(this);
        }
        return;
    }
    DestroyNow();
}

// Flags the whole tree before any callback runs, so a callback calling SetActive(true) can't
// revive part of it: RefreshActivity yields false while destroying_ is set.
void Entity::MarkDestroying() {
    destroying_ = true;
    for (Transform* child : transform_->children_) child->entity_->MarkDestroying();
}

void Entity::SendDisable() {
    bool wasActive = activeInHierarchy_;
    activeInHierarchy_ = false;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Behaviour* b = behaviours_[i].get();
        if (b->routineCount_ > 0) Engine::Instance().StopRoutinesOf(b);
        // Inactive entities are visited too, which ends any routines they still have, but Refresh
        // runs only if the entity was active or the behaviour is live.
        if (wasActive || b->live_) b->Refresh();
    }
    for (size_t i = 0; i < transform_->children_.size(); ++i) transform_->children_[i]->entity_->SendDisable();
}

void Entity::SendDestroy() {
    for (size_t i = 0; i < behaviours_.size(); ++i) behaviours_[i]->RequestDestroy(true);
    for (size_t i = 0; i < transform_->children_.size(); ++i) transform_->children_[i]->entity_->SendDestroy();
}

// The whole tree is disabled before the first destroy call. Unlinking comes while level_ is still
// set. The object is gone on return, so RequestDestroy touches no member afterwards.
void Entity::DestroyNow() {
    MarkDestroying();
    SendDisable();
    SendDestroy();
    transform_->RemoveFromSiblings();
    level_ = nullptr;
    delete this;
}

}  // namespace engine
