/*
 * Spreads the pages of a book over its thickness as a table of numbers from 0 to 1 and reads
 * single pages back from it.
 */
#include "player/flipbook/PageTable.h"

#include <algorithm>

namespace FlipBook {

std::vector<float> PageTable::Build(const std::vector<bool>& is3D) {
    const int n = static_cast<int>(is3D.size());
    std::vector<float> table(static_cast<size_t>(n), 0.0f);
    if (n == 0) return table;
    // [first, end) runs from the earliest to the latest 3D page, flat pages in between included.
    // Five pages with only page 2 in 3D give 0, 0.25, 0.5, 0.75, 1.
    int first = n - 1, end = 0;
    for (int i = 0; i < n; ++i) {
        if (!is3D[static_cast<size_t>(i)]) continue;
        first = std::min(first, i);
        end = std::max(end, i + 1);
    }
    for (int i = 0; i < first; ++i) table[static_cast<size_t>(i)] = static_cast<float>(i) * 0.5f / static_cast<float>(first);
    for (int i = first; i < end; ++i) table[static_cast<size_t>(i)] = 0.5f;
    // Without a 3D page this runs from the start and places every page in the second half.
    for (int i = end, k = 1; i < n; ++i, ++k)
        table[static_cast<size_t>(i)] = static_cast<float>(k) * 0.5f / static_cast<float>(n - end) + 0.5f;
    return table;
}

float PageTable::At(const std::vector<float>& table, int index) {
    if (table.empty()) return 0.0f;
    // An index past the end reads the last page.
    size_t i = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(table.size()) - 1));
    return table[i];
}

}  // namespace FlipBook
