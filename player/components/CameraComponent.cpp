/*
 * Gives a scene its camera and drives that camera's zoom, the slide and fade of popups, and the
 * clip rectangle that popup shaders read. Initialize creates the camera on a child entity unless
 * the view comes from elsewhere, so renderCamera may be null and the zoom and popup methods check
 * for it. Popup tweens raise positionUpdateRequired, and LateUpdate answers with one recalculation
 * per frame. Zoom also depends on the screen orientation, which is followed through a subscription
 * held between OnEnable and OnDisable. Callbacks hold handles, since they may outlive the
 * component or camera.
 */
#include "player/components/CameraComponent.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Shader.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Constants.h"
#include "player/Node.h"
#include "player/BookContext.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/components/PhysicsRaycaster2D.h"

namespace ViziVuzuza::Components {

namespace {

// Long side over short side, so turning the screen does not change it: 2400 by 1080 and 1080 by
// 2400 both give 2.22. A screen size of zero gives 1 instead of a division by zero.
float ScreenRatio() {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const float shortSide = std::min(w, h);
    return shortSide > 0 ? std::max(w, h) / shortSide : 1.0f;
}

}  // namespace

// Popup, HUD popup and HUD cameras each see a single layer bit and do not clear, so what lies
// beneath stays visible. Depths order them as scene 1, HUD 5, popup 7, HUD popup 8; other scene
// types share the default, which clears.
CameraComponent::Setup CameraComponent::SetupFor(int sceneType) {
    switch (static_cast<Scene::Type>(sceneType)) {
        case Scene::Type::Popup: return {static_cast<int>(Constants::Layer::Popup), 7, 1u << 9, false};
        case Scene::Type::HUDPopup: return {static_cast<int>(Constants::Layer::HUDPopup), 8, 1u << 11, false};
        case Scene::Type::HUD: return {static_cast<int>(Constants::Layer::HUD), 5, 1u << 10, false};
        default: return {static_cast<int>(Constants::Layer::Default), 1, 1u, true};
    }
}

Scene* CameraComponent::OwnScene() const { return node ? node->scene : nullptr; }

ScreenOrientationManager* CameraComponent::OrientationManager() const {
    return node && node->context ? node->context->screenOrientationManager : nullptr;
}

void CameraComponent::Initialize(const TablePtr& data) {
    const Hashtable empty;
    // A null record is read as an empty one, which gives an orthographic camera, zoom 1 and a
    // black background.
    const Hashtable& record = data ? *data : empty;
    isOrthographic = HashtableExtensions::GetString(record, "projection", "orthographic") == "orthographic";
    initialZoom = HashtableExtensions::GetFloat(record, "zoom", 1.0f);
    backgroundColor = HashtableExtensions::GetColor32(record, "background", DataColor32(0, 0, 0, 255), 1.0f);

    const BookContext* context = node ? node->context : nullptr;
    Scene* scene = OwnScene();
    // In two cases the node gets no camera of its own: a perspective node in a flip book, and a
    // non-HUD scene of an augmented reality project without the default painting.
    const bool flipBookCamera = !isOrthographic && context && context->flipBook;
    const bool trackerCamera = context && node->project && node->project->IsAugmentedReality &&
                               !context->arDefaultPainting && !(scene && scene->type == Scene::Type::HUD);
    if (!renderCamera && !flipBookCamera && !trackerCamera) {
        engine::Entity* cameraEntity = engine::Entity::Create("_Camera", entity());
        cameraEntity->transform().SetLocalPosition(engine::Vector3::zero());
        cameraEntity->transform().SetLocalScale(engine::Vector3::one());
        cameraEntity->transform().SetLocalRotation(engine::Quaternion::identity());
        renderCamera = cameraEntity->AddBehaviour<engine::Camera>();
        // Kept beside the raw pointer because the camera sits on a child entity and may be gone
        // before OnDestroy runs.
        cameraHandle_ = engine::Handle<engine::Camera>(renderCamera);
        renderCamera->orthographic = isOrthographic;
        renderCamera->fieldOfView = 45.0f;
        renderCamera->backgroundColor = engine::Color(backgroundColor);
        const Setup setup = SetupFor(scene ? static_cast<int>(scene->type) : -1);
        cameraEntity->layer = setup.layer;
        renderCamera->depth = setup.depth;
        renderCamera->cullingMask = setup.cullingMask;
        renderCamera->clearFlags = setup.clears ? engine::CameraClearFlags::SolidColor : engine::CameraClearFlags::Nothing;
        raycaster = cameraEntity->AddBehaviour<PhysicsRaycaster2D>();
        raycaster->scene = scene;
    }

    // Text other than the two known words leaves the default orientation as it was.
    const std::string orientation = HashtableExtensions::GetString(record, "orientation", "landscape");
    if (orientation == "landscape")
        defaultScreenOrientation = ScreenOrientation::Landscape;
    else if (orientation == "portrait")
        defaultScreenOrientation = ScreenOrientation::Portrait;
    screenOrientation = defaultScreenOrientation;
}

void CameraComponent::Reset() {
    BaseComponent::Reset();
    // Set directly because SetZoom returns early on an equal value; the update below must run in
    // any case.
    zoom = initialZoom;
    screenOrientation = defaultScreenOrientation;
    Scene* scene = OwnScene();
    // HUD and HUD popup scenes lie over another scene, so they leave the screen's orientation to
    // it.
    const bool overlay = scene && (scene->type == Scene::Type::HUD || scene->type == Scene::Type::HUDPopup);
    if (ScreenOrientationManager* manager = OrientationManager(); manager && !overlay)
        manager->SetOrientation(screenOrientation);
    // Has to follow SetOrientation, because the size depends on the orientation the manager now
    // reports.
    UpdateZoom(false);
    isTouchDown = false;
}

void CameraComponent::SetZoom(float value) {
    if (value == zoom) return;
    zoom = value;
    UpdateZoom(false);
}

void CameraComponent::UpdateZoom(bool animated) {
    if (!renderCamera) return;
    Scene* scene = OwnScene();
    float base = DEFAULT_ZOOM;
    if (scene && scene->type == Scene::Type::Popup)
        base = scene->fullscreen ? DEFAULT_ZOOM : POPUP_ZOOM;
    else if (scene && scene->type == Scene::Type::HUDPopup)
        base = HUD_POPUP_ZOOM;
    const float size = zoom * base;
    // Written as a negated test so that NaN is refused along with zero and negative sizes.
    if (!(size > 0.0f)) return;
    const ScreenOrientationManager* manager = OrientationManager();
    const bool portrait = manager && manager->Orientation() == ScreenOrientation::Portrait;
    // Portrait enlarges the size by the screen ratio: a size of 10 on a 16:9 screen becomes about
    // 17.8.
    const float factor = portrait ? ScreenRatio() : 1.0f;
    // A zoom tween still running would overwrite the new size. The tag limits the stop to zoom, so
    // a popup's slide and fade on the same camera go on.
    Tween::Stop(renderCamera, kZoomTag);
    if (!animated) {
        renderCamera->orthographicSize = size * factor;
        return;
    }
    engine::Handle<engine::Camera> camera(renderCamera);
    Tween::Value(0.5f)
        ->From(renderCamera->orthographicSize)
        ->To(size * factor)
        ->Ease(Tween::EaseType::easeInOutQuad)
        ->Tags({kZoomTag})
        ->Target(renderCamera)
        ->OnUpdate([camera](float v) {
            if (engine::Camera* c = camera.get()) c->orthographicSize = v;
        })
        ->Start();
}

void CameraComponent::OpenPopup(std::function<void()> onComplete) {
    if (!renderCamera) {
        // Without a camera there is nothing to animate, but the caller is still told, so a popup
        // sequence does not hang.
        if (onComplete) onComplete();
        return;
    }
    if (const BookContext* context = Context(); context && context->bindPopupCanvas) context->bindPopupCanvas(renderCamera);
    Scene* scene = OwnScene();
    const bool overlay = scene && scene->type == Scene::Type::HUDPopup;
    const float time = scene && scene->fullscreen ? 0.0f : kPopupTime;
    engine::Transform& t = renderCamera->transform();
    // The order matters: the camera is put at rest, its world position is noted as the reference
    // for the clip rectangle, and only then is it moved to the start of the slide.
    t.SetLocalPosition(engine::Vector3::zero());
    initialCameraPosition = t.position();
    t.SetLocalPosition({0, overlay ? kHudPopupSlide : kPopupSlide, 0});
    positionUpdateRequired = true;
    // Set at once so that an alpha left from an earlier popup is not shown before the first tween
    // step.
    SetFadeAlpha(0.0f);

    AnimatePopup(true, time, overlay, std::move(onComplete));
}

void CameraComponent::HidePopup(std::function<void()> onComplete) {
    if (!renderCamera) {
        if (onComplete) onComplete();
        return;
    }
    Scene* scene = OwnScene();
    const bool overlay = scene && scene->type == Scene::Type::HUDPopup;
    const float time = scene && scene->fullscreen ? 0.0f : kPopupTime;
    // The place where closing starts becomes the reference point that UpdateClipRect projects.
    initialCameraPosition = renderCamera->transform().position();
    positionUpdateRequired = true;

    AnimatePopup(false, time, overlay, std::move(onComplete));
}

// Runs two tweens side by side, a linear fade and an eased slide; completion hangs on the slide.
void CameraComponent::AnimatePopup(bool opening, float time, bool overlay, std::function<void()> onComplete) {
    engine::Handle<CameraComponent> self(this);
    Tween::Value(time)
        ->From(opening ? 0.0f : fadeAlpha)
        ->To(opening ? 1.0f : 0.0f)
        ->Ease(Tween::EaseType::linear)
        ->Target(renderCamera)
        ->OnUpdate([self](float v) {
            if (CameraComponent* c = self.get()) c->SetFadeAlpha(v);
        })
        ->Start();
    // The overlay's popup only fades; its completion is never called.
    if (overlay) return;
    Tween::Move(renderCamera, time)
        ->ToY(opening ? 0.0f : kPopupSlide)
        ->Local()
        ->Ease(opening ? Tween::EaseType::easeOutCirc : Tween::EaseType::easeInCirc)
        ->OnUpdate([self] {
            if (CameraComponent* c = self.get()) c->positionUpdateRequired = true;
        })
        ->OnComplete([self, opening, onComplete] {
            if (CameraComponent* c = self.get()) {
                c->positionUpdateRequired = true;
                // Slid away: the popup canvases go with it.
                const BookContext* context = c->Context();
                if (!opening && context && context->bindPopupCanvas) context->bindPopupCanvas(nullptr);
            }
            // Outside the handle check on purpose: the caller is told even if this component has
            // gone meanwhile.
            if (onComplete) onComplete();
        })
        ->Start();
}

const BookContext* CameraComponent::Context() const { return node ? node->context : nullptr; }

void CameraComponent::SetFadeAlpha(float alpha) {
    // Remembered as well as passed on, because the closing fade starts from it.
    fadeAlpha = alpha;
    if (const BookContext* context = Context(); context && context->setPopupFade) context->setPopupFade(alpha);
}

void CameraComponent::UpdatePosition() {
    // A perspective camera node that draws through the 3D book hands the book's camera rig its
    // pose; a camera of its own, and a book without the rig, have nothing to hand on.
    BookContext* context = node ? node->context : nullptr;
    if (isOrthographic || renderCamera || !context || !context->cameraControl) return;
    context->cameraTargetPosition = transform().position();
    context->cameraTargetRotation = transform().rotation();
}

engine::Vector4 CameraComponent::PopupClipRect(float viewportX, float viewportY, float ratio, bool fullscreen) {
    // Viewport coordinates run from 0 to 1, the rectangle from -1 to 1, so the centre 0.5 becomes
    // 0.
    const float a = (viewportX - 0.5f) * 2.0f;
    const float b = (viewportY - 0.5f) * 2.0f;
    if (fullscreen) {
        // At 16:9 this is 1 - 3 = -2, which puts a centred rectangle's sides at -3 and 3, well
        // beyond the screen, so the sides are not cut.
        const float g = 1.0f - 5.3333335f / ratio;
        return {a - 1.0f + g, b - 1.0f, a + 1.0f - g, b + 1.0f};
    }
    constexpr float h = 0.82857144f;
    // Narrows the sides as the screen gets wider. At 4:3 it is about 0 and a centred popup gets
    // 0.829 each way; at 16:9 it is 0.207, leaving x at 0.621 and y at 0.829.
    const float g = (1.0f - 1.3333334f / ratio) * h;
    return {a - h + g, b - h, a + h - g, b + h};
}

void CameraComponent::UpdateClipRect() {
    // Cleared before the early return, so a camera with nothing to update does not come back here
    // each frame.
    positionUpdateRequired = false;
    Scene* scene = OwnScene();
    if (!renderCamera || (scene && scene->type == Scene::Type::HUDPopup)) return;
    // The noted point stays fixed while the camera slides, so its viewport position shifts and the
    // rectangle travels with the popup on screen.
    const engine::Vector3 p = renderCamera->WorldToViewportPoint(initialCameraPosition);
    const bool fullscreen = scene && scene->fullscreen;
    engine::Shader::SetGlobalVector("_PopupClipRect", PopupClipRect(p.x, p.y, ScreenRatio(), fullscreen));
    Project* project = node ? node->project : nullptr;
    Scene* overlay = project ? project->hudPopupScene : nullptr;
    // The HUD popup's camera follows this one's offset, scaled down, so both slide together;
    // fullscreen popups leave it alone.
    if (overlay && overlay->sceneCamera && overlay->sceneCamera->renderCamera && !fullscreen)
        overlay->sceneCamera->renderCamera->transform().SetLocalPosition(renderCamera->transform().localPosition() /
                                                                         1.107f);
}

void CameraComponent::LateUpdate() {
    // Several tween steps may raise the flag in one frame; the rectangle is still worked out once.
    if (positionUpdateRequired) UpdateClipRect();
}

void CameraComponent::OnEnable() {
    ScreenOrientationManager* manager = OrientationManager();
    if (!manager) return;
    engine::Handle<CameraComponent> self(this);
    orientationListener_ = manager->onOrientationChange.Subscribe([self](ScreenOrientation) {
        CameraComponent* c = self.get();
        if (!c) return;
        Scene* scene = c->OwnScene();
        // The zoom glides only when the scene is active; a hidden scene gets its new size at once.
        c->UpdateZoom(scene && scene->entity() && scene->entity()->activeInHierarchy());
    });
    // Catches a turn of the screen that happened while the component was disabled and not
    // listening.
    if (screenOrientation != manager->Orientation()) UpdateZoom(false);
}

void CameraComponent::OnDisable() { orientationListener_.Reset(); }

void CameraComponent::OnDestroy() {
    orientationListener_.Reset();
    // Stops without a tag, so zoom, fade and slide end together, as they share this camera as
    // target. The handle shows whether the camera still exists.
    if (engine::Camera* camera = cameraHandle_.get()) Tween::Stop(camera);
    renderCamera = nullptr;
}

}  // namespace ViziVuzuza::Components
