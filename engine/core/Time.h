#pragma once

#include <cstdint>

namespace engine {

// Clock values for the current frame. The engine advances them in whole microsecond ticks, so a stepped
// clock adds up exactly (100 steps of 0.01 s make 1 s).
class Time {
public:
    static float deltaTime();           // scaled; fixedDeltaTime while inside FixedUpdate
    static float unscaledDeltaTime();
    static float time();                // scaled seconds since start; fixedTime inside FixedUpdate
    static double timeAsDouble();
    static float unscaledTime();
    static float fixedTime();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float timeSinceLevelLoad();
    static int frameCount();
    static int renderedFrameCount();
    static bool inFixedTimeStep();

    static float timeScale();
    static void SetTimeScale(float scale);  // negative values count as 0
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    // A long frame advances scaled time by at most this much (default 1/3 s).
    static float maximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);

    static int64_t ToTicks(double seconds);
    static int64_t scaledTicks();
    static int64_t realtimeTicks();
};

}  // namespace engine
