/*
 * Turns a wheel with the pointer and lets it run on afterwards, handing its angle to the action as
 * progress on each unpaused frame. A press halts the wheel and sets dragging; the start of a drag
 * stores the matrix and offset that later drag events need; a release clears dragging, and Update
 * then calls Coast. OnDrag builds up angularVelocity, and Coast spends it.
 */
#include "player/actions/InfluenceRotator.h"

#include <cmath>

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/actions/InfluenceAction.h"

namespace ViziVuzuza::Actions {

float InfluenceRotator::NextVelocity(float velocity, float previous, float now, float frameTime) {
    if (!(frameTime > 0.0f)) return velocity;
    // The difference is wrapped to the short way round, so crossing the seam stays a small step:
    // from 179 to -179 degrees gives 358, then -2. From rest, 10 to 20 degrees in 0.02 s gives d =
    // -10 and a speed of about 0.044.
    float d = previous - now;
    if (d < 180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return 0.8f * velocity + (-5.0f * d * 0.017453292f) / (frameTime * 1000.0f);
}

float InfluenceRotator::Progress(float degrees) {
    // fmod keeps the sign, so -90 is first lifted to 270 and then gives 0.5, the same as 90.
    float a = std::fmod(degrees, 360.0f);
    if (a < 0) a += 360.0f;
    return a <= 180.0f ? a / 180.0f : (360.0f - a) / 180.0f;
}

bool InfluenceRotator::ScenePaused() const {
    const Node* n = node.get();
    return n && n->scene && n->scene->paused;
}

float InfluenceRotator::Angle() const { return entity()->transform().localEulerAngles().z; }

void InfluenceRotator::SetAngle(float degrees) {
    engine::Vector3 e = entity()->transform().localEulerAngles();
    e.z = degrees;
    entity()->transform().SetLocalEulerAngles(e);
}

void InfluenceRotator::Start() {
    dragging = dragged = false;
    angularVelocity = sleepVelocity;
}

float InfluenceRotator::HitAngle(engine::PointerEventData& event) const {
    engine::Camera* camera = event.pressEventCamera();
    if (!camera) return 0.0f;
    const engine::Transform& t = entity()->transform();
    const engine::Plane plane(-t.forward(), t.position());
    const engine::Ray ray = camera->ScreenPointToRay(engine::Vector3(event.position.x, event.position.y, 0));
    float enter = 0;
    if (!plane.Raycast(ray, enter)) return 0.0f;
    const engine::Vector3 local = worldMatrix.MultiplyPoint3x4(ray.GetPoint(enter));
    return std::atan2(local.y, local.x) * kDegrees;
}

void InfluenceRotator::OnPointerDown(engine::PointerEventData& /*event*/) {
    if (ScenePaused()) return;
    angularVelocity = 0;
    previousAngle = kNoAngle;
    if (BaseAction* a = action.get()) a->InvokeRelations("Start");
    dragging = true;
}

void InfluenceRotator::OnPointerUp(engine::PointerEventData& /*event*/) { dragging = false; }

void InfluenceRotator::OnBeginDrag(engine::PointerEventData& event) {
    // The matrix stays fixed for the whole drag; one that turned with the wheel would take the
    // wheel's own turn out of each measured angle.
    worldMatrix = entity()->transform().worldToLocalMatrix();
    const float h = HitAngle(event);
    // Keeps the wheel from jumping to the finger: at 30 degrees and touched at 10, the offset is
    // 20, so a finger at 25 puts the wheel at 45.
    startAngle = std::isnan(h) ? Angle() : Angle() - h;
    angularVelocity = 0;
}

void InfluenceRotator::OnDrag(engine::PointerEventData& event) {
    const float h = HitAngle(event);
    if (std::isnan(h)) return;
    SetAngle(h + startAngle);
    // The first move after a press has no earlier angle to compare with and only records one.
    if (previousAngle != kNoAngle)
        angularVelocity = NextVelocity(angularVelocity, previousAngle, h, engine::Time::deltaTime());
    previousAngle = h;
}

void InfluenceRotator::OnEndDrag(engine::PointerEventData& /*event*/) {
    dragging = false;
    dragged = true;
}

void InfluenceRotator::Coast() {
    SetAngle(Angle() + angularVelocity * kDegrees);
    if (angularVelocity != sleepVelocity && angularVelocity != 0) angularVelocity *= friction;
    if (angularVelocity > 0)
        angularVelocity = std::fmin(std::fmax(angularVelocity, minVelocity), maxVelocity);
    else if (angularVelocity < 0)
        angularVelocity = std::fmax(std::fmin(angularVelocity, -minVelocity), -maxVelocity);
    // The test follows the clamp, so with minVelocity 0.001 and minForStop 0.002 a speed of 0.0015
    // ends the coast. Clearing dragged makes "Stop" fire once per drag, and an idle spin that no
    // drag began never fires it.
    if (dragged && std::fabs(angularVelocity) < minForStop) {
        dragged = false;
        angularVelocity = 0;
        if (BaseAction* a = action.get()) a->InvokeRelations("Stop");
    }
}

void InfluenceRotator::Update() {
    if (ScenePaused()) return;
    if (!dragging) Coast();
    if (auto* influence = static_cast<InfluenceAction*>(action.get())) influence->UpdateSpinProgress(Progress(Angle()));
}

}  // namespace ViziVuzuza::Actions
