#include "foundation/tween/Tween.h"

void Tween::TweenDelay::Update() {
    if (paused) return;
    runningTime += FrameTime();
    if (runningTime < time) return;
    EndRun();
    Call(onComplete);
    Call(onFinal);
}
