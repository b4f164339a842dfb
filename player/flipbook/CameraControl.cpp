/*
 * Builds and drives the rig that views the book. A view change becomes a tween whose steps move
 * the wrapper along an orbit and blend the tilt strength; each frame LateUpdate then lets the
 * camera follow its target pose and turns the rotator from accelerometer and pointer. The two
 * paths meet in the context's cameraMoving counter: above 0 it switches following on and holds
 * back tilt and drag. Each orbit move raises the counter once and lowers it once when its tween
 * ends, so the two calls must stay paired.
 */
#include "player/flipbook/CameraControl.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/tween/Tween.h"
#include "player/BookContext.h"
#include "player/Constants.h"
#include "player/components/PhysicsRaycaster2D.h"
#include "player/flipbook/Cover.h"

namespace FlipBook {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Below this sine of the angle between the view and the vertical, +y gives no roll to speak of
// (a thousandth of a radian, about 0.06 degrees).
constexpr float kVerticalSine = 1e-3f;

}  // namespace

// What one orbit move goes from and to; the tween's steps read it.
struct CameraControl::Move {
    Vector3 fromPosition, toPosition;
    Vector3 fromLookAt, toLookAt;
    float fromAccAngle, toAccAngle;
    float fromAccelerationValue, toAccelerationValue;
};

bool CameraControl::ViewOf(CameraView view, View* out) {
    switch (view) {
        // Top has tilt angle and strength 0, which makes both rotator angles in Tick come out as
        // 0; Front's 20 and 1 give the tilt its full range.
        case CameraView::Top: *out = {{0.0f, 71.7f, -2.9f}, {0.0f, 1.7f, -2.9f}, 0.0f, 0.0f}; return true;
        case CameraView::Front: *out = {{0.0f, 35.4f, -69.2f}, {0.0f, 11.2f, -2.4f}, 20.0f, 1.0f}; return true;
        default: return false;
    }
}

CameraControl* CameraControl::Create(engine::Entity* parent, const Cover* cover, ViziVuzuza::BookContext* context) {
    engine::Entity* wrapper = engine::Entity::Create("CameraWrapper", parent);
    engine::Entity* rotatorObject = engine::Entity::Create("Rotator", wrapper);
    engine::Entity* cameraObject = engine::Entity::Create("BookCamera", rotatorObject);
    auto* camera = cameraObject->AddBehaviour<engine::Camera>();
    camera->orthographic = false;
    camera->fieldOfView = DEFAULT_FIELD_OF_VIEW;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 1000.0f;
    camera->depth = 0.0f;
    camera->cullingMask = 1u << static_cast<int>(ViziVuzuza::Constants::Layer::Default);
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    auto* raycaster = cameraObject->AddBehaviour<ViziVuzuza::Components::PhysicsRaycaster2D>();

    // The constructor has already given the rig a context of its own, so the fields below may be
    // filled in any order before the first move.
    auto* rig = wrapper->AddBehaviour<CameraControl>();
    rig->cover = cover;
    rig->cameraWrapper = &wrapper->transform();
    rig->rotator = &rotatorObject->transform();
    rig->cameraTransform = &cameraObject->transform();
    rig->rayCamera = camera;
    rig->raycaster = raycaster;
    if (context) {
        // The pointer is switched before the own context is freed, and both come before the first
        // move, so that move raises and lowers the counter of one and the same context.
        rig->context_ = context;
        rig->ownContext_.reset();
        context->cameraControl = rig;
    }
    rig->SetCameraView(CameraView::Top);
    return rig;
}

CameraControl::CameraControl()
    : ownContext_(std::make_unique<ViziVuzuza::BookContext>()) {
    context_ = ownContext_.get();
}

CameraControl::~CameraControl() {
    // Compared with this so that a rig going away doesn't unregister a newer one that has taken
    // its place. The context is read here, so it has to outlive the rig.
    if (context_ && context_->cameraControl == this) context_->cameraControl = nullptr;
}

// Works in polar form around the centre, with sine giving y and cosine giving z. From Top
// (distance 67.96, 91 degrees) to Front (74.55, 154.9 degrees), f = 0.5 gives 71.26 at about 123
// degrees, so y is near 63.5 and z near -40.5. Both views lie above the centre, so their angles
// stay between 0 and 180 degrees and never cross the jump of atan2.
Vector3 CameraControl::OrbitPosition(const Vector3& from, const Vector3& to, float f) {
    const Vector3 c = ORBIT_CENTRE;
    float d0 = Vector3::Distance(from, c), d1 = Vector3::Distance(to, c);
    float a0 = std::atan2(from.y - c.y, from.z - c.z), a1 = std::atan2(to.y - c.y, to.z - c.z);
    float d = Mathf::Lerp(d0, d1, f), a = Mathf::Lerp(a0, a1, f);
    return {0.0f, c.y + d * std::sin(a), c.z + d * std::cos(a)};
}

