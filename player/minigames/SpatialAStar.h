#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "player/minigames/IPathNode.h"
#include "player/minigames/IndexedObject.h"
#include "player/minigames/PriorityQueue.h"

namespace Pathfinding {

// A* over a rectangular grid of the caller's cells, stepping between the four orthogonal
// neighbours, with Manhattan distance as the estimate. Every per-cell structure is made once with
// the search object and reused: a search clears its sets by starting a new generation rather than
// by touching every cell, and allocates only its result (and the heap past 1024 open cells).
//
// TPathNode is the caller's cell type, asked through IPathNode<TUserContext> for each context.
// Not re-entrant: one search at a time per object.
template <class TPathNode, class TUserContext>
class SpatialAStar {
public:
    // The cost of a diagonal step (single precision, as the routes are measured).
    static constexpr float SQRT_2 = 1.4142135f;

    // The search's own record of one cell.
    class PathNode : public IndexedObject {
    public:
        TPathNode* UserContext = nullptr;
        float G = 0, H = 0, F = 0;
        float walkableFactor = 0;  // what the cell answered last
        int X = 0, Y = 0;
        // Membership of the current search's sets, by generation (see OpenCloseMap), and the
        // predecessor, valid while the node is in the touched set.
        uint32_t openStamp = 0, closedStamp = 0, touchedStamp = 0, askedStamp = 0;
        const PathNode* cameFrom = nullptr;

        float IsWalkable(TUserContext context) {
            walkableFactor = UserContext->IsWalkable(context);
            return walkableFactor;
        }
        // Asks the cell once per search (generation): its answer cannot change while one runs.
        float IsWalkable(TUserContext context, uint32_t search) {
            if (askedStamp != search) {
                askedStamp = search;
                IsWalkable(context);
            }
            return walkableFactor;
        }
        bool CanPassDiagonally(TUserContext context) const { return UserContext->CanPassDiagonally(context); }
        // The open set's order: lower F first.
        static int Compare(const PathNode& x, const PathNode& y) { return x.F < y.F ? -1 : (x.F > y.F ? 1 : 0); }
    };

    // A set of nodes of one search. Each node carries its stamp of the set, so membership is a
    // look at the node itself, and clearing starts a new generation instead of touching every cell.
    class OpenCloseMap {
    public:
        explicit OpenCloseMap(uint32_t PathNode::*stamp) : stamp_(stamp) {}
        void Add(PathNode& node) {
            node.*stamp_ = generation_;
            ++count_;
        }
        bool Contains(const PathNode& node) const { return node.*stamp_ == generation_; }
        void Remove(PathNode& node) {
            node.*stamp_ = 0;
            --count_;
        }
        // Needs every node when the generation wraps, when old stamps could match again.
        void Clear(std::vector<PathNode>& nodes) {
            count_ = 0;
            if (++generation_ == 0) {
                for (PathNode& node : nodes) node.*stamp_ = 0;
                generation_ = 1;
            }
        }
        bool IsEmpty() const { return count_ == 0; }
        int Count() const { return count_; }

    private:
        uint32_t PathNode::*stamp_;
        uint32_t generation_ = 1;
        int count_ = 0;
    };

    // The search over a grid given column by column (grid[x][y]). Every column must have the same
    // length and every cell must be present; otherwise there is no search and `error` says why.
    static std::unique_ptr<SpatialAStar> Create(const std::vector<std::vector<TPathNode*>>& grid, std::string* error = nullptr) {
        auto fail = [error](std::string why) {
            if (error) *error = std::move(why);
            return std::unique_ptr<SpatialAStar>();
        };
        if (grid.empty() || grid[0].empty()) return fail("the grid has no cells");
        const size_t height = grid[0].size();
        for (size_t x = 0; x < grid.size(); ++x) {
            if (grid[x].size() != height) return fail("column " + std::to_string(x) + " has another length than column 0");
            for (size_t y = 0; y < height; ++y)
                if (!grid[x][y]) return fail("cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is empty");
        }
        return std::unique_ptr<SpatialAStar>(new SpatialAStar(grid));
    }

    int Width() const { return width_; }
    int Height() const { return height_; }

