/*
 * Checks a grid path search against a plain breadth-first search on random grids, then on
 * hand-drawn edge cases, refused grids and a field large enough to grow its heap. Grid owns the
 * cells and hands the search a table of pointers to them, indexed by column and then row; the
 * routes that come back are pointers to those same cells, so the grid has to outlive them. The
 * last two tests drive the priority queue directly, checking its order after keys are lowered and
 * how it breaks ties.
 */
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "player/minigames/PriorityQueue.h"
#include "player/minigames/SpatialAStar.h"

namespace {

// A cell that is a wall or open ground; the context is unused.
struct Cell : Pathfinding::IPathNode<int> {
    // The coordinates are kept in the cell because a route comes back as cell pointers, and the
    // checks need to know where each one lies.
    bool wall = false;
    int x = 0, y = 0;
    float IsWalkable(int) const override { return wall ? 0.0f : 1.0f; }
    // Without diagonal steps the routes are 4-connected, which makes their lengths comparable with
    // the breadth-first count.
    bool CanPassDiagonally(int) const override { return false; }
};

using Search = Pathfinding::SpatialAStar<Cell, int>;

// A grid of cells; walls where `walls` holds '#', one row per string, row 0 first.
struct Grid {
    int width = 0, height = 0;
    // Each cell has its own allocation, so the pointers in columns stay valid while this vector
    // grows and when the Grid is moved.
    std::vector<std::unique_ptr<Cell>> cells;
    // Indexed [x][y], the layout that Create takes.
    std::vector<std::vector<Cell*>> columns;
    Cell& At(int x, int y) { return *columns[static_cast<size_t>(x)][static_cast<size_t>(y)]; }

    static Grid Random(int width, int height, double wallShare, std::mt19937& rng) {
        std::bernoulli_distribution wall(wallShare);
        Grid g = Empty(width, height);
        for (auto& c : g.cells) c->wall = wall(rng);
        return g;
    }
    static Grid Empty(int width, int height) {
        Grid g;
        g.width = width;
        g.height = height;
        g.columns.assign(static_cast<size_t>(width), std::vector<Cell*>(static_cast<size_t>(height)));
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y) {
                g.cells.push_back(std::make_unique<Cell>());
                g.cells.back()->x = x;
                g.cells.back()->y = y;
                g.columns[static_cast<size_t>(x)][static_cast<size_t>(y)] = g.cells.back().get();
            }
        return g;
    }
    static Grid FromRows(const std::vector<std::string>& rows) {
        Grid g = Empty(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
        // The strings are indexed [y][x] and the grid [x][y]. The width comes from row 0, so there
        // must be at least one row and no other may be shorter.
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) g.At(x, y).wall = rows[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#';
        return g;
    }
};

// The number of cells on a shortest 4-connected route (start and end included), or 0 when there
// is none. Like the search, the start cell's own wall does not matter.
int BreadthFirstRouteCells(Grid& g, int sx, int sy, int ex, int ey) {
    // Answered before any wall is looked at, so a start that is also the end is a route of one
    // cell even on a wall.
    if (sx == ex && sy == ey) return 1;
    // Holds the number of cells on the route up to and including each cell, with -1 for not
    // reached yet. On an open 3 x 1 row the counts are 1, 2, 3, so going from end to end returns
    // 3.
    std::vector<int> dist(static_cast<size_t>(g.width * g.height), -1);
    std::deque<std::pair<int, int>> queue{{sx, sy}};
    dist[static_cast<size_t>(sx + sy * g.width)] = 1;
    const int dx[] = {0, -1, 1, 0}, dy[] = {-1, 0, 0, 1};
    while (!queue.empty()) {
        auto [x, y] = queue.front();
        queue.pop_front();
        for (int k = 0; k < 4; ++k) {
            const int nx = x + dx[k], ny = y + dy[k];
            // The wall test is on the cell being entered. A walled start can therefore be left,
            // while a walled end is never reached and gives 0.
            if (nx < 0 || ny < 0 || nx >= g.width || ny >= g.height || g.At(nx, ny).wall) continue;
            int& d = dist[static_cast<size_t>(nx + ny * g.width)];
            // Cells leave the queue in order of distance, so the first count written is the
            // shortest and must not be overwritten.
            if (d >= 0) continue;
            d = dist[static_cast<size_t>(x + y * g.width)] + 1;
            if (nx == ex && ny == ey) return d;
            queue.emplace_back(nx, ny);
        }
    }
    return 0;
}

// A route is the start, then open cells each one orthogonal step from the one before, then the end.
void ExpectConnectedRoute(const std::vector<Cell*>& path, int sx, int sy, int ex, int ey) {
    // A fatal failure leaves just this helper, but it does so before front() and back() touch an
    // empty vector.
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front()->x, sx);
    EXPECT_EQ(path.front()->y, sy);
    EXPECT_EQ(path.back()->x, ex);
    EXPECT_EQ(path.back()->y, ey);
    // Starts at 1 because the start cell may be a wall. A sum of exactly 1 rules out diagonal
    // steps, jumps and repeated cells.
    for (size_t i = 1; i < path.size(); ++i) {
        EXPECT_EQ(std::abs(path[i]->x - path[i - 1]->x) + std::abs(path[i]->y - path[i - 1]->y), 1) << "step " << i;
        EXPECT_FALSE(path[i]->wall) << "step " << i;
    }
}

