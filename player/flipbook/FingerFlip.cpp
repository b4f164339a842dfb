/*
 * Turns pointer positions into page and cover progress with pure arithmetic. While held, progress
 * is recomputed from the drag's start point; once released, the settle functions step the previous
 * progress by dt, so they must be called repeatedly until it reaches an end.
 */
#include "player/flipbook/FingerFlip.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace FlipBook {

using engine::Mathf;

bool FingerFlip::StartsTurn(float worldX, float pointerX, float pressX) {
    return std::fabs(worldX) > MIN_SPINE_DISTANCE && std::fabs(pointerX - pressX) > MIN_DRAG_PIXELS;
}

// startX must be non-zero. From startX 20, x = 0 gives d = 1, ease 0.5 and progress 0.625; x = -20
// gives 1, clamped to 0.9999.
float FingerFlip::PageProgress(float startX, float x, Cover::FlipSide side) {
    float d = (startX - x) / std::fabs(startX);
    float t = side == Cover::FlipSide::right2left ? 1.0f : -1.0f;
    float ease = 1.0f - std::fabs(d) / 2.0f;
    return Mathf::Clamp(Mathf::Clamp01((0.5f * ease * ease + 0.5f) * d * t), 0.0001f, 0.9999f);
}

// Measures displacement per call, not per second, so the call rate affects comparisons with
// FAST_FLIP_SPEED.
float FingerFlip::FlipSpeed(float previousSpeed, float previousX, float x, Cover::FlipSide side) {
    float s = side == Cover::FlipSide::left2right ? 1.0f : -1.0f;
    return previousSpeed * 0.1f + s * (x - previousX) * 0.9f;
}

// Speed is tested first, so a flick completes even at progress 0.1; a fast backward drag still
// follows the threshold.
float FingerFlip::SettlePage(float pagesProgress, float flipSpeed, float dt) {
    float direction = flipSpeed >= FAST_FLIP_SPEED ? 1.0f : (pagesProgress - SETTLE_THRESHOLD >= 0.0f ? 1.0f : -1.0f);
    return Mathf::Clamp01(pagesProgress + direction * dt * SETTLE_RATE);
}

bool FingerFlip::ReleaseSounds(float pagesProgress, float flipSpeed) {
    return pagesProgress < SOUND_BELOW && flipSpeed >= FAST_FLIP_SPEED;
}

float FingerFlip::CoverProgress(float startX, float x, Cover::FlipSide side, bool firstPage) {
    float b = side == Cover::FlipSide::left2right ? 0.0f : 1.0f;
    float c = Mathf::Clamp01(b + (startX - x) * -0.6f / std::fabs(startX));
    return firstPage ? c : c - 1.0f;
}

float FingerFlip::SettleCover(float progress, float dt, bool firstPage) {
    auto sign = [](float v) { return v >= 0.0f ? 1.0f : -1.0f; };
    if (firstPage) return Mathf::Clamp01(progress + dt * sign(progress - SETTLE_THRESHOLD));
    // Negating on the way in and out lets the 0 to -1 range share the same rule.
    return -Mathf::Clamp01(-progress + dt * sign(-progress - SETTLE_THRESHOLD));
}

float FingerFlip::SceneVolume(float progress) { return Mathf::Clamp01(progress) * MUTED_DECIBELS; }

engine::Vector2 FingerFlip::SpreadPoint(float hitX, float hitZ, float centreX, float centreZ, float sizeX, float sizeZ,
                                        bool rightPage) {
    float u = ((hitX - centreX) / sizeX + 0.5f) * 0.5f + (rightPage ? 0.5f : 0.0f);
    float v = (centreZ - hitZ) / sizeZ + 0.5f;
    return {u, v};
}

// Half-open ranges keep adjoining buttons from both matching a shared edge.
bool FingerFlip::Covers(const engine::Vector2& spread, float x, float y, float w, float h) {
    return x / 1024.0f <= spread.x && spread.x < (x + w) / 1024.0f && y / 768.0f <= spread.y &&
           spread.y < (y + h) / 768.0f;
}

bool FingerFlip::IsTap(float movedPixels, int screenWidth, float seconds) {
    return movedPixels < static_cast<float>(screenWidth / 4) && seconds < 0.5f;
}

}  // namespace FlipBook
