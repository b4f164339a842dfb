/*
 * Drains SDL's event queue and feeds mouse, touch, key and text events to the engine's Input. Pump
 * passes each event to Handle, which translates codes through the two helper functions and
 * positions through WindowToFrame. That mapping depends on the frame size, which SetFrameSize also
 * passes to Screen, so it has to be told whenever the frame changes size.
 */
#include "engine/render/gl/SdlInputPump.h"

#include <SDL.h>

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/render/gl/GlContext.h"

namespace engine {
namespace {

// Relies on KeyCode using ASCII values for the printable range. Keys without a counterpart give
// None, which Handle drops.
KeyCode ToKeyCode(SDL_Keycode key) {
    // Printable keys share their ASCII value; SDL gives letters lower-case.
    if (key >= 32 && key < 127) return static_cast<KeyCode>(key);
    switch (key) {
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        case SDLK_TAB: return KeyCode::Tab;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_KP_ENTER: return KeyCode::Return;
        case SDLK_ESCAPE: return KeyCode::Escape;
        case SDLK_AC_BACK: return KeyCode::Back;
        case SDLK_DELETE: return KeyCode::Delete;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_INSERT: return KeyCode::Insert;
        case SDLK_HOME: return KeyCode::Home;
        case SDLK_END: return KeyCode::End;
        case SDLK_PAGEUP: return KeyCode::PageUp;
        case SDLK_PAGEDOWN: return KeyCode::PageDown;
        case SDLK_LSHIFT: return KeyCode::LeftShift;
        case SDLK_RSHIFT: return KeyCode::RightShift;
        case SDLK_LCTRL: return KeyCode::LeftControl;
        case SDLK_RCTRL: return KeyCode::RightControl;
        case SDLK_LALT: return KeyCode::LeftAlt;
        case SDLK_RALT: return KeyCode::RightAlt;
        case SDLK_MENU: return KeyCode::Menu;
        default: break;
    }
    // Both enumerations must number F1 to F12 consecutively: F5 is F1 plus 4 in each.
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    return KeyCode::None;
}

// Buttons are numbered left 0, right 1, middle 2, which differs from SDL's order; others give -1
// and are ignored.
int ToButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        default: return -1;
    }
}

}  // namespace

SdlInputPump::SdlInputPump(GlContext& context, int frameWidth, int frameHeight) : context_(context) {
    // Gives the two size fields their first values, as they have no initialisers.
    SetFrameSize(frameWidth, frameHeight);
    // Touch screens send both finger and synthetic mouse events; keep only the fingers' own.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // SDL sends text input events only while text input is started.
    SDL_StartTextInput();
}

void SdlInputPump::SetFrameSize(int width, int height) {
    // WindowToFrame divides by these, so they must not reach zero.
    frameWidth_ = std::max(width, 1);
    frameHeight_ = std::max(height, 1);
    Screen::SetSize(frameWidth_, frameHeight_);
}

Vector2 SdlInputPump::WindowToFrame(float x, float y) const {
    int windowW = 0, windowH = 0, drawW = 0, drawH = 0;
    SDL_GetWindowSize(context_.window(), &windowW, &windowH);
    context_.DrawableSize(drawW, drawH);
    // Without a usable size, as may happen with a minimised window, just the vertical axis is
    // flipped.
    if (windowW <= 0 || windowH <= 0 || drawW <= 0 || drawH <= 0) return {x, frameHeight_ - y};
    // Window points to drawable pixels (high-density displays), then undo the letterbox.
    const float px = x * drawW / windowW, py = y * drawH / windowH;
    // Uses the same fit as the blit. For a 100x100 frame in a 200x100 window with 400x200 pixels,
    // the point (100, 25) becomes pixel (200, 50); scale is 2 and offsetX 100, giving (50, 75)
    // measured from the bottom left.
    const float scale = std::min(static_cast<float>(drawW) / frameWidth_, static_cast<float>(drawH) / frameHeight_);
    const float offsetX = (drawW - frameWidth_ * scale) / 2, offsetY = (drawH - frameHeight_ * scale) / 2;
    // Points over the bars give coordinates outside the frame; they are not clamped.
    return {(px - offsetX) / scale, frameHeight_ - (py - offsetY) / scale};
}

bool SdlInputPump::Pump() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Handle(event);
    // Once a quit event has cleared open_, later calls keep returning false.
    return open_;
}

void SdlInputPump::Handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            open_ = false;
            if (onQuit) onQuit();
            break;
        case SDL_MOUSEMOTION:
            // Mouse events made from touches are dropped here as well, so a finger is not counted
            // twice.
            if (e.motion.which != SDL_TOUCH_MOUSEID)
                Input::FeedMouseMove(WindowToFrame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            const int button = ToButton(e.button.button);
            if (button < 0) break;
            // The position goes first, so the press or release is registered where it happened
            // even if no motion event came before it.
            Input::FeedMouseMove(WindowToFrame(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
            Input::FeedMouseButton(button, e.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_MOUSEWHEEL:
            Input::FeedMouseWheel({e.wheel.preciseX, e.wheel.preciseY});
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int windowW = 0, windowH = 0;
            SDL_GetWindowSize(context_.window(), &windowW, &windowH);
            // SDL gives finger positions as fractions of the window, so they are scaled to window
            // points before mapping.
            const Vector2 p = WindowToFrame(e.tfinger.x * windowW, e.tfinger.y * windowH);
            const TouchPhase phase = e.type == SDL_FINGERDOWN   ? TouchPhase::Began
                                     : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
            Input::SetTouchSupported(true);
            // Finger ids are 64-bit; the mask keeps the low 31 bits so that the id is a
            // non-negative int.
            Input::FeedTouch(static_cast<int>(e.tfinger.fingerId & 0x7fffffff), phase, p);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is skipped, so holding a key gives one press; repeated characters still
            // arrive as text input.
            if (!e.key.repeat) {
                const KeyCode key = ToKeyCode(e.key.keysym.sym);
                if (key != KeyCode::None) Input::FeedKey(key, e.type == SDL_KEYDOWN);
            }
            break;
        case SDL_TEXTINPUT:
            Input::FeedText(e.text.text);
            break;
        default:
            break;
    }
}

}  // namespace engine
