#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// The shared pseudo-random stream (PCG32). Seeded from the system at start; InitState makes it
// repeatable. Main thread only.
class Random {
public:
    static void InitState(uint64_t seed);
    static uint64_t state();
    static void SetState(uint64_t state);

    static float value();                    // 0..1, both ends included
    static int Range(int min, int max);      // min..max-1; min when max <= min
    static float Range(float min, float max);  // min..max, both ends included
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Quaternion rotation();

    static uint32_t NextUInt();
};

}  // namespace engine
