/*
 * Checks how drawables get their sorting numbers and how the keys behind those numbers are worked
 * out. Drawables register with the manager, which keeps a copy of each one's wish and, on an
 * engine step after a change, sorts by the copies and deals out numbers downwards from 31999. A
 * changed wish has to be reported through UpdatePosition before the step, or the sort goes by the
 * old copy. The manager holds plain pointers, so a drawable must stay in place until it is
 * unregistered or RemoveAll is called. The last tests cover the arithmetic of the keys and its
 * clamping at the ends of the 32-bit range.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "player/components/MeshComponent.h"
#include "player/render/RenderOrder.h"
#include "player/render/RenderOrderManager.h"

namespace {

using ViziVuzuza::IRenderOrder;
using ViziVuzuza::RenderOrder;
using ViziVuzuza::RenderOrderManager;
using ViziVuzuza::Components::MeshComponent;

// A drawable whose wish the test sets; counts every number it is told.
struct Drawable : IRenderOrder {
    // The copy starts equal to the wish, so a drawable that has just been made has no change to
    // report.
    explicit Drawable(int32_t w, int32_t extra = 0) : wish(w), takes(extra) { sorting = w; }
    int32_t wish;
    int32_t takes;  // further numbers it claims below its own, as a template copy does
    // The copy the manager sorts by; it follows wish only when UpdatePosition is called.
    int32_t sorting = 0;
    int32_t number = 0;
    // Goes up even when the number is the same as before, so it counts passes and not changes.
    int told = 0;
    int32_t VirtualRenderOrder() const override { return wish; }
    int32_t SortingOrder() const override { return sorting; }
    void SetSortingOrder(int32_t v) override { sorting = v; }
    int32_t RendererSortingOrder() const override { return number; }
    void SetRendererSortingOrder(int32_t v) override {
        number = v;
        ++told;
    }
    // Lowers the manager's running counter by reference, so the numbers taken are missing for
    // whatever comes next in the order.
    void SetRenderOrder(int32_t& counter) override { counter -= takes; }
};

class RenderOrderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Instance().Reset();
        manager = engine::Entity::Create("Player")->AddBehaviour<RenderOrderManager>();
    }
    void TearDown() override { engine::Engine::Instance().Reset(); }
    // Registering and reporting only ask for a pass; the numbers are dealt out during this step,
    // so a test must call it before reading them.
    void Frame() { engine::Engine::Instance().Step(1.0f / 60.0f); }

    RenderOrderManager* manager = nullptr;
};

TEST_F(RenderOrderTest, NumbersRunDownFromTheTopInWishOrderWithTiesInRegistrationOrder) {
    struct Case {
        const char* name;
        std::vector<int32_t> wishes;    // in registration order
        std::vector<int32_t> numbers;   // what each is given
    };
    // In the first case 7000000 wins 31999; the two wishes of 5000000 follow as 31998 and 31997,
    // the one registered first in front.
    const Case cases[] = {
        {"two equal around a higher one", {5000000, 7000000, 5000000}, {31998, 31999, 31997}},
        {"already in order", {3, 2, 1}, {31999, 31998, 31997}},
        {"all equal", {0, 0, 0, 0}, {31999, 31998, 31997, 31996}},
        {"negative wishes go behind", {-1, 0, INT_MIN, INT_MAX}, {31997, 31998, 31996, 31999}},
    };
    for (const Case& c : cases) {
        manager->RemoveAll();
        std::vector<Drawable> drawables;
        for (int32_t w : c.wishes) drawables.emplace_back(w);
        // Registration waits until the vector is complete, because growing it moves the drawables
        // and would leave the manager with pointers to their old places.
        for (Drawable& d : drawables) manager->Register(&d);
        Frame();
        std::vector<int32_t> numbers;
        for (const Drawable& d : drawables) numbers.push_back(d.number);
        EXPECT_EQ(numbers, c.numbers) << c.name;
        EXPECT_FALSE(manager->updateRequired) << c.name;
        // The drawables die at the end of this round, so the manager must let go of them first.
        manager->RemoveAll();
    }
}

TEST_F(RenderOrderTest, AfterMovesTheNumbersAreThoseOfASortFromTheLastPassOrder) {
    // 200 drawables over a few layers, numbered once; then some move and the next pass must give
    // the order of a stable sort (highest wish first) of the last pass's order, whether few moved
    // (each taken back to its place) or many (the general sort).
    struct Case {
        const char* name;
        std::vector<std::pair<int, int32_t>> moves;  // drawable, new wish
    };
    std::vector<std::pair<int, int32_t>> many;
    // Takes every third drawable, 67 in all. Drawable 3 goes from wish 3 to 2, while multiples of
    // 15 come out with the wish they had, so reports without a change are mixed in.
    for (int i = 0; i < 200; i += 3) many.push_back({i, (i * 7919) % 5});
    // In the tie case drawable 10 goes from wish 0 to 2. It stood behind all the 2s in the last
    // pass, so it ends up last among them, even behind those registered after it.
    const Case cases[] = {
        {"none", {}},
        {"one to the very front", {{150, 9}}},
        {"one to the very back", {{3, -1}}},
        {"one onto a tie with others", {{10, 2}}},
        {"two crossing each other", {{20, 0}, {180, 4}}},
        {"a third of them", many},
    };
    for (const Case& c : cases) {
        manager->RemoveAll();
        std::vector<Drawable> drawables;
        drawables.reserve(200);
        for (int i = 0; i < 200; ++i) drawables.emplace_back((i * 31) % 5);
        for (Drawable& d : drawables) manager->Register(&d);
        Frame();
        std::vector<int> order(200);
        for (int i = 0; i < 200; ++i) order[i] = i;
        // Repeats the first pass on the indices. The result is kept as the starting point of the
        // second sort, because ties are settled by the last pass and no longer by registration.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return drawables[a].wish > drawables[b].wish; });
        for (auto [index, wish] : c.moves) {
            drawables[index].wish = wish;
            manager->UpdatePosition(&drawables[index]);
        }
        // Asks for a pass even when nothing moved; without it the case with no moves would not be
        // sorted again.
        manager->UpdateAll();
        Frame();
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return drawables[a].wish > drawables[b].wish; });
        std::vector<int32_t> expected(200), numbers(200);
        // Turns places into numbers per drawable: the one at place 0 gets 31999, the one at place
        // 199 gets 31800.
        for (int at = 0; at < 200; ++at) expected[order[at]] = RenderOrderManager::kTopOrder - 1 - at;
        for (int i = 0; i < 200; ++i) numbers[i] = drawables[i].number;
        EXPECT_EQ(numbers, expected) << c.name;
        manager->RemoveAll();
    }
}

TEST_F(RenderOrderTest, ATemplateThatTakesNumbersPushesTheNextOneFurtherDown) {
    Drawable front(3), templ(2, 3), back(1);
    // Registered from back to front, so the numbers below can only come from the wishes.
    for (Drawable* d : {&back, &templ, &front}) manager->Register(d);
    Frame();
    EXPECT_EQ(front.number, 31999);
    EXPECT_EQ(templ.number, 31998);
    // The template has 31998 and takes 31997, 31996 and 31995 for itself, which leaves 31994 for
    // the next drawable.
    EXPECT_EQ(back.number, 31998 - 4);
}

TEST_F(RenderOrderTest, SortsOnlyAfterAChangeAndAtMostOncePerFrame) {
    Drawable a(1), b(2);
    manager->Register(&a);
    manager->Register(&b);
    Frame();
    ASSERT_EQ(a.told, 1);
    Frame();
    EXPECT_EQ(a.told, 1) << "no change, no sort";

    // Reporting a wish that did not change asks for nothing.
    manager->UpdatePosition(&a);
    EXPECT_FALSE(manager->updateRequired);

    // Several moves in one frame cost one sort.
    a.wish = 10;
    b.wish = 5;
    manager->UpdatePosition(&a);
    manager->UpdatePosition(&b);
    // The report updates the copy at once; only the numbering waits for the frame.
    EXPECT_EQ(a.sorting, 10);
    EXPECT_TRUE(manager->updateRequired);
    Frame();
    // Two reports, yet the count rose only from 1 to 2.
    EXPECT_EQ(a.told, 2);
    EXPECT_EQ(a.number, 31999);
    EXPECT_EQ(b.number, 31998);

    // A wish is only taken when reported: the sort goes by the copy.
    b.wish = 100;
    manager->UpdateAll();
    Frame();
    EXPECT_EQ(a.number, 31999);
}

TEST_F(RenderOrderTest, UnregisteringLeavesAGapUntilTheNextChange) {
    Drawable a(3), b(2), c(1);
    for (Drawable* d : {&a, &b, &c}) manager->Register(d);
    Frame();
    // Removing a drawable does not disturb the order of the rest, so no pass is asked for: c keeps
    // 31997 and 31998 stays unused.
    manager->UnRegister(&b);
    manager->UnRegister(&b);  // not registered any more: nothing
    EXPECT_FALSE(manager->updateRequired);
    Frame();
    EXPECT_EQ(c.number, 31997);
    // The drawable a is already in front and stays there, but its changed wish brings on a pass,
    // which closes the gap and moves c up to 31998.
    a.wish = 4;
    manager->UpdatePosition(&a);
    Frame();
    EXPECT_EQ(a.number, 31999);
    EXPECT_EQ(c.number, 31998);
}

TEST_F(RenderOrderTest, RemoveAllForgetsEverything) {
    Drawable a(1);
    manager->Register(&a);
    // Called before any frame has run, so it has to drop the pass that Register asked for as well
    // as the drawable.
    manager->RemoveAll();
    EXPECT_TRUE(manager->components.empty());
    EXPECT_FALSE(manager->updateRequired);
    Frame();
    EXPECT_EQ(a.told, 0);
}

TEST_F(RenderOrderTest, AFixedLayerSortsByItsNumberAndHearsEverySort) {
    std::vector<int> heard;
    // The key is the layer times 1000000, here 6000000. The neighbours below lie one under and one
    // over it, so the layer must come second and hear 31998.
    RenderOrder layer(6, [&](int n) { heard.push_back(n); });
    EXPECT_EQ(layer.SortingOrder(), 6000000);
    EXPECT_EQ(layer.VirtualRenderOrder(), 6000000);
    Drawable page(5999999), above(6000001);
    manager->Register(&page);
    manager->Register(&layer);
    manager->Register(&above);
    Frame();
    manager->UpdateAll();
    Frame();
    EXPECT_EQ(heard, (std::vector<int>{31998, 31998})) << "told again though the number did not change";
}

TEST_F(RenderOrderTest, VeryHighLayersStayAtTheFrontInsteadOfWrappingRound) {
    struct Case {
        int32_t layer;
        int32_t key;
    };
    // Layer 2147 is the last whose product fits in 32 bits; 2148 would need 2148000000, more than
    // INT_MAX, and is held there. Wrapped round, it would turn negative and go behind everything.
    const Case cases[] = {{0, 0}, {2147, 2147000000}, {2148, INT_MAX}, {100000, INT_MAX}, {-3000, INT_MIN}};
    // No handler is needed, since the key is read without a pass.
    for (const Case& c : cases) EXPECT_EQ(RenderOrder(c.layer, nullptr).VirtualRenderOrder(), c.key) << c.layer;
}

// The key is (order + shift) * 1000000, plus a depth part, plus the index. Depth 0 adds 500000, 50
// or more adds nothing and -50 adds 1000000. Order 2 at index 5 and depth 0 gives 2000000 + 500000
// + 5 = 2500005, and a shift of 3 raises that to 5500005. Results outside the 32-bit range are
// held at its ends.
TEST(DrawKeyTest, LayerDepthShiftAndIndexMakeTheKey) {
    struct Case {
        const char* name;
        // Wider than the key, because order plus shift can pass INT_MAX before it is even
        // multiplied, as in the case where both are INT_MAX.
        int64_t index, shift, order;
        float z;
        int32_t key;
    };
    const Case cases[] = {
        {"flat, order 2, index 5", 5, 0, 2, 0.0f, 2500005},
        {"pushed back half way", 5, 0, 2, 50.0f, 2000005},
        {"beyond the back is clamped", 5, 0, 2, 400.0f, 2000005},
        {"brought to the front", 5, 0, 2, -50.0f, 3000005},
        {"a drag lifts by whole layers", 5, 3, 2, 0.0f, 5500005},
        {"large orders do not overflow", 0, 0, 5000, 0.0f, INT_MAX},
        {"nor do large negative ones", 0, 0, -5000, 0.0f, INT_MIN},
        {"a lift past the top is clamped", 7, INT_MAX, INT_MAX, 0.0f, INT_MAX},
        {"a depth that is not a number counts as flat", 1, 0, 0, std::nanf(""), 500001},
    };
    for (const Case& c : cases) EXPECT_EQ(MeshComponent::DrawKey(c.index, c.shift, c.order, c.z), c.key) << c.name;
}

}  // namespace
