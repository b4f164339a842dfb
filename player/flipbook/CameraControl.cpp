#include "player/flipbook/CameraControl.h"

#include <cmath>

#include "engine/math/Mathf.h"

namespace FlipBook {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

bool CameraControl::ViewOf(CameraView view, View* out) {
    switch (view) {
        case CameraView::Top: *out = {{0.0f, 71.7f, -2.9f}, {0.0f, 1.7f, -2.9f}, 0.0f, 0.0f}; return true;
        case CameraView::Front: *out = {{0.0f, 35.4f, -69.2f}, {0.0f, 11.2f, -2.4f}, 20.0f, 1.0f}; return true;
        default: return false;
    }
}

Vector3 CameraControl::OrbitPosition(const Vector3& from, const Vector3& to, float f) {
    const Vector3 c = ORBIT_CENTRE;
    float d0 = Vector3::Distance(from, c), d1 = Vector3::Distance(to, c);
    float a0 = std::atan2(from.y - c.y, from.z - c.z), a1 = std::atan2(to.y - c.y, to.z - c.z);
    float d = Mathf::Lerp(d0, d1, f), a = Mathf::Lerp(a0, a1, f);
    return {0.0f, c.y + d * std::sin(a), c.z + d * std::cos(a)};
}

Quaternion CameraControl::LookAt(const Vector3& eye, const Vector3& target) {
    return Quaternion::LookRotation(Vector3(target.x - eye.x, target.y - eye.y, target.z - eye.z), Vector3::up());
}

bool CameraControl::SetCameraView(CameraView view) {
    if (view == view_) return false;
    view_ = view;
    return view == CameraView::Top || view == CameraView::Front;
}

void CameraControl::StepMove(float f, float startAccAngle, float targetAccAngle, float startAccelerationValue,
                             float targetAccelerationValue) {
    accTargetAngle = Mathf::Lerp(startAccAngle, targetAccAngle, f);
    accCurAngle = Mathf::Lerp(accCurAngle, accTargetAngle, f);
    accelerationValue = Mathf::Lerp(startAccelerationValue, targetAccelerationValue, f);
}

Vector3 CameraControl::Tick(float dt, const Vector3* accelerations, int count, const Pointer& pointer,
                            float screenWidth) {
    if (!accelerometerEnabled || cameraMoving != 0) {
        targetAcc = Vector3::zero();
    } else {
        for (int i = 0; i < count; ++i) {
            const Vector3& a = accelerations[i];
            targetAcc = Vector3::LerpUnclamped(targetAcc, Vector3(-a.y, -a.x, a.z), 0.076730795f);
            if (view_ == CameraView::Initial) {
                targetAcc.x = Mathf::Clamp(targetAcc.x, -0.2f, 0.3f);
                targetAcc.y = Mathf::Clamp(targetAcc.y, -0.4f, 0.4f);
            }
        }
    }
    if (std::fabs(targetAcc.x - currentAcc.x) + std::fabs(targetAcc.y - currentAcc.y) >= 0.01f)
        currentAcc = Vector3::LerpUnclamped(currentAcc, targetAcc, Mathf::Clamp01(dt * 5.0f));
    accCurAngle += (accTargetAngle - accCurAngle) * dt * 2.0f;

    const float g = accCurAngle, w = accelerationValue;
    float rx = Mathf::Clamp(w * cameraTargetRotation.x + Mathf::Clamp(g * (0.5f - currentAcc.x * w), -13.0f, 0.0f),
                            -15.0f, 11.5f);
    float ry = Mathf::Clamp(g * currentAcc.y * w * 1.5f + cameraTargetRotation.y * w, -20.0f, 20.0f);
    cameraTargetRotation = Vector3::LerpUnclamped(cameraTargetRotation, Vector3::zero(), dt * 3.0f);
    cameraRotaion = Vector3::LerpUnclamped(cameraRotaion, Vector3(rx, ry, 0.0f), Mathf::Clamp01(dt * 25.0f));

    if (moveByHandEnabled && cameraMoving == 0 && accelerometerEnabled && view_ == CameraView::Front) {
        if (pointer.released || !pointer.held) isRotDrag = false;
        if (freezeMoveByHand > 0) return cameraRotaion;
        if (pointer.held && isRotDrag) {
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
            pressCameraTargetRotation = cameraTargetRotation;
        }
    } else if (isRotDrag) {
        isRotDrag = isRotDraging = false;
        cameraTargetRotation = Vector3::zero();
    }
    return cameraRotaion;
}

}  // namespace FlipBook
