#pragma once

namespace Pathfinding {

// An item of a PriorityQueue: it knows where it sits in the queue's array, so the queue can move
// it when its key changes without searching for it.
class IndexedObject {
public:
    int index = -1;  // position in the queue's array; -1 when not queued
};

}  // namespace Pathfinding
