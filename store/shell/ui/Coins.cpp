/*
 * Moves the shown count towards the target frame by frame; the label is clamped, the count itself
 * is not.
 */
#include "store/shell/ui/Coins.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace BookStore::UI {

void Coins::SetCoinsCount(int32_t value) {
    if (setText) setText(coinImageText + std::to_string(std::clamp(value, int32_t{0}, kMaxShown)));
}

void Coins::Start(int32_t stored) {
    currentCoins_ = targetCoins_ = stored;
    SetCoinsCount(currentCoins_);
}

void Coins::Update(float deltaTime) {
    if (currentCoins_ == targetCoins_) return;
    const float gap = float(targetCoins_) - float(currentCoins_);
    // Going from 100 to 200 at 0.1 s a frame gives 150, 175, then 187 (12.5 rounds to 12). The
    // step never exceeds the gap.
    const float share = std::clamp(deltaTime * 5.0f, 0.0f, 1.0f) * gap;
    // Rounded to the nearest, halves to even (the default rounding mode).
    const float step = std::clamp(std::nearbyint(std::fabs(share)), 1.0f, float(kMaxStep));
    currentCoins_ += static_cast<int32_t>(gap > 0 ? step : -step);
    SetCoinsCount(currentCoins_);
}

}  // namespace BookStore::UI
