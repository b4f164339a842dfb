/*
 * Counts up to the duration, then fires onComplete and onFinal.
 */
#include "foundation/tween/TweenDelay.h"

void TweenDelay::Update() {
    if (paused) return;
    runningTime += FrameTime();
    if (runningTime < time) return;
    EndRun();
    Fire(Event::Complete);
    Fire(Event::Final);
}
