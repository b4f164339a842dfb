#pragma once

#include <cstddef>
#include <vector>

namespace engine {

// The live particles of one system, one array per attribute (structure of arrays), so a step
// touches only the attributes it works on and the loops vectorise. Room for `capacity` particles is
// made once; the first `count` entries are alive, in no particular order (a dead particle's place
// is taken by the last one).
//
// Positions and velocities are in the system's simulation space; rotations in radians, spins in
// radians per second; `life` is the time left and `startLife` the full lifetime, in seconds.
struct ParticleData {
    std::vector<float> px, py, pz;
    std::vector<float> vx, vy, vz;
    std::vector<float> life, startLife;
    std::vector<float> rotation, spin;
    std::vector<float> size;
    int count = 0;

    int capacity() const { return static_cast<int>(px.size()); }

    // Room for n particles, made once; the live particles that fit are kept.
    void Reserve(int n) {
        if (n < 0) n = 0;
        for (std::vector<float>* a : {&px, &py, &pz, &vx, &vy, &vz, &life, &startLife, &rotation, &spin, &size})
            a->resize(static_cast<size_t>(n), 0.0f);
        if (count > n) count = n;
    }

    // Moves the last particle into place i; the caller does not advance i.
    void Kill(int i) {
        const size_t last = static_cast<size_t>(--count), at = static_cast<size_t>(i);
        for (std::vector<float>* a : {&px, &py, &pz, &vx, &vy, &vz, &life, &startLife, &rotation, &spin, &size})
            (*a)[at] = (*a)[last];
    }
};

}  // namespace engine
