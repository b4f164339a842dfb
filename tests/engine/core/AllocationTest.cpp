// Steady frames must not allocate: a frame that allocates becomes a stutter on a phone.
// This binary replaces the global allocator to count, so it stands apart from the other tests.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Routine.h"
#include "testing/support/AllocationCounter.h"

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

// Without this the test below would also pass with the counter never linked in.
TEST(AllocationTest, TheCounterSeesAnAllocation) {
    const long before = pbtest::AllocationCount();
    int* volatile p = new int(7);  // volatile: the pair may not be elided
    const long after = pbtest::AllocationCount();
    delete p;
    EXPECT_EQ(after - before, 1);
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

    long before = pbtest::AllocationCount();
    for (int i = 0; i < 100; ++i) engine.Step(0.02f);
    EXPECT_EQ(pbtest::AllocationCount() - before, 0);
    EXPECT_EQ(resumes, 105);
    EXPECT_EQ(hooks, 105);
    engine.Reset();
}

}  // namespace
