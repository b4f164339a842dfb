/*
 * Turns the tick counters in TimeState into seconds for callers and limits the settings they
 * change. Times stay whole microseconds until the last step, so rounding to float touches only the
 * returned value and does not build up in the clock. Inside a fixed step, deltaTime and time
 * switch to the fixed clock, while scaledTicks and the unscaled readings do not.
 */
#include "engine/core/Time.h"

#include <chrono>
#include <cmath>

#include "engine/core/TimeState.h"

namespace engine {
namespace {

// Microsecond ticks: fine enough for any frame, coarse enough that float deltas such as 0.1f
// add up to exact decimal times.
constexpr double kTicksPerSecond = 1e6;

double Seconds(int64_t ticks) { return static_cast<double>(ticks) / kTicksPerSecond; }

int64_t SteadyNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

TimeState& TimeState::Get() {
    static TimeState state;
    return state;
}

// Keeps the choice of clock; everything else, time scale and step sizes included, returns to its
// default, and real time counts from zero again.
void TimeState::Reset() {
    bool real = realClock;
    *this = TimeState();
    realClock = real;
    realClockStart = SteadyNow();
}

// Rounds because float inputs can fall just short: 0.01f is slightly below 0.01, so truncating
// would give 9999 ticks where rounding gives 10000.
int64_t Time::ToTicks(double seconds) { return static_cast<int64_t>(std::llround(seconds * kTicksPerSecond)); }

float Time::deltaTime() {
    const TimeState& s = TimeState::Get();
    if (s.inFixedStep) return s.fixedDeltaTime;
    return static_cast<float>(Seconds(s.deltaTicks));
}
float Time::unscaledDeltaTime() { return static_cast<float>(Seconds(TimeState::Get().unscaledDeltaTicks)); }
float Time::time() { return static_cast<float>(timeAsDouble()); }
double Time::timeAsDouble() {
    const TimeState& s = TimeState::Get();
    return Seconds(s.inFixedStep ? s.fixedTimeTicks : s.timeTicks);
}
float Time::unscaledTime() { return static_cast<float>(Seconds(TimeState::Get().unscaledTimeTicks)); }
float Time::fixedTime() { return static_cast<float>(Seconds(TimeState::Get().fixedTimeTicks)); }
int64_t Time::scaledTicks() { return TimeState::Get().timeTicks; }

int64_t Time::realtimeTicks() {
    const TimeState& s = TimeState::Get();
    // Read from the system at each call, so two calls within one frame can differ.
    if (s.realClock) return SteadyNow() - s.realClockStart;
    return s.realtimeTicks;
}
float Time::realtimeSinceStartup() { return static_cast<float>(Seconds(realtimeTicks())); }
double Time::realtimeSinceStartupAsDouble() { return Seconds(realtimeTicks()); }
float Time::timeSinceLevelLoad() {
    const TimeState& s = TimeState::Get();
    return static_cast<float>(Seconds(s.timeTicks - s.levelLoadTicks));
}
int Time::frameCount() { return TimeState::Get().frameCount; }
int Time::renderedFrameCount() { return TimeState::Get().renderedFrameCount; }
bool Time::inFixedTimeStep() { return TimeState::Get().inFixedStep; }

float Time::timeScale() { return TimeState::Get().timeScale; }
void Time::SetTimeScale(float scale) {
    // NaN fails the comparison and infinity fails isfinite, so both count as 0.
    TimeState::Get().timeScale = (scale > 0.0f && std::isfinite(scale)) ? scale : 0.0f;
}
float Time::fixedDeltaTime() { return TimeState::Get().fixedDeltaTime; }
void Time::SetFixedDeltaTime(float seconds) {
    // A zero step would never let the fixed loop finish.
    TimeState::Get().fixedDeltaTime = seconds >= 0.0001f ? seconds : 0.0001f;
}
float Time::maximumDeltaTime() { return TimeState::Get().maximumDeltaTime; }
void Time::SetMaximumDeltaTime(float seconds) {
    TimeState::Get().maximumDeltaTime = seconds > 0.0f ? seconds : 0.0f;
}

}  // namespace engine
