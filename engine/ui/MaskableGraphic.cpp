/*
 * Changes whether masks apply, and queues new vertices when it does.
 */
#include "engine/ui/MaskableGraphic.h"

namespace engine {

void MaskableGraphic::SetMaskable(bool v) {
    if (maskable_ == v) return;
    maskable_ = v;
    SetVerticesDirty();
}

}  // namespace engine
