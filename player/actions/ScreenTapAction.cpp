/*
 * Polls touches, or the mouse when there are none, and turns them into TouchDown, TouchMove and
 * TouchUp. Down and move go through RunInstantiate, which may spawn a copy before it fires the
 * relations; up removes the copy first and fires afterwards. mousePosition must be set before
 * TouchDown or TouchMove, because FingerInWorld places copies from it. Relations may destroy this
 * action, so destroyed() is checked between steps.
 */
#include "player/actions/ScreenTapAction.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/components/CameraComponent.h"

namespace ViziVuzuza::Actions {

namespace {

// Compares squared lengths, so 1e-10 stands for a shift of 0.00001: in effect only an unchanged
// position counts as still.
bool Moved(engine::Vector2 a, engine::Vector2 b) { return (a - b).SqrMagnitude() >= 1e-10f; }

}  // namespace

void ScreenTapAction::Start() {
    InvokeRelations("Start");
    isActive = true;
    // Forgetting the finger lets the next press be taken even if the release of an earlier one was
    // not seen.
    fingerId = -1;
}

// A copy already under the finger keeps following it; the release can still remove it, but TouchUp
// then fires no "MouseUp".
void ScreenTapAction::StopPlaying() { isActive = false; }

// While the overlay scene's camera reports a touch, a new press is left to that scene. Moves and
// releases are not filtered this way.
bool ScreenTapAction::OverlayHeld() const {
    const Scene* hud = project ? project->hudScene : nullptr;
    return hud && hud->sceneCamera && hud->sceneCamera->isTouchDown;
}

engine::Vector3 ScreenTapAction::FingerInWorld() const {
    const engine::Camera* camera = scene && scene->sceneCamera ? scene->sceneCamera->renderCamera : nullptr;
    // Without a camera the screen coordinates are used as world coordinates unchanged.
    if (!camera) return engine::Vector3(mousePosition.x, mousePosition.y, kDepth);
    return camera->ScreenToWorldPoint(engine::Vector3(mousePosition.x, mousePosition.y, kDepth));
}

void ScreenTapAction::Update() {
    if (engine::Input::multiTouchEnabled() && engine::Input::touchCount() > 0) {
        // Copied: a handler may change the input's list.
        const std::vector<engine::Touch> touches = engine::Input::touches();
        for (const engine::Touch& touch : touches) {
            if (destroyed()) return;
            if (touch.phase == engine::TouchPhase::Ended && touch.fingerId == fingerId) {
                // Cleared before TouchUp, so relations fired from there already find no finger
                // tracked.
                fingerId = -1;
                TouchUp();
            } else if (touch.phase == engine::TouchPhase::Moved && touch.fingerId == fingerId && instantiatedObject) {
                if (Moved(touch.position, mousePosition)) {
                    mousePosition = touch.position;
                    TouchMove();
                }
            } else if (touch.phase == engine::TouchPhase::Began && isActive && fingerId < 0 && !OverlayHeld()) {
                fingerId = touch.fingerId;
                mousePosition = touch.position;
                TouchDown();
            }
        }
        // Frames with touches end here, so one press is not handled again by the mouse branch.
        return;
    }
    const engine::Vector3 mouse = engine::Input::mousePosition();
    const engine::Vector2 at(mouse.x, mouse.y);
    if (isActive && engine::Input::GetMouseButtonDown(0) && !OverlayHeld()) {
        mousePosition = at;
        TouchDown();
    }
    if (destroyed()) return;
    if (instantiatedObject && engine::Input::GetMouseButton(0) && Moved(at, mousePosition)) {
        mousePosition = at;
        TouchMove();
    }
    if (destroyed()) return;
    if (engine::Input::GetMouseButtonUp(0)) TouchUp();
}

void ScreenTapAction::TouchDown() { RunInstantiate("MouseDown"); }

void ScreenTapAction::TouchMove() {
    if (InstantiateAction::InstantiatedObject* current = instantiatedObject.get(); current && followOnMove)
        current->SetPosition(FingerInWorld());
    RunInstantiate("MouseMove");
}

void ScreenTapAction::TouchUp() {
    DestroyInstantiate();
    if (isActive) InvokeRelations("MouseUp");
}

void ScreenTapAction::RunInstantiate(std::string_view exitPoint) {
    Scope scope;
    const bool moving = exitPoint == "MouseMove";
    // A press spawns only while no copy is held. A move may spawn one on each call, and the handle
    // then passes to the newest.
    if (relations && (!instantiatedObject || moving)) {
        const std::shared_ptr<const std::vector<Relation>> list = relations;
        for (const Relation& r : *list) {
            if (!r.exitPoint || *r.exitPoint != exitPoint || !r.inPoint || *r.inPoint != "Return") continue;
            auto* spawner = dynamic_cast<InstantiateAction*>(ResolveTarget(r));
            if (!spawner || !spawner->isActive) continue;
            instantiatedObject = spawner->Instantiate(FingerInWorld());
            followOnMove = false;
            // The copy follows the finger only if a "MouseMove" relation leads to "Update" of the
            // same spawner that made it.
            for (const Relation& u : *list)
                if (u.exitPoint && *u.exitPoint == "MouseMove" && u.inPoint && *u.inPoint == "Update" &&
                    ResolveTarget(u) == spawner)
                    followOnMove = true;
            break;
        }
    }
    if (!destroyed()) InvokeRelations(exitPoint);
}

void ScreenTapAction::DestroyInstantiate() {
    InstantiateAction::InstantiatedObject* current = instantiatedObject.get();
    if (!current || !relations) return;
    // Only a relation to the action that made the copy may remove it. Without one the copy stays
    // in the handle, and while it exists a press spawns no other.
    BaseAction* maker = current->action.get();
    for (const Relation& r : *relations) {
        if (!r.exitPoint || *r.exitPoint != "MouseUp" || !r.inPoint || *r.inPoint != "Destroy") continue;
        if (ResolveTarget(r) != maker || !maker) continue;
        current->Remove();
        instantiatedObject = {};
        return;
    }
}

}  // namespace ViziVuzuza::Actions
