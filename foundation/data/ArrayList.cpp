/*
 * Inserts and removes by position without leaving the vector's bounds: an insert past the end
 * appends, a removal there is ignored.
 */
#include "foundation/data/ArrayList.h"

void ArrayList::Insert(size_t index, Value value) {
    if (index > items_.size()) {
        index = items_.size();
    }
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
}

void ArrayList::RemoveAt(size_t index) {
    if (index < items_.size()) {
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
    }
}
