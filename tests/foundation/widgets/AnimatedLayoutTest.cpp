/*
 * Checks where the animated row and grid groups put their children, at rest and on the way after a
 * child is removed. MakeRow builds the row, stepping runs the frames in which layout and movement
 * happen, and positions are read back as distances from the container's left edge. A child is
 * destroyed at once, so the next step already lays out the rest and sets them moving.
 */
#include <gtest/gtest.h>

#include <vector>

#include "WidgetTestSupport.h"
#include "engine/ui/LayoutElement.h"
#include "foundation/widgets/AnimatedGridLayoutGroup.h"
#include "foundation/widgets/AnimatedHorizontalLayoutGroup.h"

using engine::Entity;
using engine::Vector2;

namespace {

class AnimatedLayoutTest : public widgettest::WidgetTest {
protected:
    // A 400-wide row at the canvas centre with three 100-wide children, spacing 10.
    void MakeRow(bool animate) {
        row = MakeRect("row", canvas, {400, 100});
        group = row->AddBehaviour<AnimatedHorizontalLayoutGroup>();
        group->animate = animate;
        // The children need 3 * 100 + 2 * 10 = 320 of the 400 units; with expansion on they would
        // share the spare 80.
        group->SetChildForceExpandWidth(false);
        group->SetSpacing(10);
        group->SetChildAlignment(engine::TextAnchor::UpperLeft);
        for (int i = 0; i < 3; ++i) {
            Entity* c = MakeRect("c" + std::to_string(i), row, {30, 30});
            auto* le = c->AddBehaviour<engine::LayoutElement>();
            le->SetMinWidth(100);
            le->SetPreferredWidth(100);
            le->SetPreferredHeight(100);
            children.push_back(c);
        }
    }
    // Adds the left edge's offset from the pivot to the pivot's position. With centred pivots, a
    // child at -40 gives -40 - 50 + 200 = 110.
    float Left(Entity* child) const {
        auto* rt = RT(child);
        return rt->localPosition().x + rt->rect().x - RT(row)->rect().x;
    }

    Entity* row = nullptr;
    AnimatedHorizontalLayoutGroup* group = nullptr;
    std::vector<Entity*> children;
};

}  // namespace

TEST_F(AnimatedLayoutTest, RowPlacesChildrenAtOneHundredTenApart) {
    struct Case {
        bool animate;
        int frames;  // after the first layout
    };
    const Case cases[] = {{false, 0}, {true, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.animate);
        // Each case needs a fresh world, and the old pointers must go too, since MakeRow appends
        // to children.
        TearDown();
        SetUp();
        children.clear();
        MakeRow(c.animate);
        Step();  // first layout
        Step(c.frames);
        const float expected[] = {0, 110, 220};
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(Left(children[i]), expected[i], 1e-3) << i;
            EXPECT_NEAR(RT(children[i])->rect().width, 100, 1e-3);
        }
    }
}

TEST_F(AnimatedLayoutTest, RemovingAChildGlidesTheOthersWhileSizesChangeAtOnce) {
    MakeRow(true);
    Step();
    StepSeconds(0.3f);
    ASSERT_NEAR(Left(children[2]), 220, 1e-3);

    // Give the others a new size and take the first child out.
    children[1]->GetBehaviour<engine::LayoutElement>()->SetPreferredWidth(120);
    // Child 1 now belongs at 0 and child 2 at 120 + 10 = 130; they come from 110 and 220.
    Entity::DestroyImmediate(children[0]);
    Step();
    EXPECT_NEAR(RT(children[1])->rect().width, 120, 1e-3);  // at once
    EXPECT_GT(Left(children[1]), 0.5f);                      // still on its way
    EXPECT_GT(Left(children[2]), 130.5f);
    Step(7);  // about half way through the 0.25 s move
    EXPECT_GT(Left(children[1]), 1.0f);
    EXPECT_LT(Left(children[1]), 109.0f);
    StepSeconds(0.25f);
    EXPECT_NEAR(Left(children[1]), 0, 1e-3);
    EXPECT_NEAR(Left(children[2]), 130, 1e-3);
}

TEST_F(AnimatedLayoutTest, GridAnimatesOnlyOnceAsked) {
    Entity* gridEntity = MakeRect("grid", canvas, {330, 330});
    auto* grid = gridEntity->AddBehaviour<AnimatedGridLayoutGroup>();
    EXPECT_FALSE(grid->animate);
    // Three columns fit, 3 * 100 + 2 * 10 = 320 of 330, so cell 3 opens the second row.
    grid->SetCellSize({100, 100});
    grid->SetSpacing({10, 10});
    std::vector<Entity*> cells;
    for (int i = 0; i < 4; ++i) cells.push_back(MakeRect("cell" + std::to_string(i), gridEntity, {5, 5}));
    Step();
    auto left = [&](Entity* e) { return RT(e)->localPosition().x + RT(e)->rect().x - RT(gridEntity)->rect().x; };
    EXPECT_NEAR(left(cells[3]), 0, 1e-3);  // the second row starts at once
    EXPECT_NEAR(left(cells[1]), 110, 1e-3);

    grid->animate = true;
    // Each remaining cell moves up one place: cell 1 from 110 to 0, cell 3 into the third column
    // at 2 * 110 = 220.
    Entity::DestroyImmediate(cells[0]);
    Step();
    EXPECT_GT(left(cells[1]), 1.0f);  // moving towards 0
    StepSeconds(0.3f);
    EXPECT_NEAR(left(cells[1]), 0, 1e-3);
    EXPECT_NEAR(left(cells[3]), 220, 1e-3);
}
