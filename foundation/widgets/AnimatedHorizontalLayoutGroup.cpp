/*
 * Calculates and places a row through the inherited axis routines, with axis 0 horizontal and 1
 * vertical; only the horizontal calculation runs the LayoutGroup pass first.
 */
#include "foundation/widgets/AnimatedHorizontalLayoutGroup.h"

void AnimatedHorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    engine::LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void AnimatedHorizontalLayoutGroup::CalculateLayoutInputVertical() { CalcAlongAxis(1, false); }
void AnimatedHorizontalLayoutGroup::SetLayoutHorizontal() { SetChildrenAlongAxis(0, false); }
void AnimatedHorizontalLayoutGroup::SetLayoutVertical() { SetChildrenAlongAxis(1, false); }
