#pragma once

#include <vector>

namespace FlipBook {

// Where each page of the book lies in the book's thickness (0 all pages on the right, 1 all on the
// left). Pages before the first 3D page spread over [0, 0.5), the 3D pages lie at the middle of
// the book and the pages after them spread over (0.5, 1], the last page at exactly 1.
class PageTable {
public:
    // is3D[i] tells whether page i is a 3D scene. An empty book gives an empty table.
    static std::vector<float> Build(const std::vector<bool>& is3D);

    // The position of page index (a negative index, "no page yet", reads page 0); 0 for an empty
    // table.
    static float At(const std::vector<float>& table, int index);
};

}  // namespace FlipBook
