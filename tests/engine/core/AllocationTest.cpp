// Steady frames must not allocate: a frame that allocates becomes a stutter on a phone.
// This binary replaces the global allocator to count, so it stands apart from the other tests.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Routine.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

using namespace engine;

namespace {

class Busy : public Behaviour {
public:
    int updates = 0;
    void Update() override {
        ++updates;
        transform().SetLocalPosition({static_cast<float>(updates), 0, 0});
    }
    void LateUpdate() override { (void)transform().position(); }
};

Routine Waiting(int* resumes) {
    for (;;) {
        co_await NextFrame{};
        ++*resumes;
    }
}

TEST(AllocationTest, SteadyFramesAllocateNothing) {
    Engine& engine = Engine::Instance();
    engine.Reset();
    Entity* root = Entity::Create("root");
    for (int i = 0; i < 100; ++i) Entity::Create("child", root)->AddBehaviour<Busy>();
    int resumes = 0;
    root->AddBehaviour<Busy>()->StartRoutine(Waiting(&resumes));
    int hooks = 0;
    auto sub = engine.onUpdate.Subscribe([&] { ++hooks; });
    for (int i = 0; i < 5; ++i) engine.Step(0.02f);  // warm up: Start, first growth of lists

    long before = allocations.load();
    for (int i = 0; i < 100; ++i) engine.Step(0.02f);
    EXPECT_EQ(allocations.load() - before, 0);
    EXPECT_EQ(resumes, 105);
    EXPECT_EQ(hooks, 105);
    engine.Reset();
}

}  // namespace
