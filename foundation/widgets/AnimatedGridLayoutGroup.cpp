/*
 * Hands each child's placement to the shared PlaceAnimated with this grid's own switch and
 * duration; the index plays no part.
 */
#include "foundation/widgets/AnimatedGridLayoutGroup.h"

#include "foundation/widgets/AnimatedHorizontalOrVerticalLayoutGroup.h"

void AnimatedGridLayoutGroup::SetChildAlongAxisAnimated(int, engine::RectTransform* rect, int axis, float pos,
                                                        float size) {
    PlaceAnimated(rect, axis, pos, size, animate, time);
}
