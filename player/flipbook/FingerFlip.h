#pragma once

#include "engine/math/Vector2.h"
#include "player/flipbook/Cover.h"

namespace FlipBook {

// The rules by which a finger turns a page or the cover of the 3D book: when a drag starts a turn,
// how far the page or the cover follows the finger, which way it settles once released, and how a
// press on the page spread maps to the buttons printed on it. The book drives its state with
// these; they hold no state of their own.
class FingerFlip {
public:
    static constexpr float MIN_SPINE_DISTANCE = 12.0f;  // world units from the spine
    static constexpr float MIN_DRAG_PIXELS = 14.0f;
    static constexpr float FAST_FLIP_SPEED = 0.05f;
    static constexpr float SETTLE_THRESHOLD = 0.6f;
    static constexpr float SOUND_BELOW = 0.8f;
    static constexpr float SETTLE_RATE = 1.5f;  // page progress per second
    static constexpr float MUTED_DECIBELS = -40.0f;

    // A drag on the cover object starts a turn only far enough from the spine and once the pointer
    // moved sideways more than a few pixels from its press.
    static bool StartsTurn(float worldX, float pointerX, float pressX);
    static Cover::FlipSide SideOf(float worldX) {
        return worldX >= 0.0f ? Cover::FlipSide::right2left : Cover::FlipSide::left2right;
    }

    // The page progress while the finger holds it: dragging from the start point to its mirror
    // image across the spine goes from 0 to 1, faster at first; never exactly 0 or 1 while held.
    static float PageProgress(float startX, float x, Cover::FlipSide side);
    // The smoothed finger speed towards the turn's direction.
    static float FlipSpeed(float previousSpeed, float previousX, float x, Cover::FlipSide side);
    // Released: a quick flick completes, else the page goes the way of the nearer end, counted
    // from SETTLE_THRESHOLD. Returns the page progress after dt seconds.
    static float SettlePage(float pagesProgress, float flipSpeed, float dt);
    // Whether the release plays the page sound (a slow or late release is silent).
    static bool ReleaseSounds(float pagesProgress, float flipSpeed);

    // The cover while the finger holds it (on the first page it runs 0 open to 1 closed, on
    // any other page 0 open to -1 closed on the back).
    static float CoverProgress(float startX, float x, Cover::FlipSide side, bool firstPage);
    // Released: the cover goes on closing once past SETTLE_THRESHOLD of the way, else opens again.
    static float SettleCover(float progress, float dt, bool firstPage);

    // The page's sound fades out as the page turns: the scene volume in decibels.
    static float SceneVolume(float progress);

    // A hit on a visible page's collider, as a point of the two-page spread: u from 0 at the left
    // page's outer edge to 1 at the right page's, v from 0 at the top edge to 1 at the bottom.
    static engine::Vector2 SpreadPoint(float hitX, float hitZ, float centreX, float centreZ, float sizeX, float sizeZ,
                                       bool rightPage);
    // Whether a button laid out in a 1024 x 768 spread (position x, y downwards; size w, h)
    // covers the spread point.
    static bool Covers(const engine::Vector2& spread, float x, float y, float w, float h);
    // A press and release that count as a tap on the page: moved less than a quarter of the
    // screen width and shorter than half a second.
    static bool IsTap(float movedPixels, int screenWidth, float seconds);
};

}  // namespace FlipBook
