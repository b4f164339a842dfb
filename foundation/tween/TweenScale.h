#pragma once

#include "foundation/tween/TweenVector3.h"

// Scales a transform's local scale (local whatever SetLocal says).
class TweenScale : public TweenVector3Kind<TweenScale> {
public:
    void Init() override;
    void Apply() override;

protected:
    const char* KindName() const override { return "TweenScale"; }
};
