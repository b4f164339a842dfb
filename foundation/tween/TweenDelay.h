#pragma once

#include "foundation/tween/TweenKind.h"

// Waits `time` seconds and then calls its action (onComplete), then onFinal. Stopping it does not
// call the action. A delay started with a delay of its own counts up from minus that delay and
// never has a real start (no onStart); a delay of time 0 calls its action inside Start.
class TweenDelay : public TweenKind<TweenDelay, TweenBase> {
public:
    void Update() override;

protected:
    const char* KindName() const override { return "TweenDelay"; }
};
