#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

// Touches, mouse, keys and the accelerometer as seen in the current frame.
// Events are fed between frames (the window layer from its event pump, tests and scripts by
// injection) and take effect together at the start of the next frame, so every behaviour in a frame
// sees the same state. A press and release within one frame are spread over two frames, so the press
// is never lost. Main thread only. Cleared by Engine::Reset.
class Input {
public:
    // ---- reading ----
    static int touchCount();
    static const Touch& GetTouch(int index);  // index 0..touchCount()-1
    static const std::vector<Touch>& touches();
    static bool multiTouchEnabled();
    // Off: only the first finger down is reported until it lifts.
    static void SetMultiTouchEnabled(bool enabled);
    static bool touchSupported();

    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool mousePresent();
    static bool GetMouseButton(int button);  // 0 left, 1 right, 2 middle
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKey();
    static bool anyKeyDown();
    // Text typed this frame (UTF-8).
    static const std::string& inputString();
    static Vector3 acceleration();
    // Every accelerometer reading that arrived for this frame, oldest first (none when nothing
    // fed one); acceleration() is the last of them, or the one before.
    static const std::vector<Vector3>& accelerationEvents();

    // ---- feeding (window layer) ----
    static void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void FeedMouseMove(Vector2 position);
    static void FeedMouseButton(int button, bool down);
    static void FeedMouseWheel(Vector2 delta);
    static void FeedKey(KeyCode key, bool down);
    static void FeedText(std::string_view utf8);
    static void FeedAcceleration(Vector3 acceleration);
    static void SetTouchSupported(bool supported);

    // ---- injection (tests, scripts): the same queue ----
    static void InjectTouch(int fingerId, TouchPhase phase, Vector2 position) { FeedTouch(fingerId, phase, position); }
    static void InjectKey(KeyCode key, bool down) { FeedKey(key, down); }
    static void InjectMouseButton(int button, bool down, Vector2 position) {
        FeedMouseMove(position);
        FeedMouseButton(button, down);
    }

    // Applies what was fed; the engine calls it at the start of each frame.
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
