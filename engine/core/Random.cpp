/*
 * Produces all random values from one 64-bit state. NextUInt advances it and mixes the old state
 * into 32 bits; value and Range scale those bits, and the vector and rotation methods draw from
 * them. Restoring a saved state replays the same results for the same calls.
 */
#include "engine/core/Random.h"

#include <sys/random.h>

#include <cmath>
#include <ctime>

#include "engine/math/Mathf.h"

namespace engine {
namespace {

constexpr uint64_t kMultiplier = 6364136223846793005ULL;
constexpr uint64_t kIncrement = 1442695040888963407ULL;

uint64_t SystemSeed() {
    uint64_t seed = 0;
    // A failed or short read falls back to the clock, so two processes started in the same second
    // would then share a seed.
    if (::getrandom(&seed, sizeof(seed), 0) != static_cast<ssize_t>(sizeof(seed)))
        seed = static_cast<uint64_t>(std::time(nullptr)) ^ 0x9E3779B97F4A7C15ULL;
    return seed;
}

uint64_t& State() {
    static uint64_t state = [] {
        uint64_t s = 0;
        uint64_t seed = SystemSeed();
        s = s * kMultiplier + kIncrement;
        s += seed;
        s = s * kMultiplier + kIncrement;
        return s;
    }();
    return state;
}

}  // namespace

// Repeats the steps of first use with the given seed, so equal seeds give equal streams whatever
// was drawn before.
void Random::InitState(uint64_t seed) {
    uint64_t& s = State();
    s = 0;
    s = s * kMultiplier + kIncrement;
    s += seed;
    s = s * kMultiplier + kIncrement;
}

uint64_t Random::state() { return State(); }
void Random::SetState(uint64_t state) { State() = state; }

uint32_t Random::NextUInt() {
    uint64_t& s = State();
    uint64_t old = s;
    s = old * kMultiplier + kIncrement;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rot = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the left shift below 32: for rot 0 it gives 0, where a plain 32 - rot would
    // shift by 32, which is undefined.
    return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

float Random::value() {
    // 24 random bits over 2^24 - 1 steps, so both 0 and 1 can come out.
    return static_cast<float>(NextUInt() >> 8) * (1.0f / 16777215.0f);
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    // Widened to 64 bits because max - min can overflow int; the full int range gives 4294967295,
    // which still fits.
    auto span = static_cast<uint32_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min));
    // Rejection keeps every value equally likely.
    uint32_t limit = static_cast<uint32_t>(-span) % span;
    uint32_t r;
    // For a span of 10, limit is 6: draws 0 to 5 are repeated, leaving 4294967290 values, exactly
    // 429496729 for each result.
    do {
        r = NextUInt();
    } while (r < limit);
    return static_cast<int>(static_cast<int64_t>(min) + r % span);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

Vector2 Random::insideUnitCircle() {
    // Draws from the enclosing square until a point falls within the circle, about 1.27 tries on
    // average. The number of draws varies, so it shifts later results in the stream.
    for (;;) {
        Vector2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 Random::insideUnitSphere() {
    for (;;) {
        Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 Random::onUnitSphere() {
    for (;;) {
        Vector3 v = insideUnitSphere();
        // Very short vectors are drawn again, since normalising them would magnify rounding errors
        // and a zero vector has no direction.
        if (v.SqrMagnitude() > 1e-6f) return v.Normalized();
    }
}

Quaternion Random::rotation() {
    // Uniform over rotations (Shoemake).
    float u1 = value(), u2 = value() * 2.0f * Mathf::PI, u3 = value() * 2.0f * Mathf::PI;
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    // The squares add up to (1 - u1) + u1 = 1, so the result needs no normalising.
    return {a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)};
}

}  // namespace engine
