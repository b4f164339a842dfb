#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace BookStore::UI {

// The coin counter: it climbs (or falls) to the stored total over a few frames, each frame closing
// min(1, 5 x frame time) of the gap, by at least 1 and at most 1000 coins, and never shows more
// than 99999.
class Coins {
public:
    static constexpr int32_t kMaxShown = 99999;
    static constexpr int32_t kMaxStep = 1000;

    std::string coinImageText = "<color=#f78702>^</color> ";
    std::function<void(const std::string&)> setText;  // the label

    // At start: shown and target are the stored total.
    void Start(int32_t stored);
    void OnCoinsChange(int32_t coins) { targetCoins_ = coins; }
    void Update(float deltaTime);
    void SetCoinsCount(int32_t value);

    int32_t currentCoins() const { return currentCoins_; }
    int32_t targetCoins() const { return targetCoins_; }

private:
    int32_t currentCoins_ = 0;
    int32_t targetCoins_ = 0;
};

}  // namespace BookStore::UI
