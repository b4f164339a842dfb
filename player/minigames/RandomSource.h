#pragma once

#include <cstdint>
#include <limits>

#include "engine/core/Random.h"

namespace ViziVuzuza::Popups {

// The engine's shared random stream as a standard random bit generator, so the games shuffle with
// std::shuffle (uniform, and repeatable under a seeded engine stream).
class RandomSource {
public:
    using result_type = uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return std::numeric_limits<uint32_t>::max(); }
    result_type operator()() { return engine::Random::NextUInt(); }
};

}  // namespace ViziVuzuza::Popups
