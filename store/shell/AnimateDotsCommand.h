#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/ui/Graphic.h"

class TweenBase;

namespace DotsAnimations {

// The dots of a busy indicator: a row of images that light up, swell or turn in turn.
using Dots = std::vector<engine::Handle<engine::Graphic>>;

// Where an indicator keeps the one tween its dots run on, so that it can stop it; the commands
// write the tween they start into it.
struct TweenSlot {
    std::shared_ptr<TweenBase> tween;
    void Stop();
    bool running() const;
};

// One way of moving the dots. The phase f runs 0..1 linearly over animationTime and starts again
// without end; dot i of n follows the wave w = cos(2 pi (i / n + f)) * 0.5 + 0.5, so a bright,
// large dot travels along the row.
class AnimateDotsCommand {
public:
    AnimateDotsCommand(std::shared_ptr<TweenSlot> animationTween, Dots dots, float animationTime)
        : animationTween(std::move(animationTween)), dots(std::move(dots)), animationTime(animationTime) {}
    virtual ~AnimateDotsCommand() = default;

    virtual void Animate() = 0;
    virtual void Execute() { Animate(); }
    virtual void Undo() {}

    static float Wave(int i, int n, float phase);
    // Every dot's alpha (its colour kept) from the wave, and with `scale` its size 0.5 + 0.75 w.
    static void ApplyWave(const Dots& dots, float phase, float minAlpha, float maxAlpha, bool scale);
    // Every dot turned to minus `degrees` about z.
    static void ApplyRotation(const Dots& dots, float degrees);

protected:
    // A linear value tween 0..`to` over animationTime, looping, kept in the slot.
    void StartLoop(float to, std::function<void(float)> step);

    std::shared_ptr<TweenSlot> animationTween;
    Dots dots;
    float animationTime;
};

}  // namespace DotsAnimations
