/*
 * Measures and places children in a single row or column, with one pair of routines serving both
 * directions. CalcAlongAxis folds the children's sizes into group totals, and SetChildrenAlongAxis
 * later compares those totals with the group's actual size to share out the space, so it needs
 * totals computed for the same axis and the same isVertical. Both get child sizes from
 * GetChildSizes, which keeps measuring and placing in agreement.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/math/Mathf.h"
#include "engine/ui/LayoutUtility.h"

namespace engine {

void HorizontalOrVerticalLayoutGroup::GetChildSizes(RectTransform* child, int axis, bool controlSize,
                                                    bool forceExpand, float& min, float& preferred,
                                                    float& flexible) const {
    if (!controlSize) {
        // An uncontrolled child is rigid: its own size is both minimum and preferred.
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        LayoutUtility::GetSizes(child, axis, min, preferred, flexible);
    }
    // Forced expansion gives each child a share of at least 1, while a larger flexible size keeps
    // its weight.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
    const bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    float totalMin = combinedPadding;
    float totalPreferred = combinedPadding;
    float totalFlexible = 0;
    // True when the axis runs across the line of children: a column (isVertical) on axis 0, or a
    // row on axis 1.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    for (RectTransform* child : rectChildren_) {
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            // Across the line the largest child decides, with the padding counted once.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing_;
            totalPreferred += preferred + spacing_;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !rectChildren_.empty()) {
        // The loop adds a spacing after each child, one too many. Minimums 30 and 50 with spacing
        // 10 and padding 20 give 20 + 40 + 60 - 10 = 110.
        totalMin -= spacing_;
        totalPreferred -= spacing_;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::PlaceChild(int, RectTransform* child, int axis, float pos, float size) {
    SetChildAlongAxis(child, axis, pos, size);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const RectTransform* rt = rectTransform();
    if (!rt) return;
    const float size = rt->rect().size()[axis];
    const bool controlSize = axis == 0 ? childControlWidth_ : childControlHeight_;
    const bool forceExpand = axis == 0 ? childForceExpandWidth_ : childForceExpandHeight_;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const int count = static_cast<int>(rectChildren_.size());
    // Reversing changes only the visiting order; PlaceChild still receives the child's index in
    // rectChildren_.
    auto indexAt = [&](int i) { return reverseArrangement_ ? count - 1 - i : i; };
    auto childAt = [&](int i) { return rectChildren_[indexAt(i)]; };

    if (alongOtherAxis) {
        const float inner = size - static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
        for (int i = 0; i < count; ++i) {
            RectTransform* child = childAt(i);
            float min, preferred, flexible;
            GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // In a group of 200 with padding 20, a child with minimum 50 and preferred 120 gets
            // 120, and a flexible one gets all 180. A minimum above the inner size wins and
            // overflows.
            const float required = Mathf::Clamp(inner, min, flexible > 0 ? size : preferred);
            const float start = GetStartOffset(axis, required);
            if (controlSize) {
                PlaceChild(indexAt(i), child, axis, start, required);
            } else {
                // Aligns the unresized child inside its slot: slot 180, child 100 and alignment
                // 0.5 shift it by 40.
                const float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                PlaceChild(indexAt(i), child, axis, start + offsetInCell, child->sizeDelta()[axis]);
            }
        }
        return;
    }

    float pos = static_cast<float>(axis == 0 ? padding_.left : padding_.top);
    float flexibleMultiplier = 0;
    const float surplus = size - GetTotalPreferredSize(axis);
    if (surplus > 0) {
        // Nothing can absorb the surplus, so the whole block is aligned instead. The preferred
        // total includes padding, which is taken off to pass the content size alone.
        if (GetTotalFlexibleSize(axis) == 0) {
            pos = GetStartOffset(axis, GetTotalPreferredSize(axis) -
                                           static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical()));
        } else if (GetTotalFlexibleSize(axis) > 0) {
            // Space per unit of flexible size: a surplus of 60 over a total of 3 gives 20, so a
            // child with flexible 2 grows by 40.
            flexibleMultiplier = surplus / GetTotalFlexibleSize(axis);
        }
    }
    float minMaxLerp = 0;
    // Equal totals would divide by zero. Otherwise a size of 150 between totals 100 and 200 gives
    // 0.5, and a child ranging from 30 to 70 gets 50; below the minimum total the factor stays 0
    // and children overflow at their minimums.
    if (GetTotalMinSize(axis) != GetTotalPreferredSize(axis)) {
        minMaxLerp = Mathf::Clamp01((size - GetTotalMinSize(axis)) / (GetTotalPreferredSize(axis) - GetTotalMinSize(axis)));
    }
    for (int i = 0; i < count; ++i) {
        RectTransform* child = childAt(i);
        float min, preferred, flexible;
        GetChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float childSize = Mathf::Lerp(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (controlSize) {
            PlaceChild(indexAt(i), child, axis, pos, childSize);
        } else {
            const float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            PlaceChild(indexAt(i), child, axis, pos + offsetInCell, child->sizeDelta()[axis]);
        }
        // Advances by the slot, not by the child's own size, so an uncontrolled child still takes
        // up its full share.
        pos += childSize + spacing_;
    }
}

}  // namespace engine