Vector3 CameraControl::UpFor(const Vector3& viewDirection) {
    const Vector3 f = viewDirection.Normalized();
    // The horizontal length of a unit vector is the sine of its angle to the vertical; for Top,
    // (0, -70, 0) gives 0 and the up direction falls through to +z.
    if (std::sqrt(std::max(0.0f, f.x * f.x + f.z * f.z)) >= kVerticalSine) return Vector3::up();
    return f.y < 0.0f ? Vector3::forward() : Vector3::back();
}

Quaternion CameraControl::LookAt(const Vector3& eye, const Vector3& target) {
    const Vector3 d(target.x - eye.x, target.y - eye.y, target.z - eye.z);
    return Quaternion::LookRotation(d, UpFor(d));
}

int CameraControl::cameraMoving() const { return context_->cameraMoving; }
void CameraControl::RaiseMoving() { ++context_->cameraMoving; }
void CameraControl::LowerMoving() { context_->cameraMoving = std::max(context_->cameraMoving - 1, 0); }
Vector3& CameraControl::targetPosition() { return context_->cameraTargetPosition; }
Quaternion& CameraControl::targetRotation() { return context_->cameraTargetRotation; }

bool CameraControl::SetCameraView(CameraView view) {
    if (view == view_) return false;
    View place;
    const bool moves = ViewOf(view, &place);
    // Moved before the view is stored: the first view (from None) is taken at once.
    if (moves) MoveCamera(place.position, place.lookAt, place.accAngle, place.accelerationValue);
    view_ = view;
    return moves;
}

void CameraControl::MoveCamera(const Vector3& position, const Vector3& targetLookAt, float targetAccAngle,
                               float targetAccelerationValue) {
    // Starts from the rig's present values, not from the old view's table entry, so a move begun
    // away from a resting place doesn't jump.
    Move move{cameraWrapper ? cameraWrapper->position() : position,
              position,
              lookAt,
              targetLookAt,
              accTargetAngle,
              targetAccAngle,
              accelerationValue,
              targetAccelerationValue};
    // Counted before the tween starts, so that its end finds a share to give back however soon it
    // comes.
    RaiseMoving();
    ++ownMoves_;
    // The callbacks go through a handle and do nothing once the rig is gone; the move is captured
    // by value because this local ends with the call.
    const engine::Handle<CameraControl> self(this);
    auto tween = Tween::Value(view_ == CameraView::None ? 0.0f : MOVE_SECONDS)
                     ->From(0.0f)
                     ->To(1.0f)
                     ->Ease(Tween::EaseType::easeInOutQuart);
    // Ties the tween to the rig, which is how OnDisable finds it to stop it.
    tween->Target(this);
    tween->OnUpdate([self, move](float f) {
        if (CameraControl* rig = self.get()) rig->ApplyMove(move, f);
    });
    tween->OnFinal([self] {
        if (CameraControl* rig = self.get()) rig->EndOwnMove();
    });
    tween->Start();
}

void CameraControl::ApplyMove(const Move& move, float f) {
    StepMove(f, move.fromAccAngle, move.toAccAngle, move.fromAccelerationValue, move.toAccelerationValue);
    const float k = Mathf::Clamp01(f);
    // The look-at point goes in a straight line while the position follows the arc; it must be
    // updated before the wrapper's rotation is worked out from it below.
    lookAt = {move.fromLookAt.x + (move.toLookAt.x - move.fromLookAt.x) * k,
              move.fromLookAt.y + (move.toLookAt.y - move.fromLookAt.y) * k,
              move.fromLookAt.z + (move.toLookAt.z - move.fromLookAt.z) * k};
    if (!cameraWrapper) return;
    const Vector3 position = OrbitPosition(move.fromPosition, move.toPosition, f);
    cameraWrapper->SetPosition(position);
    cameraWrapper->SetRotation(LookAt(position, lookAt));
    if (!cameraTransform) return;
    // Read after the wrapper has moved, since that carries the camera along. The counter is above
    // 0 during the move, so Follow runs too; setting goal and followed pose alike leaves it no gap
    // to close, where an older goal would pull the camera off the orbit.
    internalPosition = targetPosition() = cameraTransform->position();
    internalRotation = targetRotation() = cameraTransform->rotation();
}

