#pragma once

#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace FlipBook {

enum class CameraView : int32_t { None = 0, Initial = 1, Top = 2, Front = 3 };

// The camera rig's state and its per-frame maths: the orbit between the reading view from above
// and the front view of 3D pages, the accelerometer tilt and the drag turn with their clamps and
// damping. The transforms it drives belong to the book's engine object; this class computes what
// they take.
class CameraControl {
public:
    struct View {
        engine::Vector3 position;
        engine::Vector3 lookAt;
        float accAngle;
        float accelerationValue;
    };
    // The place of a view; None and Initial have none (the call returns false).
    static bool ViewOf(CameraView view, View* out);

    static constexpr engine::Vector3 ORBIT_CENTRE{0.0f, 3.75f, -1.7f};
    static constexpr float MOVE_SECONDS = 1.0f;

    // A point of the orbit move at eased progress f: distance from the orbit centre and the angle
    // in the y-z plane go linearly from the start's to the target's; x stays 0.
    static engine::Vector3 OrbitPosition(const engine::Vector3& from, const engine::Vector3& to, float f);
    // The rotation that makes a camera at eye look at target, up being +y.
    static engine::Quaternion LookAt(const engine::Vector3& eye, const engine::Vector3& target);

    // The pointer as the rig sees it in one frame.
    struct Pointer {
        bool pressed = false;   // went down this frame
        bool held = false;      // is down
        bool released = false;  // went up this frame
        bool overHud = false;   // the press landed on the HUD layer
        engine::Vector2 position;
    };

    // Sets the view; true when a move towards it starts (only Top and Front move, and only when
    // the view changes). The caller runs the move's tween and lowers cameraMoving at its end.
    bool SetCameraView(CameraView view);
    CameraView cameraView() const { return view_; }

    // A camera move starts or ends; the counter never goes below zero, so a rig disabled while
    // others hold a share does not leave it negative.
    void RaiseMoving() { ++cameraMoving; }
    void LowerMoving() {
        if (cameraMoving > 0) --cameraMoving;
    }

    // One eased step of the running orbit move (the start values are taken when the move starts).
    void StepMove(float f, float startAccAngle, float targetAccAngle, float startAccelerationValue,
                  float targetAccelerationValue);

    // One frame of tilt and drag: accelerometer events of the frame, the pointer, the screen width
    // in pixels. Returns the rotator's local Euler angles in degrees.
    engine::Vector3 Tick(float dt, const engine::Vector3* accelerations, int count, const Pointer& pointer,
                         float screenWidth);

    bool accelerometerEnabled = true;
    bool moveByHandEnabled = true;
    int32_t freezeMoveByHand = 0;
    int32_t cameraMoving = 0;
    engine::Vector3 cameraRotaion;
    engine::Vector3 cameraTargetRotation;
    engine::Vector3 targetAcc, currentAcc;
    float accCurAngle = 0.0f, accTargetAngle = 0.0f;
    float accelerationValue = 0.0f;
    engine::Vector2 rotDragPosition;
    engine::Vector3 pressCameraTargetRotation;
    bool isRotDrag = false;
    bool isRotDraging = false;

private:
    CameraView view_ = CameraView::None;
};

}  // namespace FlipBook
