/*
 * Combines the settings of canvas groups up the hierarchy and tells the behaviours below when one
 * changes. A setter that alters a value sends OnCanvasGroupChanged through the whole subtree, this
 * entity included. The static queries cache nothing: each call climbs from the given entity and
 * stops early above a group that ignores its parents.
 */
#include "engine/ui/CanvasGroup.h"

#include <vector>

#include "engine/core/Entity.h"

namespace engine {

namespace {

void NotifyTree(Entity* e) {
    std::vector<UIBehaviour*> list;
    e->GetBehaviours(list);
    for (UIBehaviour* b : list) b->OnCanvasGroupChanged();
    for (int i = 0; i < e->childCount(); ++i) NotifyTree(e->GetChild(i));
}

template <class F>
bool AllGroups(const Entity* entity, F test) {
    for (const Entity* e = entity; e; e = e->parent()) {
        std::vector<CanvasGroup*> groups;
        e->GetBehaviours(groups);
        bool stop = false;
        // `stop` takes effect only after this loop, so the other groups on the same entity still
        // count, whatever their order.
        for (CanvasGroup* g : groups) {
            if (!g->isActiveAndEnabled()) continue;
            if (!test(*g)) return false;
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) break;
    }
    return true;
}

}  // namespace

void CanvasGroup::SetAlpha(float a) {
    // Clamping comes before the comparison, so setting 1.5 on a group already at 1 notifies
    // nobody.
    a = a < 0 ? 0 : (a > 1 ? 1 : a);
    if (alpha_ == a) return;
    alpha_ = a;
    Changed();
}

void CanvasGroup::SetInteractable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    Changed();
}

void CanvasGroup::SetBlocksRaycasts(bool v) {
    if (blocksRaycasts_ == v) return;
    blocksRaycasts_ = v;
    Changed();
}

void CanvasGroup::SetIgnoreParentGroups(bool v) {
    if (ignoreParentGroups_ == v) return;
    ignoreParentGroups_ = v;
    Changed();
}

void CanvasGroup::Changed() {
    if (entity()) NotifyTree(entity());
}

float CanvasGroup::InheritedAlpha(const Entity* entity) {
    float alpha = 1;
    for (const Entity* e = entity; e; e = e->parent()) {
        std::vector<CanvasGroup*> groups;
        e->GetBehaviours(groups);
        bool stop = false;
        for (CanvasGroup* g : groups) {
            if (!g->isActiveAndEnabled()) continue;
            // With 0.5 here and 0.5 on the parent the result is 0.25; if this group ignores its
            // parents, it stays 0.5.
            alpha *= g->alpha();
            stop = stop || g->ignoreParentGroups();
        }
        if (stop) break;
    }
    return alpha;
}

bool CanvasGroup::AllowsInteraction(const Entity* entity) {
    return AllGroups(entity, [](const CanvasGroup& g) { return g.interactable(); });
}

bool CanvasGroup::AllowsRaycasts(const Entity* entity) {
    return AllGroups(entity, [](const CanvasGroup& g) { return g.blocksRaycasts(); });
}

}  // namespace engine