void CameraControl::EndOwnMove() {
    // Without a share of its own the rig must not lower the counter, or it would take one that a
    // camera action holds.
    if (ownMoves_ <= 0) return;
    --ownMoves_;
    LowerMoving();
}

void CameraControl::StepMove(float f, float startAccAngle, float targetAccAngle, float startAccelerationValue,
                             float targetAccelerationValue) {
    accTargetAngle = Mathf::Lerp(startAccAngle, targetAccAngle, f);
    // Closes a share f of the remaining gap at each step, so the path depends on the number of
    // steps, but f = 1 lands exactly on the target angle.
    accCurAngle = Mathf::Lerp(accCurAngle, accTargetAngle, f);
    accelerationValue = Mathf::Lerp(startAccelerationValue, targetAccelerationValue, f);
}

void CameraControl::Follow(float dt) {
    if (cameraMoving() <= 0) return;
    // At 60 frames a second each frame closes about a sixth of the gap; a frame of 0.1 s or longer
    // goes all the way, and the clamp keeps it from overshooting.
    const float k = Mathf::Clamp01(dt * 10.0f);
    const Vector3 goal = targetPosition();
    if (goal != internalPosition) {
        internalPosition = Vector3::LerpUnclamped(internalPosition, goal, k);
        if (cameraTransform) cameraTransform->SetPosition(internalPosition);
    }
    internalRotation = Quaternion::Lerp(internalRotation, targetRotation(), k);
    if (cameraTransform) cameraTransform->SetRotation(internalRotation);
}

Vector3 CameraControl::Tick(float dt, const Vector3* accelerations, int count, const Pointer& pointer,
                            float screenWidth) {
    const bool moving = cameraMoving() != 0;
    if (!accelerometerEnabled || moving) {
        // A zero target lets the tilt ease back to rest instead of snapping when a move begins or
        // the accelerometer is switched off.
        targetAcc = Vector3::zero();
    } else {
        for (int i = 0; i < count; ++i) {
            const Vector3& a = accelerations[i];
            // Each reading closes about 7.7 % of the gap whatever the frame time, so ten equal
            // readings close about 55 %. The reading's x and y change places and sign on the way.
            targetAcc = Vector3::LerpUnclamped(targetAcc, Vector3(-a.y, -a.x, a.z), 0.076730795f);
            if (view_ == CameraView::Initial) {
                targetAcc.x = Mathf::Clamp(targetAcc.x, -0.2f, 0.3f);
                targetAcc.y = Mathf::Clamp(targetAcc.y, -0.4f, 0.4f);
            }
        }
    }
    // Differences below 0.01 in x and y together are ignored, which keeps sensor jitter from
    // shaking the picture.
    if (std::fabs(targetAcc.x - currentAcc.x) + std::fabs(targetAcc.y - currentAcc.y) >= 0.01f)
        currentAcc = Vector3::LerpUnclamped(currentAcc, targetAcc, Mathf::Clamp01(dt * 5.0f));
    accCurAngle += (accTargetAngle - accCurAngle) * dt * 2.0f;

    const float g = accCurAngle, w = accelerationValue;
    // In Front (g = 20, w = 1) a currentAcc.x of 0.8 gives 20 * (0.5 - 0.8) = -6 degrees, while
    // 0.5 or less gives 0. The drag's turn is added before the outer limits apply.
    float rx = Mathf::Clamp(w * cameraTargetRotation.x + Mathf::Clamp(g * (0.5f - currentAcc.x * w), -13.0f, 0.0f),
                            -15.0f, 11.5f);
    float ry = Mathf::Clamp(g * currentAcc.y * w * 1.5f + cameraTargetRotation.y * w, -20.0f, 20.0f);
    // The drag's turn fades towards 0 every frame; a running drag writes it anew below, so the
    // fade shows once the finger lets go. As rx and ry are already computed, a drag takes effect
    // one frame later.
    cameraTargetRotation = Vector3::LerpUnclamped(cameraTargetRotation, Vector3::zero(), dt * 3.0f);
    cameraRotaion = Vector3::LerpUnclamped(cameraRotaion, Vector3(rx, ry, 0.0f), Mathf::Clamp01(dt * 25.0f));

    if (moveByHandEnabled && !moving && accelerometerEnabled && view_ == CameraView::Front) {
        if (pointer.released || !pointer.held) isRotDrag = false;
        // Placed after the release check, so a finger lifted during a freeze still ends its drag.
        if (freezeMoveByHand > 0) return cameraRotaion;
        if (pointer.held && isRotDrag) {
            // Both distances are in percent of the screen width, and one percent turns by one
            // degree. On a 1000 pixel screen a drag starts at 32 pixels (3.2 squared is 10.24,
            // above 10) and, once started, no longer needs that distance.
            float dx = (pointer.position.x - rotDragPosition.x) * 100.0f / screenWidth;
            float dy = (pointer.position.y - rotDragPosition.y) * 100.0f / screenWidth;
            if (isRotDraging || dx * dx + dy * dy > 10.0f) {
                isRotDraging = true;
                cameraTargetRotation = {pressCameraTargetRotation.x + Mathf::Clamp(-dy, -20.0f, 25.0f),
                                        pressCameraTargetRotation.y + Mathf::Clamp(dx, -35.0f, 35.0f), 0.0f};
            }
        } else if (pointer.pressed && !pointer.overHud) {
            isRotDrag = true;
            isRotDraging = false;
            rotDragPosition = pointer.position;
            // The drag is measured from the turn left over at the press, so a new drag builds on
            // one that is still fading.
            pressCameraTargetRotation = cameraTargetRotation;
        }
    } else if (isRotDrag) {
        // Reached when dragging stops being allowed halfway, as when a camera move begins; the
        // turn is dropped and cameraRotaion eases back.
        isRotDrag = isRotDraging = false;
        cameraTargetRotation = Vector3::zero();
    }
    return cameraRotaion;
}

