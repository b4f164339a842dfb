#pragma once

#include <cstdint>

namespace engine {

// The clock the Engine advances and Time reads. Plain data, one instance.
struct TimeState {
    int64_t deltaTicks = 0;          // scaled
    int64_t unscaledDeltaTicks = 0;
    int64_t timeTicks = 0;           // scaled
    int64_t unscaledTimeTicks = 0;
    int64_t fixedTimeTicks = 0;
    int64_t realtimeTicks = 0;       // stepped clock; the real clock reads the system instead
    int64_t levelLoadTicks = 0;
    int frameCount = 0;
    int renderedFrameCount = 0;
    bool inFixedStep = false;
    bool inEndOfFrame = false;
    bool realClock = false;
    int64_t realClockStart = 0;      // steady clock ticks at start
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;

    static TimeState& Get();
    void Reset();
};

}  // namespace engine
