/*
 * Works out the size a rectangle asks for by letting the enabled layout elements on its entity
 * compete. The choice is made separately for each property, so the minimum may come from one
 * element and the preferred size from another. One path answers a single property through a
 * function pointer, the other collects three in one walk; both must keep the same rules, or
 * callers would get different sizes for the same rectangle.
 */
#include "engine/ui/LayoutUtility.h"

#include <algorithm>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/ui/LayoutInterfaces.h"

namespace engine {

float LayoutUtility::GetLayoutProperty(const RectTransform* rect, Property property, float defaultValue) {
    // A missing rectangle or entity gives 0, not the caller's default.
    if (!rect || !rect->entity()) return 0;
    const Entity* entity = rect->entity();
    float best = defaultValue;
    // Far below ordinary priorities, so even an element with a negative priority can replace the
    // default.
    int bestPriority = -(1 << 30);
    // Walked in place: layout asks this for every child on every pass.
    for (int i = 0; i < entity->behaviourCount(); ++i) {
        Behaviour* b = entity->GetBehaviourAt(i);
        if (!b || !b->isActiveAndEnabled()) continue;
        auto* e = dynamic_cast<ILayoutElement*>(b);
        if (!e) continue;
        const int priority = e->layoutPriority();
        if (priority < bestPriority) continue;
        const float value = property(*e);
        // Tested before the priority is recorded, so an element without an opinion does not shut
        // out lower ones: -1 at priority 1 leaves 40 at priority 0 as the winner.
        if (value < 0) continue;
        if (priority > bestPriority) {
            best = value;
            bestPriority = priority;
        } else if (value > best) {
            best = value;
        }
    }
    return best;
}

float LayoutUtility::GetMinSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform* rect, int axis) {
    if (axis == 0) {
        // The preferred size is never below the minimum: a minimum of 50 with a preferred size of
        // 30 gives 50.
        return std::max(GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minWidth(); }, 0),
                        GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredWidth(); }, 0));
    }
    return std::max(GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.minHeight(); }, 0),
                    GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.preferredHeight(); }, 0));
}

float LayoutUtility::GetFlexibleSize(const RectTransform* rect, int axis) {
    return axis == 0 ? GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                     : GetLayoutProperty(rect, [](const ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

}  // namespace engine

namespace engine {

void LayoutUtility::GetSizes(const RectTransform* rect, int axis, float& min, float& preferred, float& flexible) {
    min = preferred = flexible = 0;
    if (!rect || !rect->entity()) return;
    const Entity* entity = rect->entity();
    // One winner per property, as GetLayoutProperty picks it.
    struct Pick {
        float value = 0;
        int priority = -(1 << 30);
        // Offers of 40 at priority 0, then 25 at priority 1, then 30 at priority 1 end at 30: the
        // higher priority replaces even a larger value, and a tie keeps the maximum.
        void Offer(float v, int p) {
            if (p < priority || v < 0) return;
            if (p > priority) {
                value = v;
                priority = p;
            } else if (v > value) {
                value = v;
            }
        }
    } pMin, pPreferred, pFlexible;
    for (int i = 0; i < entity->behaviourCount(); ++i) {
        Behaviour* b = entity->GetBehaviourAt(i);
        if (!b || !b->isActiveAndEnabled()) continue;
        auto* e = dynamic_cast<ILayoutElement*>(b);
        if (!e) continue;
        const int p = e->layoutPriority();
        pMin.Offer(axis == 0 ? e->minWidth() : e->minHeight(), p);
        pPreferred.Offer(axis == 0 ? e->preferredWidth() : e->preferredHeight(), p);
        pFlexible.Offer(axis == 0 ? e->flexibleWidth() : e->flexibleHeight(), p);
    }
    min = pMin.value;
    // Raised to the minimum, as GetPreferredSize does.
    preferred = std::max(pMin.value, pPreferred.value);
    flexible = pFlexible.value;
}

}  // namespace engine
