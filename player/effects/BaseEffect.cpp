#include "player/effects/BaseEffect.h"

#include "player/Player.h"

namespace ViziVuzuza {

// The 3D book's share of these phases (its pages and visibility kept in step with the scenes)
// joins with the book; without one there is nothing to keep in step.

void BaseEffect::PreProcess(Callback onComplete) {
    if (player && player->flipBook) SetGlobalRaycasterScene(nullptr);
    Complete(onComplete);
}

void BaseEffect::Process(Callback onComplete) { Complete(onComplete); }

void BaseEffect::PostProcess(Callback onComplete) {
    SetGlobalRaycasterScene(nullptr);
    oldScene = nullptr;
    newScene = nullptr;
    Complete(onComplete);
}

}  // namespace ViziVuzuza
