#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <thread>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/BehaviourPool.h"

using namespace engine;

namespace {

uintptr_t Address(const void* p) { return reinterpret_cast<uintptr_t>(p); }

size_t SlotSize(size_t size) { return (size + BehaviourPool::kGranule - 1) / BehaviourPool::kGranule * BehaviourPool::kGranule; }

// The frame loop's speed rests on this: behaviours made one after another lie one slot apart.
TEST(BehaviourPoolTest, BehavioursMadeOneAfterAnotherAreNeighbours) {
    for (size_t size : {size_t{40}, size_t{88}, size_t{200}, BehaviourPool::kMaxSize}) {
        SCOPED_TRACE(size);
        constexpr int kCount = 64;
        std::vector<void*> slots;
        for (int i = 0; i < kCount; ++i) {
            slots.push_back(BehaviourPool::Allocate(size));
            std::memset(slots.back(), 0xab, size);  // the whole size is usable
        }
        int neighbours = 0;
        for (int i = 0; i < kCount; ++i) {
            EXPECT_EQ(Address(slots[i]) % BehaviourPool::kGranule, 0u);
            if (i > 0 && Address(slots[i]) == Address(slots[i - 1]) + SlotSize(size)) ++neighbours;
        }
        // Slots follow each other within a block; 64 of them span at most two blocks.
        EXPECT_GE(neighbours, kCount - 2);
        for (void* p : slots) BehaviourPool::Free(p, size);
    }
}

TEST(BehaviourPoolTest, AFreedSlotIsReusedByItsOwnSizeOnly) {
    void* a = BehaviourPool::Allocate(72);
    BehaviourPool::Free(a, 72);
    void* other = BehaviourPool::Allocate(136);  // another size class: not the freed slot
    EXPECT_NE(other, a);
    void* again = BehaviourPool::Allocate(65);  // rounds to the same class as 72
    EXPECT_EQ(again, a);
    BehaviourPool::Free(again, 65);
    BehaviourPool::Free(other, 136);
}

TEST(BehaviourPoolTest, SizesPastTheLimitComeFromTheHeap) {
    // Under the sanitizer a heap block freed with the wrong size, or handed to the pool, is reported.
    const size_t size = BehaviourPool::kMaxSize + 1;
    void* p = BehaviourPool::Allocate(size);
    std::memset(p, 0xcd, size);
    BehaviourPool::Free(p, size);
}

TEST(BehaviourPoolTest, ThreadsNeverGetTheSameSlot) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    std::vector<std::vector<void*>> held(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&held, t] {
            for (int i = 0; i < kPerThread; ++i) {
                held[t].push_back(BehaviourPool::Allocate(96));
                if (i % 3 == 0) {  // churn: give some back while the others allocate
                    BehaviourPool::Free(held[t].back(), 96);
                    held[t].pop_back();
                }
            }
        });
    for (std::thread& th : threads) th.join();
    std::set<void*> distinct;
    size_t total = 0;
    for (const auto& slots : held) {
        distinct.insert(slots.begin(), slots.end());
        total += slots.size();
    }
    EXPECT_EQ(distinct.size(), total);
    for (const auto& slots : held)
        for (void* p : slots) BehaviourPool::Free(p, 96);
}

class Probe : public Behaviour {
public:
    int value = 7;
};

// Only the sanitizer build can show these; there behaviours bypass the pool.
TEST(BehaviourPoolDeathTest, TheSanitizerStillReportsUseOfFreedMemory) {
    if (BehaviourPool::usedByBehaviours()) GTEST_SKIP() << "not a sanitizer build";
    EXPECT_DEATH(
        {
            Probe* volatile probe = new Probe();  // volatile: a stale pointer the compiler cannot follow
            delete probe;
            volatile int seen = probe->value;
            (void)seen;
        },
        "use-after-free");
    EXPECT_DEATH(
        {
            int* volatile slot = static_cast<int*>(BehaviourPool::Allocate(48));
            BehaviourPool::Free(slot, 48);
            volatile int seen = *slot;
            (void)seen;
        },
        "use-after-poison");
}

}  // namespace