    // The route from the start cell to the end cell, both included, into `path` (cleared first);
    // false, with `path` empty, when the end cannot be reached. Both cells must lie in the grid.
    // The start cell itself is never asked whether it is walkable.
    bool Search(int startX, int startY, int endX, int endY, TUserContext inUserContext, std::vector<TPathNode*>& path) {
        path.clear();
        PathNode& start = Node(startX, startY);
        PathNode& end = Node(endX, endY);
        if (&start == &end) {
            path.push_back(start.UserContext);
            return true;
        }
        if (++search_ == 0) {
            for (PathNode& node : searchSpace_) node.askedStamp = 0;
            search_ = 1;
        }
        closedSet_.Clear(searchSpace_);
        openSet_.Clear(searchSpace_);
        touched_.Clear(searchSpace_);
        orderedOpenSet_.Clear();

        start.G = 0;
        start.H = start.F = Heuristic(start, end);
        openSet_.Add(start);
        orderedOpenSet_.Push(&start);
        touched_.Add(start);
        start.cameFrom = nullptr;

        while (!openSet_.IsEmpty()) {
            PathNode* current = orderedOpenSet_.Pop();
            if (current == &end) {
                Reconstruct(end, path);
                return true;
            }
            openSet_.Remove(*current);
            closedSet_.Add(*current);

            // Orthogonal neighbours in the order Y-1, X-1, X+1, Y+1.
            PathNode* neighbours[4];
            int n = 0;
            if (current->Y > 0) neighbours[n++] = &Node(current->X, current->Y - 1);
            if (current->X > 0) neighbours[n++] = &Node(current->X - 1, current->Y);
            if (current->X + 1 < width_) neighbours[n++] = &Node(current->X + 1, current->Y);
            if (current->Y + 1 < height_) neighbours[n++] = &Node(current->X, current->Y + 1);
            for (int i = 0; i < n; ++i) {
                PathNode& next = *neighbours[i];
                // (A closed node is passed over before its cell is asked: the answer would not count.)
                if (closedSet_.Contains(next) || next.IsWalkable(inUserContext, search_) == 0) continue;
                const float tentative = current->G + NeighborDistance(*current, next) * next.walkableFactor;
                const bool isNew = !openSet_.Contains(next);
                if (!isNew && tentative >= next.G) continue;
                next.cameFrom = current;
                if (!touched_.Contains(next)) touched_.Add(next);
                next.G = tentative;
                next.H = Heuristic(next, end) * next.walkableFactor;
                next.F = next.G + next.H;
                if (isNew) {
                    openSet_.Add(next);
                    orderedOpenSet_.Push(&next);
                } else {
                    orderedOpenSet_.Update(&next);
                }
            }
        }
        return false;
    }

    // Manhattan distance, summed as integers.
    static float Heuristic(const PathNode& inStart, const PathNode& inEnd) {
        return static_cast<float>(std::abs(inStart.X - inEnd.X) + std::abs(inStart.Y - inEnd.Y));
    }
    // The cost of one step: 0 for none, 1 orthogonal, SQRT_2 diagonal. The search takes only
    // orthogonal steps.
    static float NeighborDistance(const PathNode& inStart, const PathNode& inEnd) {
        switch (std::abs(inStart.X - inEnd.X) + std::abs(inStart.Y - inEnd.Y)) {
            case 0: return 0;
            case 1: return 1;
            default: return SQRT_2;
        }
    }

    // The open set's heap (for tests of its growth).
    size_t HeapCapacity() const { return orderedOpenSet_.Capacity(); }

private:
    struct ByF {
        int operator()(const PathNode& x, const PathNode& y) const { return PathNode::Compare(x, y); }
    };

    explicit SpatialAStar(const std::vector<std::vector<TPathNode*>>& grid)
        : width_(static_cast<int>(grid.size())),
          height_(static_cast<int>(grid[0].size())),
          searchSpace_(static_cast<size_t>(width_) * static_cast<size_t>(height_)),
          closedSet_(&PathNode::closedStamp),
          openSet_(&PathNode::openStamp),
          touched_(&PathNode::touchedStamp),
          orderedOpenSet_(ByF{}) {
        for (int x = 0; x < width_; ++x)
            for (int y = 0; y < height_; ++y) {
                PathNode& node = Node(x, y);
                node.UserContext = grid[static_cast<size_t>(x)][static_cast<size_t>(y)];
                node.X = x;
                node.Y = y;
            }
    }

    PathNode& Node(int x, int y) { return searchSpace_[static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(width_)]; }

    // Start to end through the predecessors; the start is the node without one.
    void Reconstruct(const PathNode& end, std::vector<TPathNode*>& path) const {
        for (const PathNode* node = &end; node; node = node->cameFrom) path.push_back(node->UserContext);
        std::reverse(path.begin(), path.end());
    }

    int width_;
    int height_;
    std::vector<PathNode> searchSpace_;
    OpenCloseMap closedSet_;
    OpenCloseMap openSet_;
    OpenCloseMap touched_;  // nodes whose predecessor this search wrote (m_CameFrom lives on them)
    PriorityQueue<PathNode, ByF> orderedOpenSet_;
    uint32_t search_ = 0;  // the generation of the cells' answers
};

}  // namespace Pathfinding