// Has to match the conditions under which Tick starts a drag: when this is false ReadPointer skips
// the HUD test and leaves overHud false.
bool CameraControl::DragMayStart() const {
    return moveByHandEnabled && cameraMoving() == 0 && accelerometerEnabled && view_ == CameraView::Front &&
           freezeMoveByHand <= 0;
}

CameraControl::Pointer CameraControl::ReadPointer() {
    using engine::Input;
    Pointer p;
    p.pressed = ViziVuzuza::Components::PhysicsRaycaster2D::PrimaryPressedThisFrame();
    p.released = ViziVuzuza::Components::PhysicsRaycaster2D::PrimaryReleasedThisFrame();
    if (Input::touchCount() > 0) {
        const engine::Touch& touch = Input::GetTouch(0);
        // A finger can still be listed in the frame it ends or is cancelled; it no longer counts
        // as held then.
        p.held = touch.phase != engine::TouchPhase::Ended && touch.phase != engine::TouchPhase::Canceled;
        p.position = touch.position;
    } else {
        const Vector3 mouse = Input::mousePosition();
        p.held = Input::GetMouseButton(0);
        p.position = {mouse.x, mouse.y};
    }
    // Only a press that could start a drag is looked under.
    if (!p.pressed || !DragMayStart()) return p;
    engine::EventSystem* events = engine::EventSystem::current();
    if (!events || !events->IsActive()) {
        p.overHud = true;
        return p;
    }
    engine::PointerEventData data(events);
    data.position = p.position;
    raycastResult.clear();
    events->RaycastAll(data, raycastResult);
    const int hud = static_cast<int>(ViziVuzuza::Constants::Layer::HUD);
    p.overHud = std::any_of(raycastResult.begin(), raycastResult.end(), [hud](const engine::RaycastResult& r) {
        const engine::Entity* e = r.entity.get();
        // A hit whose entity no longer exists is passed over.
        return e && e->layer == hud;
    });
    return p;
}

void CameraControl::LateUpdate() {
    const float dt = engine::Time::deltaTime();
    // Follow comes before the rotator is turned: it sets the camera's world pose, and the
    // rotator's new angles then carry the camera with them.
    Follow(dt);
    const Pointer pointer = ReadPointer();
    const std::vector<Vector3>& readings = engine::Input::accelerationEvents();
    const Vector3 turn = Tick(dt, readings.data(), static_cast<int>(readings.size()), pointer,
                              static_cast<float>(std::max(engine::Screen::width(), 1)));
    if (!rotator) return;
    rotator->SetLocalEulerAngles(turn);
    if (cover) {
        Vector3 local = rotator->localPosition();
        // Shifts the view sideways with the book as its centre moves, by a quarter of the value in
        // the cover's own geometry units: a centre at 1.6 gives 0.4. The local y and z are kept.
        local.x = cover->bookCenter.x * 0.25f;
        rotator->SetLocalPosition(local);
    }
}

void CameraControl::OnDisable() {
    // Each stopped move gives back its own share as it ends; shares that camera actions hold stay
    // theirs until those actions end.
    Tween::Stop(Tween::TargetRef(this));
}

void CameraControl::OnDestroy() {
    // The destructor makes the same check; whichever runs second finds the pointer already cleared
    // and changes nothing.
    if (context_ && context_->cameraControl == this) context_->cameraControl = nullptr;
}

}  // namespace FlipBook
