/*
 * Checks how PageTable::Build gives each page a position between 0 and 1 in the book's thickness,
 * and how PageTable::At reads one back for indices outside the table.
 */
#include <vector>

#include <gtest/gtest.h>

#include "player/flipbook/PageTable.h"

namespace {

using FlipBook::PageTable;

struct TableCase {
    const char* name;
    std::vector<bool> is3D;
    std::vector<float> expected;
};

TEST(FlipBookPageTable, PagesLieWhereTheReaderExpectsThemInTheBooksThickness) {
    // 3D pages, and flat ones between them, sit at 0.5. Flat pages before the first 3D page climb
    // from 0 in even steps towards 0.5; those after the last climb to 1. Without 3D pages all
    // count as after: the first of four is 0.5 + 0.5 / 4 = 0.625.
    const TableCase cases[] = {
        {"empty book", {}, {}},
        {"one flat page", {false}, {1.0f}},
        {"four flat pages fill the second half", {false, false, false, false}, {0.625f, 0.75f, 0.875f, 1.0f}},
        {"3D page third of four", {false, false, true, false}, {0.0f, 0.25f, 0.5f, 1.0f}},
        {"3D page first", {true, false, false}, {0.5f, 0.75f, 1.0f}},
        {"3D pages in the middle hold the book open", {false, true, false, true, false},
         {0.0f, 0.5f, 0.5f, 0.5f, 1.0f}},
        {"only 3D pages", {true, true, true}, {0.5f, 0.5f, 0.5f}},
        {"last page 3D", {false, false, true}, {0.0f, 0.25f, 0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto table = PageTable::Build(c.is3D);
        ASSERT_EQ(table.size(), c.expected.size());
        for (size_t i = 0; i < table.size(); ++i) EXPECT_FLOAT_EQ(table[i], c.expected[i]) << "page " << i;
    }
}

TEST(FlipBookPageTable, NoPageYetReadsTheFirstPageAndAnIndexPastTheEndTheLast) {
    auto table = PageTable::Build({false, false, true, false});
    EXPECT_FLOAT_EQ(PageTable::At(table, -1), 0.0f);
    EXPECT_FLOAT_EQ(PageTable::At(table, 1), 0.25f);
    EXPECT_FLOAT_EQ(PageTable::At(table, 9), 1.0f);
    // An empty table has no first or last page to fall back on, so the answer is 0.
    EXPECT_FLOAT_EQ(PageTable::At({}, 0), 0.0f);
}

}  // namespace
