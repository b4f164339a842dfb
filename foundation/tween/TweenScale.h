#pragma once

// Part of Tween.h; include that header.

// Scales a transform's local scale (local whatever SetLocal says).
class Tween::TweenScale : public Tween::Vector3Kind<Tween::TweenScale> {
public:
    void Init() override;
    void Apply() override;

protected:
    const char* KindName() const override { return "TweenScale"; }
};
