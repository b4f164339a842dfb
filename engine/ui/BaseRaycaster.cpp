/*
 * Keeps one shared list of enabled raycasters, maintained by OnEnable and OnDisable, and finds the
 * outermost raycaster above a given one, caching the answer until this one is toggled or
 * reparented.
 */
#include "engine/ui/BaseRaycaster.h"

#include <algorithm>

#include "engine/core/Entity.h"

namespace engine {

namespace {
std::vector<BaseRaycaster*>& List() {
    static std::vector<BaseRaycaster*> list;
    return list;
}
}  // namespace

const std::vector<BaseRaycaster*>& BaseRaycaster::all() { return List(); }

void BaseRaycaster::OnEnable() {
    auto& list = List();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
    root_ = nullptr;
}

void BaseRaycaster::OnDisable() {
    auto& list = List();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    root_ = nullptr;
}

BaseRaycaster* BaseRaycaster::rootRaycaster() const {
    if (root_) return root_;
    BaseRaycaster* root = const_cast<BaseRaycaster*>(this);
    // The climb goes on past the first match, so the topmost active raycaster wins; with none
    // above, the result is this one.
    for (Entity* e = entity() ? entity()->parent() : nullptr; e; e = e->parent()) {
        if (auto* r = e->GetBehaviour<BaseRaycaster>(); r && r->isActiveAndEnabled()) root = r;
    }
    root_ = root;
    return root;
}

}  // namespace engine
