/*
 * Moves a row of dots from a single looping tween. StartLoop feeds a value growing from 0 to a
 * step callback, which can hand it to ApplyWave or ApplyRotation. The tween sits in the shared
 * TweenSlot, so whoever else holds the slot can stop it.
 */
#include "store/shell/AnimateDotsCommand.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "foundation/tween/Tween.h"

namespace DotsAnimations {

void TweenSlot::Stop() {
    if (tween) tween->Stop();
    tween.reset();
}

bool TweenSlot::running() const { return tween && !tween->stop; }

float AnimateDotsCommand::Wave(int i, int n, float phase) {
    constexpr float kTwoPi = 6.28318530718f;
    const float share = n > 0 ? static_cast<float>(i) / static_cast<float>(n) : 0.0f;
    // With n = 4 and phase 0, dots 0 to 3 get 1, 0.5, 0 and 0.5; as the phase grows, the peak
    // moves towards lower indices.
    return std::cos(kTwoPi * (share + phase)) * 0.5f + 0.5f;
}

void AnimateDotsCommand::ApplyWave(const Dots& dots, float phase, float minAlpha, float maxAlpha, bool scale) {
    const int n = static_cast<int>(dots.size());
    for (int i = 0; i < n; ++i) {
        engine::Graphic* dot = dots[static_cast<size_t>(i)].get();
        if (!dot) continue;
        const float w = Wave(i, n, phase);
        engine::Color c = dot->color();
        c.a = minAlpha + w * (maxAlpha - minAlpha);
        dot->SetColor(c);
        if (scale) {
            const float s = 0.5f + 0.75f * w;
            dot->entity()->transform().SetLocalScale({s, s, 1});
        }
    }
}

void AnimateDotsCommand::ApplyRotation(const Dots& dots, float degrees) {
    for (const auto& handle : dots)
        if (engine::Graphic* dot = handle.get()) dot->entity()->transform().SetLocalEulerAngles({0, 0, -degrees});
}

void AnimateDotsCommand::StartLoop(float to, std::function<void(float)> step) {
    // Ends the loop already in the slot, as two tweens would otherwise write to the same dots.
    animationTween->Stop();
    auto tween = Tween::Value(animationTime)->From(0)->To(to)->OnUpdate(std::move(step));
    tween->Ease(Tween::EaseType::linear)->Loop()->Start();
    animationTween->tween = tween;
}

}  // namespace DotsAnimations
