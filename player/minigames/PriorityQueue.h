#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "player/minigames/IndexedObject.h"

namespace Pathfinding {

// A binary min-heap of items that carry their own position (IndexedObject), so that an item whose
// key dropped can be moved up in place (Update) instead of being pushed a second time. Items are
// held by pointer; the queue owns none of them. The array starts with room for 1024 items, grows
// by 1024 when a push finds it full and never shrinks.
//
// Ties: a pushed item stops below an equal parent, a popped hole takes the left child before an
// equal right one.
template <class T, class Comparer = std::function<int(const T&, const T&)>>
class PriorityQueue {
public:
    static constexpr int Chunk = 1024;

    // `comparer(a, b)` is negative when a comes first, positive when b does, 0 for equals.
    explicit PriorityQueue(Comparer comparer, int capacity = Chunk) : comparer_(std::move(comparer)) {
        list_.resize(static_cast<size_t>(capacity > 0 && capacity < Chunk ? capacity : Chunk));
    }

    int Count() const { return count_; }
    size_t Capacity() const { return list_.size(); }
    T* Peek() const { return count_ > 0 ? list_[0] : nullptr; }
    // Empties the queue; the array stays.
    void Clear() {
        for (int i = 0; i < count_; ++i) list_[static_cast<size_t>(i)]->index = -1;
        count_ = 0;
    }

    // Adds the item; returns its final position.
    int Push(T* item) {
        if (static_cast<size_t>(count_) == list_.size()) list_.resize(list_.size() + Chunk);
        Place(item, count_);
        ++count_;
        return SiftUp(item->index);
    }

    // Takes the first item; the queue must not be empty.
    T* Pop() {
        T* first = list_[0];
        --count_;
        if (count_ > 0) {
            Place(list_[static_cast<size_t>(count_)], 0);
            SiftDown(0);
        }
        list_[static_cast<size_t>(count_)] = nullptr;
        first->index = -1;
        return first;
    }

    // The item's key changed: it moves up past every parent it now comes before, else down past
    // every child that now comes before it, so the heap order holds again.
    void Update(T* item) {
        const int p = SiftUp(item->index);
        if (p == item->index) SiftDown(p);
    }

    // Whether every parent comes before or equals its children (for tests).
    bool IsHeap() const {
        for (int i = 1; i < count_; ++i)
            if (Compare(i, (i - 1) / 2) < 0) return false;
        return true;
    }

private:
    int Compare(int i, int j) const { return comparer_(*list_[static_cast<size_t>(i)], *list_[static_cast<size_t>(j)]); }
    void Place(T* item, int p) {
        list_[static_cast<size_t>(p)] = item;
        item->index = p;
    }
    // Both sifts carry the moving item through a hole and place it once, which ends where
    // the pairwise swaps would.
    int SiftUp(int p) {
        T* item = list_[static_cast<size_t>(p)];
        while (p > 0) {
            const int parent = (p - 1) / 2;
            T* above = list_[static_cast<size_t>(parent)];
            if (comparer_(*item, *above) >= 0) break;
            Place(above, p);
            p = parent;
        }
        Place(item, p);
        return p;
    }
    void SiftDown(int a) {
        T* item = list_[static_cast<size_t>(a)];
        for (;;) {
            const int left = 2 * a + 1, right = left + 1;
            T* best = item;
            int c = a;
            if (left < count_ && comparer_(*best, *list_[static_cast<size_t>(left)]) > 0) {
                c = left;
                best = list_[static_cast<size_t>(left)];
            }
            if (right < count_ && comparer_(*best, *list_[static_cast<size_t>(right)]) > 0) {
                c = right;
                best = list_[static_cast<size_t>(right)];
            }
            if (c == a) break;
            Place(best, a);
            a = c;
        }
        Place(item, a);
    }

    std::vector<T*> list_;
    int count_ = 0;
    Comparer comparer_;
};

}  // namespace Pathfinding
