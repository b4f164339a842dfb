/*
 * Keeps the state shared by layout groups and decides when their layout must run again. The
 * horizontal calculation pass collects the children to arrange, so it has to run before anything
 * that uses that list. A list of the enabled groups lets a poll compare their children with a
 * snapshot, since no callback here reports a child being added, moved or switched.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/LayoutRebuilder.h"

namespace engine {

std::vector<LayoutGroup*>& LayoutGroup::Enabled() {
    // Local to the function, so the list exists when the first group is enabled, whatever the
    // order of static initialisation.
    static std::vector<LayoutGroup*> groups;
    return groups;
}

void LayoutGroup::SetPadding(const RectOffset& p) { SetProperty(padding_, p); }
void LayoutGroup::SetChildAlignment(TextAnchor a) { SetProperty(childAlignment_, a); }

void LayoutGroup::CollectChildren(std::vector<RectTransform*>& out) const {
    out.clear();
    const Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        auto* rect = dynamic_cast<RectTransform*>(t.GetChild(i));
        if (!rect || !rect->entity() || !rect->entity()->activeInHierarchy()) continue;
        bool ignored = false;
        const Entity* e = rect->entity();
        for (int k = 0; k < e->behaviourCount() && !ignored; ++k) {
            Behaviour* b = e->GetBehaviourAt(k);
            auto* ig = b && b->isActiveAndEnabled() ? dynamic_cast<ILayoutIgnorer*>(b) : nullptr;
            // One enabled ignorer that says yes is enough to leave the child out; disabled ones
            // are not asked.
            ignored = ig && ig->ignoreLayout();
        }
        if (!ignored) out.push_back(rect);
    }
}

void LayoutGroup::CalculateLayoutInputHorizontal() { CollectChildren(rectChildren_); }

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment_);
    // The anchor is read as row * 3 + column: value 5 is row 1, column 2, which gives 1.0 across
    // and 0.5 down.
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float requiredSpace =
        requiredSpaceWithoutPadding + static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const RectTransform* rt = rectTransform();
    const float available = rt ? rt->rect().size()[axis] : 0;
    const float surplus = available - requiredSpace;
    // With a width of 200, padding of 10 on both sides and content of 100, the surplus is 80, so
    // centred content starts at 10 + 40 = 50. Content that is too large makes the surplus
    // negative, and any alignment but 0 then moves the start back past the padding.
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMinSize_[axis] = totalMin;
    totalPreferredSize_[axis] = totalPreferred;
    totalFlexibleSize_[axis] = totalFlexible;
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) {
    if (!rect) return;
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) {
    if (!rect) return;
    rect->SetInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos,
                                        rect->sizeDelta()[axis]);
}

void LayoutGroup::SetDirty() {
    if (!entity() || !IsActive()) return;
    if (CanvasUpdateRegistry::IsRebuildingLayout()) return;  // the running rebuild places everything
    LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnEnable() {
    Enabled().push_back(this);
    // An empty snapshot makes the next poll see a difference as soon as the group has a child.
    seenChildren_.clear();
    seenActive_.clear();
    SetDirty();
}

void LayoutGroup::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    // Goes round SetDirty, whose IsActive test could drop the request of a group that is being
    // switched off.
    if (entity()) LayoutRebuilder::MarkLayoutForRebuild(rectTransform());
}

void LayoutGroup::OnRectTransformDimensionsChange() {
    // Only a root group reacts: groups inside others are sized by their parent's rebuild.
    RectTransform* rt = rectTransform();
    RectTransform* parent = rt ? rt->parentRect() : nullptr;
    if (parent && parent->entity()) {
        std::vector<LayoutGroup*> groups;
        parent->entity()->GetBehaviours(groups);
        for (LayoutGroup* g : groups)
            if (g->IsActive()) return;
    }
    SetDirty();
}

void LayoutGroup::PollChildChanges() {
    // Copied: SetDirty never changes the list, but a group may be disabled by a callback.
    std::vector<LayoutGroup*> groups = Enabled();
    for (LayoutGroup* g : groups) {
        const Transform& t = g->transform();
        // Comparing the counts first also keeps the indexing below within the snapshot.
        bool changed = static_cast<int>(g->seenChildren_.size()) != t.childCount();
        for (int i = 0; !changed && i < t.childCount(); ++i) {
            Transform* c = t.GetChild(i);
            // The old pointers are compared by address and not followed, because their children
            // may be gone by now.
            changed = g->seenChildren_[i] != c || g->seenActive_[i] != (c->entity() && c->entity()->activeSelf());
        }
        if (!changed) continue;
        g->seenChildren_.clear();
        g->seenActive_.clear();
        for (int i = 0; i < t.childCount(); ++i) {
            Transform* c = t.GetChild(i);
            g->seenChildren_.push_back(c);
            g->seenActive_.push_back(c->entity() && c->entity()->activeSelf());
        }
        g->SetDirty();
    }
}

}  // namespace engine
