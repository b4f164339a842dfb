/*
 * Turns a pointer position into raycast results for the physics colliders of one scene, and
 * reports presses and releases to that scene. Raycast first checks that the scene may answer at
 * all, then casts a ray through the event camera, keeps the hits that belong to its scene and
 * appends them, highest sorting order first. The press and release handling follows at its end, so
 * a call that returns early skips that as well.
 */
#include "player/components/PhysicsRaycaster2D.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "player/BookContext.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/assets/AssetsManager.h"
#include "player/components/CameraComponent.h"
#include "player/components/UITextComponent.h"
#include "player/components/IPhysicsRaycastable.h"

namespace ViziVuzuza::Components {

void PhysicsRaycaster2D::Awake() {
    BaseRaycaster::Awake();
    // Raycast only clears the list, which keeps this room from one call to the next.
    hits.reserve(kMaxHits);
}

// The entity's own camera is remembered once found. The main camera is only a fallback and is
// looked up anew each time, so a change of main camera is followed.
engine::Camera* PhysicsRaycaster2D::eventCamera() const {
    if (!eventCamera_ && entity()) eventCamera_ = entity()->GetBehaviour<engine::Camera>();
    return eventCamera_ ? eventCamera_ : engine::Camera::main();
}

int PhysicsRaycaster2D::depth() const {
    engine::Camera* camera = eventCamera();
    return camera ? static_cast<int>(camera->depth) : kNoCameraDepth;
}

int PhysicsRaycaster2D::finalEventMask() const {
    engine::Camera* camera = eventCamera();
    // A layer counts only if the camera draws it and the event mask lets it through: masks 0110
    // and 0011 leave 0010.
    return camera ? static_cast<int>(camera->cullingMask) & eventMask_ : kNoEventMaskSet;
}

bool PhysicsRaycaster2D::PrimaryPressedThisFrame() {
    // While there are touches the mouse is ignored, and only the first touch counts.
    if (engine::Input::touchCount() > 0) return engine::Input::GetTouch(0).phase == engine::TouchPhase::Began;
    return engine::Input::GetMouseButtonDown(0);
}

bool PhysicsRaycaster2D::PrimaryReleasedThisFrame() {
    if (engine::Input::touchCount() > 0) {
        engine::TouchPhase phase = engine::Input::GetTouch(0).phase;
        // A cancelled touch counts as a release too, so that a press cut short does not stay held.
        return phase == engine::TouchPhase::Ended || phase == engine::TouchPhase::Canceled;
    }
    return engine::Input::GetMouseButtonUp(0);
}

// An open popup silences the current scene and the overlay; only the popup itself and the
// overlay's popup scene answer. Expects a non-null scene, which Raycast checks beforehand.
bool PhysicsRaycaster2D::SceneAnswers() const {
    const BookContext::Controller* controller = scene->context ? scene->context->controller : nullptr;
    Project* project = scene->project;
    if (!project || !controller) return false;
    Scene* popup = controller->GetCurrentPopup();
    if (popup) return scene == popup || scene == project->hudPopupScene;
    return scene == project->hudScene || scene == project->hudPopupScene || scene == controller->GetCurrentScene();
}

void PhysicsRaycaster2D::Raycast(engine::PointerEventData& eventData,
                                 std::vector<engine::RaycastResult>& resultAppendList) {
    engine::Camera* camera = eventCamera();
    if (!touchesEnabled || !camera || !scene || !scene->context || !scene->context->controller || !scene->project)
        return;
    const BookContext& context = *scene->context;
    const AssetsManager* assets = context.assetsManager;
    // Input is ignored while scenes switch or assets load; a missing assets manager counts as not
    // loading.
    if (context.controller->Switching() || (assets && assets->Loading())) return;
    if (!camera->isActiveAndEnabled()) return;
    if (!SceneAnswers()) return;

    const engine::Ray ray = camera->ScreenPointToRay(engine::Vector3(eventData.position.x, eventData.position.y, 0));
    const float length = camera->farClipPlane - camera->nearClipPlane;
    const int count = engine::Physics::RaycastNonAlloc(ray, hitsArray, length, finalEventMask());

    hits.clear();
    for (int i = 0; i < count; ++i) {
        const engine::RaycastHit& hit = hitsArray[static_cast<size_t>(i)];
        if (!hit.collider || !hit.collider->enabled()) continue;
        auto* target = hit.collider->entity()->GetBehaviour<IPhysicsRaycastable>();
        // Colliders of other scenes are skipped rather than treated as obstacles, so they do not
        // hide a target behind them.
        if (!target || target->GetScene() != scene) continue;
        hits.emplace_back(hit, target->GetSortingOrder());
    }
    // Nearest first among equal sorting orders: the physics answer is already by distance.
    if (hits.size() > 1)
        std::stable_sort(hits.begin(), hits.end(), [](const auto& a, const auto& b) { return a.second > b.second; });

    for (const auto& [hit, order] : hits) {
        engine::RaycastResult result;
        result.entity = engine::Handle<engine::Entity>(hit.collider->entity());
        result.module = engine::Handle<engine::BaseRaycaster>(this);
        result.distance = hit.distance;
        // The list may already hold results from elsewhere, so numbering goes on from its current
        // size.
        result.index = static_cast<int>(resultAppendList.size());
        result.sortingLayer = 0;
        result.sortingOrder = order;
        result.depth = 0;
        result.worldPosition = hit.point;
        result.worldNormal = hit.normal;
        result.screenPosition = eventData.position;
        resultAppendList.push_back(result);
    }

    const bool pressed = PrimaryPressedThisFrame();
    if (pressed && scene == scene->project->hudScene) {
        // A press on an overlay button closes the reader's enlarged texts; one on empty overlay
        // space closes the overlay's panels.
        if (!hits.empty())
            UITextComponent::CollapseAll(*scene->project);
        else
            scene->HideHUDPanels();
    }
    if (CameraComponent* sceneCamera = scene->sceneCamera) {
        const bool overlay = scene->type == Scene::Type::HUD || scene->type == Scene::Type::HUDPopup;
        // The press test looks at the whole result list, so entries that were there before this
        // call count too. Presses are reported only for overlay scenes, releases for every scene
        // type.
        sceneCamera->OnPointer(pressed && !resultAppendList.empty() && overlay, PrimaryReleasedThisFrame());
    }
}

}  // namespace ViziVuzuza::Components
