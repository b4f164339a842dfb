/*
 * Update reads one pointer per frame and keeps the press position, its time and a smoothed
 * movement. On release it tests distance, duration and movement, and hands the direction of the
 * larger axis to Swipe. Swipe ignores a direction without relations; otherwise it stops listening
 * and fires them. Start turns listening on and turns off another swipe action of the current page.
 */
#include "player/actions/SwipeAction.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/EventSystem.h"
#include "player/BookContext.h"
#include "player/Scene.h"

namespace ViziVuzuza::Actions {

namespace {

// The primary pointer: the first finger, else the left mouse button.
struct PrimaryPointer {
    bool down = false;  // went down this frame
    bool held = false;
    bool up = false;  // came up this frame
    engine::Vector3 position;
};

PrimaryPointer ReadPrimaryPointer() {
    PrimaryPointer p;
    // While there is a touch the mouse is not read at all, so the two cannot mix within a frame.
    if (engine::Input::touchCount() > 0) {
        const engine::Touch& touch = engine::Input::GetTouch(0);
        p.position = engine::Vector3(touch.position.x, touch.position.y, 0.0f);
        p.down = touch.phase == engine::TouchPhase::Began;
        p.up = touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled;
        // Also true in the frame the finger goes down, which is why Update tests down before held.
        p.held = !p.up;
        return p;
    }
    p.position = engine::Input::mousePosition();
    p.down = engine::Input::GetMouseButtonDown(0);
    p.held = engine::Input::GetMouseButton(0);
    p.up = engine::Input::GetMouseButtonUp(0);
    return p;
}

}  // namespace

const char* SwipeAction::DirectionName(Direction direction) {
    switch (direction) {
        case Direction::Up: return "Up";
        case Direction::Down: return "Down";
        case Direction::Left: return "Left";
        case Direction::Right: return "Right";
    }
    return "";
}

void SwipeAction::Start() {
    // Normally only one swipe listens per page: starting one stops the first other one.
    if (Scene* page = controller() ? controller()->GetCurrentPage() : nullptr) {
        for (BaseAction* action : page->allSceneActions) {
            if (action == this || !action || action->destroyed()) continue;
            if (auto* other = dynamic_cast<SwipeAction*>(action)) {
                other->StopPlaying();
                break;
            }
        }
    }
    isActive_ = true;
    // A pointer that is already down when listening starts gives no swipe; a new press is needed.
    pressed = false;
}

void SwipeAction::ResetAction() {
    isActive_ = false;
    BaseAction::ResetAction();
}

bool SwipeAction::CoveredByPopup() const {
    // A swipe action in the popup's own scene is not held back, since that scene is not the
    // current page.
    const BookContext::Controller* shown = controller();
    return shown && scene && scene == shown->GetCurrentPage() && shown->GetCurrentPopup();
}

void SwipeAction::Update() {
    engine::EventSystem* system = engine::EventSystem::current();
    // A pause leaves the press as it is, while the test below drops it. The press time is real
    // time, so a pause counts towards the limit.
    if ((scene && scene->paused) || !system) return;
    if (!isActive_ || !system->isActiveAndEnabled() || CoveredByPopup()) {
        pressed = false;
        return;
    }
    const PrimaryPointer pointer = ReadPrimaryPointer();
    if (pointer.down) {
        initialPosition = position = pointer.position;
        pressTime = engine::Time::realtimeSinceStartup();
        pressed = true;
    } else if (pointer.held) {
        const engine::Vector3 d = pointer.position - position;
        // The share of the old speed that is kept is tiny. With a frame of 0.02 s it is 0.003, so
        // a step of 10 after a speed of 0 gives 10 + (0 - 10) * 0.003 = 9.97.
        const float keep = std::clamp(engine::Time::deltaTime() * 0.15f, 0.0f, 1.0f);
        speed = d + (speed - d) * keep;
        position = pointer.position;
    } else if (pressed && pointer.up) {
        const float dx = pointer.position.x - initialPosition.x;
        const float dy = pointer.position.y - initialPosition.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // On a screen 1080 wide a stroke must be longer than 180. Vertical strokes are measured
        // against the width as well.
        const float minimum = static_cast<float>(engine::Screen::width() / 6);
        const bool quick = engine::Time::realtimeSinceStartup() - pressTime < kMaxSwipeTime;
        if (distance > minimum && quick && (speed.x != 0.0f || speed.y != 0.0f)) {
            pressed = false;
            // The larger axis wins and a tie counts as vertical. With dx = -300 and dy = 120 the
            // result is Left; with dx = 50 and dy = 200 it is Up.
            if (std::fabs(dx) > std::fabs(dy))
                Swipe(dx < 0 ? Direction::Left : Direction::Right);
            else
                Swipe(dy < 0 ? Direction::Down : Direction::Up);
        }
    }
}

void SwipeAction::Swipe(Direction direction) {
    const char* name = DirectionName(direction);
    // A direction nobody handles is ignored here, before the stop, so listening goes on.
    if (!HasRelation(name) || (scene && scene->paused)) return;
    // Stopped before the relations fire, so one that starts this action again leaves it listening.
    StopPlaying();
    InvokeRelations(name);
}

}  // namespace ViziVuzuza::Actions
