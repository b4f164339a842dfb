#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RaycastResult.h"

namespace engine {
class Camera;
class Entity;
class Transform;
}  // namespace engine
namespace ViziVuzuza {
class BookContext;
namespace Components {
class PhysicsRaycaster2D;
}
}  // namespace ViziVuzuza

namespace FlipBook {

class Cover;

enum class CameraView : int32_t { None = 0, Initial = 1, Top = 2, Front = 3 };

// The camera rig that looks at the 3D book. It orbits between the reading view from above (Top)
// and the front view of 3D pages standing on the open book (Front), tilts the front view with the
// accelerometer, lets the reader turn it by dragging, and follows a camera node while a camera
// action moves the scene camera.
//
// Its objects, built by Create under the book's object:
//   cameraWrapper     moved along the orbit and turned to look at lookAt
//     rotator         takes the tilt and the drag turn as local Euler angles
//       camera        rayCamera with the touch raycaster; follows a camera node while
//                     cameraMoving is above 0
// Life: Create moves it to the Top view at once; each frame after the updates (LateUpdate) it
// follows the camera node, then tilts and turns; disabling it stops its own moves and gives back
// only its own share of cameraMoving, so camera actions still running keep theirs.
//
// The counter cameraMoving and the camera node's pose are the book context's (the camera actions
// and camera components write them there); a rig made without a context keeps its own.
class CameraControl : public engine::Behaviour {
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
    static constexpr float DEFAULT_FIELD_OF_VIEW = 40.0f;  // vertical, degrees

    // Builds the rig's objects under `parent` (an unscaled object: the rig sets world poses) and
    // the rig on the wrapper, and moves it to the Top view at once. `cover` is read for the book's
    // centre and may be null; `context` is the book's, or null for a rig of its own. The context
    // learns the rig (BookContext::cameraControl) until the rig goes.
    static CameraControl* Create(engine::Entity* parent, const Cover* cover, ViziVuzuza::BookContext* context);

    CameraControl();
    ~CameraControl() override;

    // A point of the orbit move at eased progress f: distance from the orbit centre and the angle
    // in the y-z plane go linearly from the start's to the target's; x stays 0.
    static engine::Vector3 OrbitPosition(const engine::Vector3& from, const engine::Vector3& to, float f);
    // The rotation that makes a camera at eye look at target. Up is +y, except for a view straight
    // down (or up), where +y is no direction at all: there the pages' top edge (+z, away from the
    // reader) goes up on the screen (-z looking up), as in the views a hair off vertical.
    static engine::Quaternion LookAt(const engine::Vector3& eye, const engine::Vector3& target);
    static engine::Vector3 UpFor(const engine::Vector3& viewDirection);

    // The pointer as the rig sees it in one frame.
    struct Pointer {
        bool pressed = false;   // went down this frame
        bool held = false;      // is down
        bool released = false;  // went up this frame
        // The press may not start a drag: it landed on the HUD layer, or there is no active event
        // system to ask.
        bool overHud = false;
        engine::Vector2 position;
    };

    // The view: setting the present one does nothing; Top and Front start a move there (at once
    // from None), None and Initial are only stored. True when a move started.
    bool SetCameraView(CameraView view);
    CameraView cameraView() const { return view_; }

    // The orbit move of Algorithms 1: 1 s easeInOutQuart (0 s while the view is None).
    void MoveCamera(const engine::Vector3& targetPosition, const engine::Vector3& targetLookAt, float targetAccAngle,
                    float targetAccelerationValue);

    // The running camera moves (this rig's and the camera actions'). Lowering never goes below 0.
    int cameraMoving() const;
    void RaiseMoving();
    void LowerMoving();
    // This rig's own moves still running.
    int ownMoves() const { return ownMoves_; }

    // One eased step of the running orbit move's tilt values.
    void StepMove(float f, float startAccAngle, float targetAccAngle, float startAccelerationValue,
                  float targetAccelerationValue);

    // One frame of tilt and drag: accelerometer events of the frame, the pointer, the screen width
    // in pixels. Returns the rotator's local Euler angles in degrees.
    engine::Vector3 Tick(float dt, const engine::Vector3* accelerations, int count, const Pointer& pointer,
                         float screenWidth);
    // While cameraMoving is above 0 the camera eases towards the camera node's pose.
    void Follow(float dt);

    // The camera node's pose the camera follows (the context's while the rig has one).
    engine::Vector3& targetPosition();
    engine::Quaternion& targetRotation();

    const Cover* cover = nullptr;
    engine::Transform* cameraWrapper = nullptr;
    engine::Transform* rotator = nullptr;
    engine::Transform* cameraTransform = nullptr;
    engine::Camera* rayCamera = nullptr;
    ViziVuzuza::Components::PhysicsRaycaster2D* raycaster = nullptr;  // on rayCamera's object

    bool accelerometerEnabled = true;
    bool moveByHandEnabled = true;
    int32_t freezeMoveByHand = 0;
    engine::Vector3 internalPosition;
    engine::Quaternion internalRotation = engine::Quaternion::identity();
    engine::Vector3 lookAt{0.0f, 2.0f, -3.31f};
    engine::Vector3 cameraRotaion;
    engine::Vector3 cameraTargetRotation;
    engine::Vector3 targetAcc, currentAcc;
    float accCurAngle = 0.0f, accTargetAngle = 0.0f;
    float accelerationValue = 0.0f;
    engine::Vector2 rotDragPosition;
    engine::Vector3 pressCameraTargetRotation;
    bool isRotDrag = false;
    bool isRotDraging = false;

protected:
    void LateUpdate() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Move;
    void ApplyMove(const Move& move, float f);
    void EndOwnMove();
    // The frame's pointer: the first finger, else the left mouse button.
    Pointer ReadPointer();
    bool DragMayStart() const;

    CameraView view_ = CameraView::None;
    ViziVuzuza::BookContext* context_ = nullptr;
    std::unique_ptr<ViziVuzuza::BookContext> ownContext_;  // a rig made without the book's
    int ownMoves_ = 0;
    std::vector<engine::RaycastResult> raycastResult;  // reused for every press
};

}  // namespace FlipBook