TEST(GridAStar, RoutesAreAsShortAsABreadthFirstSearchFindsOnThousandsOfRandomGrids) {
    // A fixed seed gives the same sequence of random numbers on every run, so the grid and query
    // named in a failure can be reached again.
    std::mt19937 rng(20261229);
    std::vector<Cell*> path;
    int reachable = 0;
    for (int round = 0; round < 3000; ++round) {
        std::uniform_int_distribution<int> side(1, 24);
        const int w = side(rng), h = side(rng);
        const double share = std::uniform_real_distribution<double>(0.0, 0.45)(rng);
        Grid g = Grid::Random(w, h, share, rng);
        auto search = Search::Create(g.columns);
        ASSERT_TRUE(search);
        // Several searches on one object: each must start clean.
        for (int q = 0; q < 4; ++q) {
            const int sx = std::uniform_int_distribution<int>(0, w - 1)(rng), sy = std::uniform_int_distribution<int>(0, h - 1)(rng);
            const int ex = std::uniform_int_distribution<int>(0, w - 1)(rng), ey = std::uniform_int_distribution<int>(0, h - 1)(rng);
            const int expected = BreadthFirstRouteCells(g, sx, sy, ex, ey);
            const bool found = search->Search(sx, sy, ex, ey, 0, path);
            SCOPED_TRACE("grid " + std::to_string(round) + " " + std::to_string(w) + "x" + std::to_string(h) + " from (" +
                         std::to_string(sx) + "," + std::to_string(sy) + ") to (" + std::to_string(ex) + "," + std::to_string(ey) + ")");
            ASSERT_EQ(found, expected > 0);
            if (!found) {
                // path still held the last route found, so a failed search has to clear it.
                EXPECT_TRUE(path.empty());
                continue;
            }
            ++reachable;
            ASSERT_EQ(static_cast<int>(path.size()), expected);
            if (path.size() > 1) ExpectConnectedRoute(path, sx, sy, ex, ey);
        }
    }
    // There are 3000 * 4 = 12000 searches, so more than a quarter of them must find a route.
    EXPECT_GT(reachable, 3000);  // the seed gives both kinds of case
}

TEST(GridAStar, EdgeCasesOfStartAndEnd) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        int sx, sy, ex, ey;
        int cells;  // 0: no route
    };
    // Counts include both ends. Around the wall from (0, 1) to (2, 1) the route is (0,1), (0,0),
    // (1,0), (2,0), (2,1), which makes 5.
    const std::vector<Case> cases = {
        {"start equals end on a wall", {"#.", ".."}, 0, 0, 0, 0, 1},
        {"one cell", {"."}, 0, 0, 0, 0, 1},
        {"end on a wall", {"..#"}, 0, 0, 2, 0, 0},
        {"a walled start still leaves in every direction", {"...", ".#.", "..."}, 1, 1, 1, 0, 2},
        {"walled in", {".#.", "##.", "..."}, 0, 0, 2, 2, 0},
        {"around a wall", {"...", ".#.", "..."}, 0, 1, 2, 1, 5},
    };
    std::vector<Cell*> path;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Grid g = Grid::FromRows(c.rows);
        auto search = Search::Create(g.columns);
        ASSERT_TRUE(search);
        EXPECT_EQ(search->Search(c.sx, c.sy, c.ex, c.ey, 0, path), c.cells > 0);
        EXPECT_EQ(static_cast<int>(path.size()), c.cells);
        if (c.cells > 1) ExpectConnectedRoute(path, c.sx, c.sy, c.ex, c.ey);
    }
}

