/*
 * Moves, zooms and turns the camera on the target node with up to three tweens of equal duration,
 * and the end of the move completes the action. Start fires the "Start" relations before touching
 * the camera, then replaces the camera tweens running on that node. For a camera looking through
 * the 3D book, the action also holds a share of the context's cameraMoving count, and flipBookMove
 * records that it does.
 */
#include "player/actions/CameraAction.h"

#include <algorithm>
#include <string>
#include <vector>

#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/actions/EaseTable.h"
#include "player/components/CameraComponent.h"

namespace ViziVuzuza::Actions {

namespace {

engine::Vector3 ReadVector(const Hashtable& data, std::string_view key) {
    const DataVector3 v = HashtableExtensions::Get<DataVector3>(data, key, DataVector3{0, 0, 0});
    return {v.x, v.y, v.z};
}

// The slot is emptied before Stop, so a callback that comes back into StopPlaying finds nothing
// left to stop.
void StopAndClear(std::shared_ptr<Tween::Base>& slot) {
    if (!slot) return;
    std::shared_ptr<Tween::Base> tween = std::move(slot);
    tween->Stop();
}

}  // namespace

CameraAction::~CameraAction() {
    StopPlaying();
    // Once the action is marked destroyed, the move's callback can no longer reach it through the
    // handle, so a share still held is given back here.
    if (flipBookMove && context) context->cameraMoving = std::max(context->cameraMoving - 1, 0);
}

void CameraAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    easeType = EaseTable::Read(data, id);
    targetZoom = HashtableExtensions::GetFloat(data, "target_zoom", 1.0f);
    targetVector = ReadVector(data, "target_vector");
    targetRotate = ReadVector(data, "target_rotation");
}

void CameraAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    // An action of another kind passes on just the base settings.
    if (const auto* other = dynamic_cast<const CameraAction*>(&action)) static_cast<CameraActionSettings&>(*this) = *other;
}

void CameraAction::StopPlaying() {
    BaseAction::StopPlaying();
    StopAndClear(moveTween);
    StopAndClear(zoomTween);
    StopAndClear(rotateTween);
}

void CameraAction::Start() {
    Scope scope;
    InvokeRelations("Start");
    // The relations just fired may have destroyed this action; the scope keeps it in memory for
    // this test.
    if (destroyed()) return;
    Node* node = targetNode.get();
    Components::CameraComponent* camera = node ? node->cameraComponent : nullptr;
    // Without a camera nothing is started, so "Complete" does not fire either.
    if (!camera) return;
    Tween::Stop(Tween::TargetRef(node), kCameraTag);

    std::vector<std::string> tags{kCameraTag};
    // The scene's tag is what lets Pause and Unpause of the base class reach these tweens.
    if (scene) tags.push_back(scene->tweenSceneTag);
    // A scene that is already paused has had its pause call, so new tweens are paused one by one
    // before they start.
    const bool paused = scene && scene->IsPaused();
    // The callbacks hold handles, not pointers, because the camera or the action may be gone when
    // they run.
    const engine::Handle<Components::CameraComponent> lens(camera);
    const ActionHandle self = handle();

    auto zoom = Tween::Value(time)->From(camera->Zoom())->To(targetZoom)->OnUpdate([lens](float v) {
        Components::CameraComponent* c = lens.get();
        if (!c) return;
        c->SetZoom(v);
        c->UpdatePosition();
    });
    zoom->Target(Tween::TargetRef(node))->Tags(tags)->RealTime();
    if (paused) zoom->Pause();
    zoomTween = zoom;
    zoom->Start();

    // A camera that looks through the 3D book holds the book's camera rig while it moves.
    if (!flipBookMove && context && context->flipBook && !camera->isOrthographic && !camera->renderCamera) {
        // Counts this action once, even if it is started again while still holding its share.
        flipBookMove = true;
        ++context->cameraMoving;
    }
    auto move = Tween::Move(Tween::TargetRef(node), time)->To(targetVector)->Ease(easeType)->RealTime()->Tags(tags);
    move->OnFinal([self] {
        auto* action = static_cast<CameraAction*>(self.get());
        if (!action || !action->flipBookMove) return;
        // Cleared together with lowering the count, so the destructor does not lower it again.
        action->flipBookMove = false;
        if (action->context) action->context->cameraMoving = std::max(action->context->cameraMoving - 1, 0);
    });
    move->OnComplete([self] {
        auto* action = static_cast<CameraAction*>(self.get());
        if (!action) return;
        // Completing stops the camera's tweens; the zoom and the turn share the duration and are
        // at their ends give or take this frame's step, so they get there rather than stop short.
        for (std::shared_ptr<Tween::Base>* slot : {&action->zoomTween, &action->rotateTween})
            if (std::shared_ptr<Tween::Base> tween = std::move(*slot)) tween->Finish();
        // Comes last because it runs StopPlaying; the zoom and turn slots are already empty by
        // then, so neither is cut short.
        action->Complete();
    });
    if (paused) move->Pause();
    // Stored before Start so that StopPlaying can reach the tween from any callback Start may run.
    moveTween = move;
    move->Start();
    if (destroyed()) return;

    // A camera that draws through the 3D book turns too; a camera of its own stays as it is.
    if (camera->isOrthographic || camera->renderCamera) return;
    // The record's rotation is negated: a target_rotation of (0, 30, 0) turns the node to (0, -30,
    // 0).
    auto turn = Tween::Rotate(Tween::TargetRef(node), time)->To(-targetRotate)->Ease(easeType)->RealTime()->Tags(tags);
    turn->OnComplete([lens] {
        if (Components::CameraComponent* c = lens.get()) c->UpdatePosition();
    });
    if (paused) turn->Pause();
    rotateTween = turn;
    turn->Start();
}

}  // namespace ViziVuzuza::Actions
