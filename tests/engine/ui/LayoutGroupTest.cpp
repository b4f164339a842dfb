/*
 * Checks where horizontal, vertical and grid layout groups place their children and what size they
 * give them. A test builds a root rectangle, attaches a group, adds children and calls Update(),
 * which lets queued rebuilds run, before it reads insets and sizes. The horizontal and grid tests
 * run tables of cases, while the others follow a single hierarchy through padding, later changes
 * or nesting. Positions are compared within 1e-3, because shares of a surplus can be fractions.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/VerticalLayoutGroup.h"

using engine::Entity;
using engine::GridLayoutGroup;
using engine::HorizontalLayoutGroup;
using engine::LayoutElement;
using engine::RectOffset;
using engine::TextAnchor;
using engine::VerticalLayoutGroup;
using uitest::LeftInset;
using uitest::TopInset;

namespace {

class LayoutTest : public uitest::UiTest {
protected:
    // Sizes along the group's own direction: widths by default, heights when AddChildren is told
    // vertical. {50, 150, 0} may shrink to 50, wants 150 and claims no surplus.
    struct Child {
        float min, preferred, flexible;
    };
    // Creates one child per spec, so out[i] belongs to specs[i] even after its sibling index
    // changes. The vertical flag must match the group on the parent, since it decides which axis
    // gets the spec and which the fixed 40.
    std::vector<Entity*> AddChildren(Entity* group, const std::vector<Child>& specs, bool vertical = false) {
        std::vector<Entity*> out;
        for (size_t i = 0; i < specs.size(); ++i) {
            Entity* c = MakeRect("child" + std::to_string(i), group, {30, 30});
            auto* le = c->AddBehaviour<LayoutElement>();
            if (vertical) {
                le->SetMinHeight(specs[i].min);
                le->SetPreferredHeight(specs[i].preferred);
                le->SetFlexibleHeight(specs[i].flexible);
                le->SetMinWidth(40);
                le->SetPreferredWidth(40);
            } else {
                le->SetMinWidth(specs[i].min);
                le->SetPreferredWidth(specs[i].preferred);
                le->SetFlexibleWidth(specs[i].flexible);
                le->SetMinHeight(40);
                le->SetPreferredHeight(40);
            }
            out.push_back(c);
        }
        return out;
    }
};

}  // namespace

// With room to spare, children keep their preferred size and the alignment places the block,
// unless flexible or force-expanded sizes use up the surplus. With too little room they shrink
// towards min and stop there.
TEST_F(LayoutTest, HorizontalGroupPlacesChildrenAsTheTableSays) {
    struct Case {
        const char* name;
        float width;
        std::vector<Child> children;
        float spacing;
        bool forceExpandWidth;
        RectOffset padding;
        TextAnchor alignment;
        std::vector<float> x;      // left edges
        std::vector<float> width_;  // widths
    };
    // Centred content is 3 * 100 + 2 * 10 = 320 and starts at (400 - 320) / 2 = 40. With right
    // padding 7, a block of 210 starts at 400 - 7 - 210 = 183. Weights 1 and 3 split a surplus of
    // 300 into 75 and 225. At width 250 each child gets (250 - 100) / (300 - 100) = 0.75 of the
    // way from 50 to 150, which is 125. At 60 both keep 50 and overflow.
    const Case cases[] = {
        {"three fixed children", 400, {{100, 100, 0}, {100, 100, 0}, {100, 100, 0}}, 10, false, {}, TextAnchor::UpperLeft,
         {0, 110, 220}, {100, 100, 100}},
        {"centred", 400, {{100, 100, 0}, {100, 100, 0}, {100, 100, 0}}, 10, false, {}, TextAnchor::UpperCenter,
         {40, 150, 260}, {100, 100, 100}},
        {"right with padding", 400, {{100, 100, 0}, {100, 100, 0}}, 10, false, {5, 7, 0, 0}, TextAnchor::MiddleRight,
         {183, 293}, {100, 100}},
        {"force expand shares the surplus", 400, {{100, 100, 0}, {100, 100, 0}, {100, 100, 0}}, 10, true, {},
         TextAnchor::UpperLeft, {0, 136.6667f, 273.3333f}, {126.6667f, 126.6667f, 126.6667f}},
        {"flexible sizes weigh the surplus", 400, {{50, 50, 1}, {50, 50, 3}}, 0, false, {}, TextAnchor::UpperLeft,
         {0, 125}, {125, 275}},
        {"squeezed between min and preferred", 250, {{50, 150, 0}, {50, 150, 0}}, 0, false, {}, TextAnchor::UpperLeft,
         {0, 125}, {125, 125}},
        {"narrower than the minimum", 60, {{50, 150, 0}, {50, 150, 0}}, 0, false, {}, TextAnchor::UpperLeft,
         {0, 50}, {50, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Instance().Reset();
        Entity* root = MakeRect("group", nullptr, {c.width, 100});
        auto* group = root->AddBehaviour<HorizontalLayoutGroup>();
        group->SetSpacing(c.spacing);
        group->SetChildForceExpandWidth(c.forceExpandWidth);
        group->SetChildForceExpandHeight(false);
        group->SetPadding(c.padding);
        group->SetChildAlignment(c.alignment);
        auto children = AddChildren(root, c.children);
        Update();
        // Guards the indexing below: a case needs one x and one width_ per child. A failure leaves
        // the whole test, not just this case.
        ASSERT_EQ(children.size(), c.x.size());
        for (size_t i = 0; i < children.size(); ++i) {
            EXPECT_NEAR(LeftInset(RT(children[i])), c.x[i], 1e-3) << i;
            EXPECT_NEAR(RT(children[i])->rect().width, c.width_[i], 1e-3) << i;
            EXPECT_NEAR(RT(children[i])->rect().height, 40, 1e-3) << i;
        }
    }
}

TEST_F(LayoutTest, VerticalGroupStacksFromTheTopAndFillsAcross) {
    Entity* root = MakeRect("group", nullptr, {200, 300});
    auto* group = root->AddBehaviour<VerticalLayoutGroup>();
    group->SetSpacing(5);
    // The order is left, right, top, bottom: the first child starts 20 down, and 200 - 10 - 10 =
    // 180 remains across.
    group->SetPadding({10, 10, 20, 0});
    group->SetChildForceExpandHeight(false);
    auto children = AddChildren(root, {{30, 30, 0}, {40, 40, 0}}, true);
    Update();
    EXPECT_NEAR(TopInset(RT(children[0])), 20, 1e-3);
    EXPECT_NEAR(TopInset(RT(children[1])), 55, 1e-3);
    // Force-expanded width: the padded width, whatever the preferred width says.
    EXPECT_NEAR(RT(children[0])->rect().width, 180, 1e-3);
    EXPECT_NEAR(LeftInset(RT(children[0])), 10, 1e-3);
    // The group reports the 95 its content needs, top padding and spacing included, not the 300 it
    // has.
    EXPECT_NEAR(group->preferredHeight(), 20 + 30 + 5 + 40, 1e-3);
}

TEST_F(LayoutTest, ChangesOfTheChildrenQueueARebuild) {
    Entity* root = MakeRect("group", nullptr, {400, 100});
    auto* group = root->AddBehaviour<HorizontalLayoutGroup>();
    group->SetSpacing(10);
    group->SetChildForceExpandWidth(false);
    auto children = AddChildren(root, {{100, 100, 0}, {100, 100, 0}, {100, 100, 0}});
    Update();
    ASSERT_NEAR(LeftInset(RT(children[2])), 220, 1e-3);

    // An inactive child takes neither room nor spacing, so the others move up by 110.
    children[0]->SetActive(false);
    Update();
    EXPECT_NEAR(LeftInset(RT(children[1])), 0, 1e-3);
    EXPECT_NEAR(LeftInset(RT(children[2])), 110, 1e-3);

    // Placement follows sibling order, not creation order. children[0] is still inactive, so
    // children[2] comes first and children[1] follows.
    RT(children[2])->SetSiblingIndex(0);
    Update();
    EXPECT_NEAR(LeftInset(RT(children[2])), 0, 1e-3);
    EXPECT_NEAR(LeftInset(RT(children[1])), 110, 1e-3);

    children[1]->GetBehaviour<LayoutElement>()->SetPreferredWidth(150);
    Update();
    EXPECT_NEAR(RT(children[1])->rect().width, 150, 1e-3);

    // The rebuild has to skip a child that ignores layout; otherwise it would overwrite the -999
    // set by hand.
    children[1]->GetBehaviour<LayoutElement>()->SetIgnoreLayout(true);
    RT(children[1])->SetAnchoredPosition({-999, 0});
    Update();
    EXPECT_NEAR(RT(children[1])->anchoredPosition().x, -999, 1e-3);

    // Nothing queued: positions set by hand stay.
    RT(children[2])->SetAnchoredPosition({77, 0});
    Update();
    EXPECT_NEAR(RT(children[2])->anchoredPosition().x, 77, 1e-3);
}

TEST_F(LayoutTest, NestedGroupsAndAFitterSizeTheContent) {
    // A column of rows; the column sizes itself to its content.
    Entity* column = MakeRect("column", nullptr, {300, 10}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1});
    auto* vertical = column->AddBehaviour<VerticalLayoutGroup>();
    vertical->SetSpacing(4);
    vertical->SetChildForceExpandHeight(false);
    auto* fitter = column->AddBehaviour<engine::ContentSizeFitter>();
    // The column starts 10 high, so the 128 expected below has to come from the fitter applying
    // the group's preferred height.
    fitter->SetVerticalFit(engine::ContentSizeFitter::FitMode::PreferredSize);
    std::vector<Entity*> rows;
    for (int r = 0; r < 3; ++r) {
        Entity* row = MakeRect("row" + std::to_string(r), column, {10, 10});
        auto* h = row->AddBehaviour<HorizontalLayoutGroup>();
        h->SetChildForceExpandWidth(false);
        h->SetChildForceExpandHeight(false);
        // The rows have no LayoutElement of their own; the 40 they report to the column comes from
        // these children through the row's group.
        AddChildren(row, {{50, 50, 0}, {60, 60, 0}});
        rows.push_back(row);
    }
    Update();
    EXPECT_NEAR(RT(column)->rect().height, 3 * 40 + 2 * 4, 1e-3);
    EXPECT_NEAR(TopInset(RT(rows[2])), 88, 1e-3);
    EXPECT_NEAR(LeftInset(RT(rows[1]->GetChild(0))), 0, 1e-3);
    EXPECT_NEAR(LeftInset(RT(rows[1]->GetChild(1))), 50, 1e-3);
}

TEST_F(LayoutTest, GridFillsRowsFromTheStartCorner) {
    struct Case {
        const char* name;
        GridLayoutGroup::Corner corner;
        GridLayoutGroup::Axis axis;
        GridLayoutGroup::Constraint constraint;
        int count;
        std::vector<std::pair<float, float>> cells;  // left, top of each child
    };
    // At width 330 a flexible grid holds three columns: 3 * 100 + 2 * 10 = 320 fits, a fourth
    // would need 430. A right corner mirrors the columns inside that 320, so the first cell is at
    // 220. A lower corner mirrors the rows: three children in two columns make two rows, the first
    // child sits in the one at 110 and the third above it at 0.
    const Case cases[] = {
        {"flexible rows of three", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Horizontal,
         GridLayoutGroup::Constraint::Flexible, 5, {{0, 0}, {110, 0}, {220, 0}, {0, 110}, {110, 110}}},
        {"from the upper right", GridLayoutGroup::Corner::UpperRight, GridLayoutGroup::Axis::Horizontal,
         GridLayoutGroup::Constraint::Flexible, 4, {{220, 0}, {110, 0}, {0, 0}, {220, 110}}},
        {"columns first", GridLayoutGroup::Corner::UpperLeft, GridLayoutGroup::Axis::Vertical,
         GridLayoutGroup::Constraint::FixedRowCount, 5, {{0, 0}, {0, 110}, {110, 0}, {110, 110}, {220, 0}}},
        {"two fixed columns", GridLayoutGroup::Corner::LowerLeft, GridLayoutGroup::Axis::Horizontal,
         GridLayoutGroup::Constraint::FixedColumnCount, 3, {{0, 110}, {110, 110}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine::Instance().Reset();
        Entity* root = MakeRect("grid", nullptr, {330, 400});
        auto* grid = root->AddBehaviour<GridLayoutGroup>();
        grid->SetCellSize({100, 100});
        grid->SetSpacing({10, 10});
        grid->SetStartCorner(c.corner);
        grid->SetStartAxis(c.axis);
        grid->SetConstraint(c.constraint);
        // Set for every case, yet the flexible ones expect three columns: the count must matter
        // only under a fixed constraint.
        grid->SetConstraintCount(2);
        std::vector<Entity*> children;
        for (int i = 0; i < c.count; ++i) children.push_back(MakeRect("c" + std::to_string(i), root, {5, 5}));
        Update();
        for (int i = 0; i < c.count; ++i) {
            EXPECT_NEAR(LeftInset(RT(children[i])), c.cells[i].first, 1e-3) << i;
            EXPECT_NEAR(TopInset(RT(children[i])), c.cells[i].second, 1e-3) << i;
            EXPECT_NEAR(RT(children[i])->rect().width, 100, 1e-3);
        }
    }
}
