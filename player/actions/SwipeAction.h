#pragma once

#include "engine/math/Vector3.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// A quick stroke across the screen: polls the primary pointer every frame and leaves through
// "Up", "Down", "Left" or "Right". A recognised swipe stops it listening; a book starts it again
// to listen for the next one. Page buttons report swipes through Swipe, and the pages panel drops a
// press in progress through StopSwipe when page dragging begins.
class SwipeAction : public BaseAction {
public:
    enum class Direction : int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };
    static const char* DirectionName(Direction direction);
    // A stroke must be quicker than this, in seconds of real time.
    static constexpr float kMaxSwipeTime = 1.0f;

    bool IsActive() const { return isActive_; }
    engine::Vector3 initialPosition;
    engine::Vector3 position;
    engine::Vector3 speed;
    float pressTime = 0.0f;
    bool pressed = false;

    void Start() override;
    void StopPlaying() override { isActive_ = false; }
    void ResetAction() override;
    void Update() override;

    void Swipe(Direction direction);
    void StopSwipe() { pressed = false; }

private:
    // Whether this scene is the current page while a popup covers it.
    bool CoveredByPopup() const;

    bool isActive_ = false;
};

}  // namespace ViziVuzuza::Actions
