/*
 * Holds whole-number padding for four sides, zero until set, with a sum for each axis and a
 * field-by-field equality test.
 */
#pragma once

namespace engine {

// Padding of a layout group.
struct RectOffset {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;

    int horizontal() const { return left + right; }
    int vertical() const { return top + bottom; }
    bool operator==(const RectOffset& o) const {
        return left == o.left && right == o.right && top == o.top && bottom == o.bottom;
    }
};

}  // namespace engine
