#pragma once

namespace engine {

// The way a slider's fill or a scrollbar's handle grows as its value goes from 0 to 1.
enum class SlideDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

// 0 for the horizontal directions, 1 for the vertical ones.
inline int SlideAxis(SlideDirection d) {
    return d == SlideDirection::LeftToRight || d == SlideDirection::RightToLeft ? 0 : 1;
}

// True where the value grows against the axis (right to left, top to bottom).
inline bool SlideReversed(SlideDirection d) {
    return d == SlideDirection::RightToLeft || d == SlideDirection::TopToBottom;
}

}  // namespace engine
