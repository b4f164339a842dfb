/*
 * Queues and runs layout for whole trees of nested groups. A request climbs to the outermost group
 * and leaves one rebuilder per root in a pending map, which owns it until the layout is complete.
 * The rebuild itself makes four passes over the tree, and their order matters because each builds
 * on the results of the one before.
 */
#include "engine/ui/LayoutRebuilder.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

namespace {

// One queued rebuilder per root; dropped once its layout is complete.
std::unordered_map<RectTransform*, std::unique_ptr<LayoutRebuilder>>& Pending() {
    static std::unordered_map<RectTransform*, std::unique_ptr<LayoutRebuilder>> pending;
    return pending;
}

template <class T>
void Enabled(Entity* e, std::vector<T*>& out) {
    out.clear();
    if (!e) return;
    std::vector<T*> all;
    e->GetBehaviours(all);
    for (T* t : all) {
        // The layout interfaces are not derived from Behaviour, so the enabled state is reached by
        // a cast across the object.
        if (auto* b = dynamic_cast<Behaviour*>(t); b && b->isActiveAndEnabled()) out.push_back(t);
    }
}

bool HasEnabled(Entity* e, bool groupsOnly) {
    if (!e) return false;
    std::vector<ILayoutController*> controllers;
    Enabled(e, controllers);
    for (ILayoutController* c : controllers) {
        if (!groupsOnly || dynamic_cast<ILayoutGroup*>(c)) return true;
    }
    return false;
}

}  // namespace

void LayoutRebuilder::MarkLayoutForRebuild(RectTransform* rect) {
    if (!rect || !rect->entity()) return;
    RectTransform* root = rect;
    while (true) {
        RectTransform* parent = root->parentRect();
        // The climb ends at the first parent without an enabled group. In group A > group B >
        // plain C > group D, a change in D stops at D, while a change in B goes up to A.
        if (!parent || !HasEnabled(parent->entity(), true)) break;
        root = parent;
    }
    // No group above controls this rectangle and it has no enabled controller of its own, so there
    // is nothing to rebuild.
    if (root == rect && !HasEnabled(root->entity(), false)) return;
    auto& pending = Pending();
    auto it = pending.find(root);
    // The key is a bare address; the handle tells whether the entry still belongs to this
    // rectangle.
    if (it != pending.end() && it->second->root_.get() == root) {
        CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(it->second.get());
        return;
    }
    if (it != pending.end()) {
        // A dead root whose address came back: forget the old entry.
        CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(it->second.get());
        pending.erase(it);
    }
    auto rebuilder = std::make_unique<LayoutRebuilder>(root);
    LayoutRebuilder* raw = rebuilder.get();
    pending.emplace(root, std::move(rebuilder));
    CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(raw);
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect) return;
    // This rebuilder lives on the stack and never enters the pending map, so a queued rebuild of
    // the same root stays queued.
    LayoutRebuilder rebuilder(rect);
    rebuilder.Rebuild(CanvasUpdate::Layout);
}

void LayoutRebuilder::Rebuild(CanvasUpdate executing) {
    RectTransform* root = root_.get();
    if (!root || executing != CanvasUpdate::Layout) return;
    PerformLayoutCalculation(root, [](ILayoutElement* e) { e->CalculateLayoutInputHorizontal(); });
    PerformLayoutControl(root, [](ILayoutController* c) { c->SetLayoutHorizontal(); });
    // Widths are set before heights are gathered, so an element whose height follows from its
    // width, such as wrapped text, measures with the new width.
    PerformLayoutCalculation(root, [](ILayoutElement* e) { e->CalculateLayoutInputVertical(); });
    PerformLayoutControl(root, [](ILayoutController* c) { c->SetLayoutVertical(); });
}

void LayoutRebuilder::LayoutComplete() {
    // Deleting this object: nothing may touch it afterwards.
    auto& pending = Pending();
    // Searched by object and not by key, since the root may already be gone and its handle empty.
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->second.get() == this) {
            pending.erase(it);
            return;
        }
    }
}

void LayoutRebuilder::PerformLayoutCalculation(RectTransform* rect,
                                               const std::function<void(ILayoutElement*)>& action) {
    if (!rect || !rect->entity()) return;
    std::vector<ILayoutElement*> elements;
    Enabled(rect->entity(), elements);
    // Without elements the subtree has nothing to gather; deeper groups are their own roots.
    if (elements.empty() && !HasEnabled(rect->entity(), true)) return;
    // Children go first, because a group adds up its own sizes from theirs.
    for (int i = 0; i < rect->childCount(); ++i) {
        if (auto* child = dynamic_cast<RectTransform*>(rect->GetChild(i))) PerformLayoutCalculation(child, action);
    }
    for (ILayoutElement* e : elements) action(e);
}

void LayoutRebuilder::PerformLayoutControl(RectTransform* rect, const std::function<void(ILayoutController*)>& action) {
    if (!rect || !rect->entity()) return;
    std::vector<ILayoutController*> controllers;
    Enabled(rect->entity(), controllers);
    if (controllers.empty()) return;
    // Self controllers go first so that the groups after them divide a rectangle that already has
    // its new size.
    for (ILayoutController* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) action(c);
    for (ILayoutController* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) action(c);
    // Children come after their parent here, as their own groups need the size the parent has just
    // given them.
    for (int i = 0; i < rect->childCount(); ++i) {
        if (auto* child = dynamic_cast<RectTransform*>(rect->GetChild(i))) PerformLayoutControl(child, action);
    }
}

}  // namespace engine
