#pragma once

#include <cstddef>

namespace engine {

// Where behaviours live (Behaviour's operator new and delete come here). Each size class keeps its
// slots side by side in large blocks, so behaviours made one after another are neighbours in memory
// and the frame loop, which walks them in the order they were enabled, streams through a few
// blocks instead of fetching one cache line from between each entity's own allocations. Freed
// slots are reused, latest first; blocks are kept for the life of the process. Sizes past kMaxSize
// come from the ordinary heap. Thread-safe.
//
// Under AddressSanitizer behaviours bypass the pool (usedByBehaviours() is false): the sanitizer's
// own heap holds freed memory back before reuse, so a stale pointer to a destroyed behaviour is
// reported, where a reused slot would hide it. The pool itself still poisons free slots and unused
// block space there, so its own tests stay meaningful.
class BehaviourPool {
public:
    static constexpr size_t kGranule = 16;  // slot sizes are multiples of this; also the alignment
    static constexpr size_t kMaxSize = 512;

    static void* Allocate(size_t size);
    // size must be the size given to Allocate.
    static void Free(void* p, size_t size) noexcept;

    // Whether Behaviour takes its memory from here in this build.
    static bool usedByBehaviours();
};

}  // namespace engine