TEST(GridAStar, AGridWithAMissingCellOrRaggedColumnsIsRefused) {
    Grid g = Grid::Empty(3, 2);
    std::string error;
    // Copies the pointer table alone, so each damaged copy starts from an intact grid.
    auto missing = g.columns;
    missing[1][1] = nullptr;
    EXPECT_FALSE(Search::Create(missing, &error));
    EXPECT_EQ(error, "cell (1, 1) is empty");
    auto ragged = g.columns;
    ragged[2].pop_back();
    EXPECT_FALSE(Search::Create(ragged, &error));
    EXPECT_EQ(error, "column 2 has another length than column 0");
    EXPECT_FALSE(Search::Create({}, &error));
    EXPECT_EQ(error, "the grid has no cells");
}

TEST(GridAStar, AnOpenSetOfMoreThan1024CellsGrowsTheHeapAndTheSearchGoesOn) {
    // A wide open field searched towards a walled-in end: every cell is opened before the search
    // gives up, more than 1024 of them open at once along the frontier.
    Grid g = Grid::Empty(400, 400);
    // These are the two orthogonal neighbours of the corner (399, 399), so closing them cuts it
    // off without making the end itself a wall.
    g.At(398, 399).wall = true;
    g.At(399, 398).wall = true;
    std::vector<Cell*> path;
    auto search = Search::Create(g.columns);
    EXPECT_EQ(search->HeapCapacity(), 1024u);
    EXPECT_FALSE(search->Search(0, 0, 399, 399, 0, path));
    EXPECT_GT(search->HeapCapacity(), 1024u);
    EXPECT_EQ(search->HeapCapacity() % 1024, 0u);
    // The same object searches again after a failure and a grown heap. The shortest route takes
    // 397 steps across and 399 up the rows, plus the start cell.
    EXPECT_TRUE(search->Search(0, 0, 397, 399, 0, path));
    EXPECT_EQ(path.size(), 397u + 399u + 1u);
}

// The queue works on pointers to the items and keeps each one's position in its inherited index,
// which reads -1 once the item is popped.
struct Item : Pathfinding::IndexedObject {
    int key = 0;
    int tag = 0;
};
// Negative means a comes out first, so the smallest key is on top.
int ByKey(const Item& a, const Item& b) { return a.key < b.key ? -1 : (a.key > b.key ? 1 : 0); }

TEST(GridAStarQueue, ALoweredKeyMovesUpThroughItsParentsSoPopsComeInOrder) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        Pathfinding::PriorityQueue<Item> queue(ByKey);
        // Sized up front, because the queue keeps the addresses and a reallocation would leave
        // them dangling.
        std::vector<Item> items(300);
        for (size_t i = 0; i < items.size(); ++i) {
            items[i].key = std::uniform_int_distribution<int>(0, 1000)(rng);
            queue.Push(&items[i]);
        }
        for (int k = 0; k < 200; ++k) {
            Item& item = items[std::uniform_int_distribution<size_t>(0, items.size() - 1)(rng)];
            // Keys are lowered or left as they are, never raised, and Update follows each change
            // so that the heap is in order before the next one.
            item.key -= std::uniform_int_distribution<int>(0, 500)(rng);
            queue.Update(&item);
            ASSERT_TRUE(queue.IsHeap()) << "round " << round << " update " << k;
        }
        // Below any possible key: 200 updates of at most 500 bring a key no lower than -100000.
        int last = -1000000;
        while (queue.Count() > 0) {
            Item* top = queue.Pop();
            EXPECT_EQ(top->index, -1);
            EXPECT_GE(top->key, last);
            last = top->key;
        }
    }
}

TEST(GridAStarQueue, TiesKeepTheParentAboveAndTheLeftChildFirst) {
    Pathfinding::PriorityQueue<Item> queue(ByKey);
    Item a{{}, 1, 1}, b{{}, 1, 2}, c{{}, 1, 3}, d{{}, 0, 4};
    EXPECT_EQ(queue.Push(&a), 0);
    EXPECT_EQ(queue.Push(&b), 1);  // an equal parent stays above
    EXPECT_EQ(queue.Push(&c), 2);
    EXPECT_EQ(queue.Peek(), &a);
    // d enters at index 3 below b, passes b and then a, and leaves the heap as d, a, c, b.
    EXPECT_EQ(queue.Push(&d), 0);  // smaller: climbs to the top
    std::vector<int> order;
    while (queue.Count() > 0) order.push_back(queue.Pop()->tag);
    // After d, the last item (b) fills the hole and stays above its equal children; then c, the
    // last again, stays above a.
    EXPECT_EQ(order, (std::vector<int>{4, 2, 3, 1}));
    EXPECT_EQ(queue.Peek(), nullptr);
}

}  // namespace
