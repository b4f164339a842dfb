#pragma once

namespace Pathfinding {

// A cell of a grid searched by SpatialAStar. The context is whatever the caller searches for
// (the maze passes the moving entity), so one grid serves entities that walk different cells.
template <class TUserContext>
class IPathNode {
public:
    virtual ~IPathNode() = default;
    // 0: blocked for this context; otherwise the walk factor, which scales the cost of stepping
    // onto the cell and its estimate to the end.
    virtual float IsWalkable(TUserContext inContext) const = 0;
    // Whether a diagonal step may cut past this cell.
    virtual bool CanPassDiagonally(TUserContext inContext) const = 0;
};

}  // namespace Pathfinding
