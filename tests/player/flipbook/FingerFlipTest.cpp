/*
 * Pins down the arithmetic that turns finger positions into page and cover movement. The functions
 * are static and take all they need as arguments, so each test is a table of inputs and results
 * with no book or touch input behind it. Together they cover a gesture from start to end: whether
 * a drag begins a turn, how far the page follows, and where it goes once released. Many rows sit
 * right beside a threshold, so a changed constant or comparison shows up here.
 */
#include <gtest/gtest.h>

#include "player/flipbook/FingerFlip.h"

namespace {

using FlipBook::Cover;
using FlipBook::FingerFlip;
constexpr auto kForward = Cover::FlipSide::right2left;
constexpr auto kBackward = Cover::FlipSide::left2right;

TEST(FlipBookFingerFlip, ADragStartsATurnOnlyAwayFromTheSpineAndPastAFewPixels) {
    // The press must lie more than 12 units from the spine, as 12.0 itself is refused, and the
    // pointer must have moved 15 pixels: 115 from 100 starts a turn, 114 does not. The direction
    // of the drag does not matter.
    const struct {
        float worldX, pointerX, pressX;
        bool starts;
    } cases[] = {
        {12.5f, 115.0f, 100.0f, true},  {-12.5f, 85.0f, 100.0f, true}, {12.0f, 130.0f, 100.0f, false},
        {-11.9f, 60.0f, 100.0f, false}, {20.0f, 114.0f, 100.0f, false}, {20.0f, 86.0f, 100.0f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FingerFlip::StartsTurn(c.worldX, c.pointerX, c.pressX), c.starts)
            << c.worldX << " " << c.pointerX << " " << c.pressX;
    EXPECT_EQ(FingerFlip::SideOf(13.0f), kForward);
    EXPECT_EQ(FingerFlip::SideOf(-13.0f), kBackward);
}

TEST(FlipBookFingerFlip, ThePageFollowsTheFingerAcrossTheSpread) {
    // With t as the share of the way from the start to its mirror image, the values fit t * ((1 -
    // t)^2 + 1). From 20 to 10, t is 0.25, giving 0.25 * 1.5625 = 0.390625, so the page runs ahead
    // of the finger. The ends are held at 0.0001 and 0.9999.
    const struct {
        float startX, x;
        Cover::FlipSide side;
        float progress;
    } cases[] = {
        {20.0f, 20.0f, kForward, 0.0001f},    // not moved yet: never exactly at rest
        {20.0f, 0.0f, kForward, 0.625f},      // at the spine, more than half way
        {20.0f, -20.0f, kForward, 0.9999f},   // mirror image: never exactly done while held
        {20.0f, 30.0f, kForward, 0.0001f},    // dragged outwards
        {-20.0f, 0.0f, kBackward, 0.625f},
        {-20.0f, 20.0f, kBackward, 0.9999f},
        {20.0f, 10.0f, kForward, (0.5f * 0.75f * 0.75f + 0.5f) * 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(FingerFlip::PageProgress(c.startX, c.x, c.side), c.progress, 1e-6f) << c.startX << " " << c.x;
}

TEST(FlipBookFingerFlip, AReleasedPageSettlesByItsSpeedOrTheNearerEnd) {
    // One settling step moves the page by 1.5 * dt, here 0.15, so 0.59 becomes 0.44 and 0.6
    // becomes 0.75. A page completes from 0.6 on, or from anywhere earlier if its speed is at
    // least 0.05. Results stop at 0 and 1.
    const float dt = 0.1f;
    const struct {
        const char* name;
        float progress, speed, after;
        bool sound;
    } cases[] = {
        {"slow at 0.59 falls back", 0.59f, 0.0f, 0.44f, false},
        {"slow at 0.6 completes", 0.6f, 0.0f, 0.75f, false},
        {"slow and backwards-moving at 0.59 falls back", 0.59f, -1.0f, 0.44f, false},
        {"a flick completes from early on, with sound", 0.1f, 0.05f, 0.25f, true},
        {"a flick just too slow falls back", 0.1f, 0.0499f, 0.0f, false},
        {"a late flick is silent", 0.8f, 0.5f, 0.95f, false},
        {"settling stops at the end", 0.95f, 0.0f, 1.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(FingerFlip::SettlePage(c.progress, c.speed, dt), c.after, 1e-5f);
        EXPECT_EQ(FingerFlip::ReleaseSounds(c.progress, c.speed), c.sound);
    }
}

TEST(FlipBookFingerFlip, FingerSpeedCountsTowardsTheTurnsDirection) {
    // The new speed is a tenth of the old plus nine tenths of the latest movement, positive along
    // the turn. No time is passed in, so it is distance per call and not per second.
    EXPECT_NEAR(FingerFlip::FlipSpeed(0.0f, 20.0f, 19.0f, kForward), 0.9f, 1e-6f);
    EXPECT_NEAR(FingerFlip::FlipSpeed(0.0f, -20.0f, -19.0f, kBackward), 0.9f, 1e-6f);
    // Moving 1 unit against the turn from a speed of 1 gives 0.1 - 0.9 = -0.8: one step back is
    // enough to reverse the sign.
    EXPECT_NEAR(FingerFlip::FlipSpeed(1.0f, 20.0f, 21.0f, kForward), 0.1f - 0.9f, 1e-6f);
}

TEST(FlipBookFingerFlip, TheCoverFollowsTheFingerAndSettlesOpenOrClosed) {
    // First page, closing backwards from an open book: 0 to 1 over 1/0.6 of the start's distance.
    EXPECT_NEAR(FingerFlip::CoverProgress(-20.0f, 0.0f, kBackward, true), 0.6f, 1e-6f);
    // First page, opening a closed front cover.
    EXPECT_NEAR(FingerFlip::CoverProgress(20.0f, 0.0f, kForward, true), 0.4f, 1e-6f);
    // Last page: the back cover closes towards -1.
    EXPECT_NEAR(FingerFlip::CoverProgress(20.0f, 0.0f, kForward, false), -0.6f, 1e-6f);
    // Settling moves the cover by 0.1 in 0.1 seconds, towards closed from 0.6 on and otherwise
    // towards open at 0. The last page mirrors this with negative values, and neither passes its
    // end.
    const struct {
        float progress;
        bool firstPage;
        float after;
    } settle[] = {
        {0.59f, true, 0.49f}, {0.6f, true, 0.7f},   {0.95f, true, 1.0f},   {0.05f, true, 0.0f},
        {-0.59f, false, -0.49f}, {-0.6f, false, -0.7f}, {-0.95f, false, -1.0f},
    };
    for (const auto& s : settle)
        EXPECT_NEAR(FingerFlip::SettleCover(s.progress, 0.1f, s.firstPage), s.after, 1e-5f) << s.progress;
}

TEST(FlipBookFingerFlip, ThePagesSoundFadesAsThePageTurnsAndStaysUpForTheBackCover) {
    // Falls in a straight line by 40 decibels between 0 and 1. Values outside are held at the
    // nearer end, which is why a closing back cover, with its negative progress, stays at full
    // volume.
    const struct {
        float progress, decibels;
    } cases[] = {{0.0f, 0.0f}, {0.5f, -20.0f}, {1.0f, -40.0f}, {-0.7f, 0.0f}, {3.0f, -40.0f}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(FingerFlip::SceneVolume(c.progress), c.decibels) << c.progress;
}

TEST(FlipBookFingerFlip, APressOnTheSpreadReachesTheButtonPrintedThere) {
    // Each page collider 6 wide and 4.5 deep, centred at x -3 (left) and +3 (right), z 0.
    const struct {
        const char* name;
        float hitX, hitZ, centreX;
        bool right;
        float u, v;
    } points[] = {
        {"left page's outer top corner", -6.0f, 2.25f, -3.0f, false, 0.0f, 0.0f},
        {"left page's middle", -3.0f, 0.0f, -3.0f, false, 0.25f, 0.5f},
        {"right page's middle", 3.0f, 0.0f, 3.0f, true, 0.75f, 0.5f},
        {"right page's outer bottom corner", 6.0f, -2.25f, 3.0f, true, 1.0f, 1.0f},
    };
    for (const auto& p : points) {
        SCOPED_TRACE(p.name);
        // Each page fills half of the spread's width, and v grows downwards from the top edge at z
        // = 2.25. The right page's middle is half of 0.5 plus the 0.5 offset: 0.75.
        auto s = FingerFlip::SpreadPoint(p.hitX, p.hitZ, p.centreX, 0.0f, 6.0f, 4.5f, p.right);
        EXPECT_NEAR(s.x, p.u, 1e-6f);
        EXPECT_NEAR(s.y, p.v, 1e-6f);
    }
    // A button at (512, 384) of size 100 x 50 in the spread's units.
    EXPECT_TRUE(FingerFlip::Covers({0.5f, 0.5f}, 512.0f, 384.0f, 100.0f, 50.0f));
    // In a spread 1024 units wide this x is 612 = 512 + 100, and it counts as outside, while x 512
    // in the check above counts as inside.
    EXPECT_FALSE(FingerFlip::Covers({612.0f / 1024.0f, 0.51f}, 512.0f, 384.0f, 100.0f, 50.0f));
    EXPECT_FALSE(FingerFlip::Covers({0.55f, 0.49f}, 512.0f, 384.0f, 100.0f, 50.0f));
    // A tap moves less than a quarter of the screen width, 1280 / 4 = 320, and lasts less than 0.5
    // seconds. Both limits are themselves excluded.
    EXPECT_TRUE(FingerFlip::IsTap(319.0f, 1280, 0.49f));
    EXPECT_FALSE(FingerFlip::IsTap(320.0f, 1280, 0.1f));
    EXPECT_FALSE(FingerFlip::IsTap(10.0f, 1280, 0.5f));
    // 1001 / 4 is 250 in whole numbers, so a movement of 250 is already too far. Dividing as
    // floats would give 250.25 and accept it.
    EXPECT_FALSE(FingerFlip::IsTap(250.0f, 1001, 0.1f)) << "a quarter of the width in whole pixels";
}

}  // namespace
