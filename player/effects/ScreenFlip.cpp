/*
 * Turns the screen like a paper page, using pictures of the screen on an overlay with its own
 * camera. Going forward, a capture of the old screen curls away over the live new scene. Going
 * backward, the new scene draws into a render texture on a page that uncurls over a capture of the
 * old screen. The calls must come in order: a Prepare method, its completion, the matching Flip
 * method, then PostFlip, since the flips themselves leave the overlay showing.
 */
#include "player/effects/ScreenFlip.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "foundation/tween/Tween.h"
#include "player/AudioManager.h"
#include "player/Player.h"
#include "player/effects/PageFlip.h"

namespace ViziVuzuza {

namespace {

void SetActive(engine::Entity* entity, bool active) {
    if (entity) entity->SetActive(active);
}
engine::Entity* ObjectOf(const engine::Behaviour* behaviour) { return behaviour ? behaviour->entity() : nullptr; }
engine::Entity* ParentOf(const engine::Behaviour* behaviour) {
    return behaviour && behaviour->entity() ? behaviour->entity()->parent() : nullptr;
}

// Makes an object on the overlay layer that fills its parent: the anchors span it and both offsets
// are zero.
engine::Entity* Stretched(const char* name, engine::Entity* parent) {
    engine::Entity* e = engine::Entity::Create<engine::RectTransform>(name, parent);
    e->layer = ScreenFlip::OverlayLayer;
    auto* rt = e->transformAs<engine::RectTransform>();
    rt->SetAnchors({0, 0}, {1, 1});
    rt->SetOffsetMin({0, 0});
    rt->SetOffsetMax({0, 0});
    return e;
}

}  // namespace

// Builds the whole overlay under one root and returns it switched off. Without a clip no audio
// source is made, and the flips are silent.
ScreenFlip* ScreenFlip::Create(engine::Entity* parent, Player* player, std::shared_ptr<engine::AudioClip> flipClip) {
    engine::Entity* root = engine::Entity::Create("ScreenFlip", parent);
    auto* flip = root->AddBehaviour<ScreenFlip>();
    flip->player = player;

    engine::Entity* cameraObject = engine::Entity::Create("RenderCamera", root);
    cameraObject->layer = OverlayLayer;
    auto* camera = cameraObject->AddBehaviour<engine::Camera>();
    // Orthographic, so the curl's lift only orders the faces; far enough to keep the whole lift.
    camera->orthographic = true;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 2000;
    camera->depth = 100;
    // This camera draws the overlay layer alone and clears nothing, so what other cameras drew
    // stays visible wherever the page has curled away.
    camera->cullingMask = 1u << OverlayLayer;
    camera->clearFlags = engine::CameraClearFlags::Nothing;
    flip->renderCamera = camera;

    engine::Entity* canvasObject = engine::Entity::Create<engine::RectTransform>("Canvas", cameraObject);
    canvasObject->layer = OverlayLayer;
    auto* canvas = canvasObject->AddBehaviour<engine::Canvas>();
    canvas->SetRenderMode(engine::Canvas::RenderMode::ScreenSpaceCamera);
    canvas->planeDistance = 1000;
    canvas->SetWorldCamera(camera);

    engine::Entity* forwardGroup = Stretched("Forward", canvasObject);
    flip->forward = Stretched("Page", forwardGroup)->AddBehaviour<PageFlip>();
    engine::Entity* backwardGroup = Stretched("Backward", canvasObject);
    // Created before the page, so as the earlier sibling it is drawn beneath it.
    flip->backwardImage = Stretched("Under", backwardGroup)->AddBehaviour<engine::RawImage>();
    flip->backward = Stretched("Page", backwardGroup)->AddBehaviour<PageFlip>();
    for (PageFlip* page : {flip->forward, flip->backward}) page->SetRaycastTarget(false);
    flip->backwardImage->SetRaycastTarget(false);

    if (flipClip) {
        auto* sound = engine::Entity::Create("FlipSound", root)->AddBehaviour<engine::AudioSource>();
        sound->playOnAwake = false;
        sound->SetClip(std::move(flipClip));
        flip->flipSound = sound;
    }
    // The canvas is a child of the camera object, so switching that off hides everything. The
    // groups are switched off too, so that a preparation shows just its own one.
    for (engine::Entity* e : {cameraObject, forwardGroup, backwardGroup}) e->SetActive(false);
    return flip;
}

// The step is taken by value: the coroutine keeps its own copy across the wait, when the caller's
// is long gone.
engine::Routine ScreenFlip::AtEndOfFrame(std::function<void()> step) {
    co_await engine::EndOfFrame{};
    step();
}

// The routine gets a copy of the step, so the original can still be called when no routine starts.
void ScreenFlip::RunAtEndOfFrame(std::function<void()> step) {
    // An inactive object runs no routines; the capture is then of the last finished frame anyway,
    // and the switch still needs its completion.
    if (StartRoutine(AtEndOfFrame(step)) == 0) step();
}

void ScreenFlip::PrepareForward(Callback onComplete) {
    RunAtEndOfFrame([this, onComplete = std::move(onComplete)] {
        SetUpForward();
        if (onComplete) onComplete();
    });
}

void ScreenFlip::PrepareBackward(engine::Camera* camera, Callback onComplete) {
    // Stored before the step is scheduled, because SetUpBackward reads it at the end of the frame.
    backwardSceneCamera_ = engine::Handle<engine::Camera>(camera);
    RunAtEndOfFrame([this, onComplete = std::move(onComplete)] {
        SetUpBackward();
        if (onComplete) onComplete();
    });
}

void ScreenFlip::SetUpForward() {
    // Comes first because it makes a new texture each time; the page must be given that one, not
    // the one it replaces.
    MakeCurrentScreenshot();
    if (forward) {
        // At zero the page lies flat and covers the screen with the picture just taken.
        forward->SetTime(0);
        forward->SetTexture(texture_.get());
    }
    // The overlay shows the old screen flat while the switch exchanges the scenes below it.
    SetActive(ObjectOf(renderCamera), true);
    SetActive(ParentOf(forward), true);
}

void ScreenFlip::SetUpBackward() {
    if (!renderTexture_) renderTexture_ = std::make_unique<engine::RenderTexture>(engine::Screen::width(), engine::Screen::height(), 0);
    // The new scene, once shown, draws into the curling page instead of onto the screen.
    if (engine::Camera* camera = backwardSceneCamera_.get()) camera->SetTargetTexture(renderTexture_.get());
    if (backward) backward->SetTexture(renderTexture_.get());
    MakeCurrentScreenshot();
    // The page starts fully curled away, so the capture beneath it is what the reader sees first.
    if (backward) backward->SetTime(1);
    if (backwardImage) backwardImage->SetTexture(texture_.get());
    SetActive(ObjectOf(renderCamera), true);
    SetActive(ParentOf(backward), true);
}

// Plays only if the caller wants it, a source and an audio manager exist, and sound effects are
// switched on. The volume is read anew for each flip.
void ScreenFlip::PlayFlipSound(bool playSound) const {
    if (!playSound || !flipSound || !player || !player->audioManager) return;
    if (!player->audioManager->Get(AudioManager::SoundFX)) return;
    flipSound->SetVolume(player->audioManager->SoundFXVolume());
    flipSound->Play();
}

void ScreenFlip::FlipForward(Callback onComplete, bool playSound) {
    PlayFlipSound(playSound);
    engine::Handle<ScreenFlip> self(this);
    Tween::Value(CurlDuration)
        ->From(CurledIn)
        ->To(CurledOut)
        ->OnUpdate([self](float value) {
            if (self && self->forward) self->forward->SetTime(value);
        })
        ->OnComplete([self, onComplete = std::move(onComplete)] {
            // The capture is released before the completion runs, so a completion that prepares
            // another flip does not have its new texture dropped.
            if (self) self->texture_.reset();
            if (onComplete) onComplete();
        })
        ->Start();
}

void ScreenFlip::FlipBackward(Callback onComplete, bool playSound) {
    PlayFlipSound(playSound);
    // The hand-over is counted in rendered frames, not seconds, so a slow device still gets to
    // draw the new scene into the page before the camera is released.
    const int frame0 = engine::Time::renderedFrameCount();
    engine::Handle<ScreenFlip> self(this);
    Tween::Value(CurlDuration)
        ->From(CurledOut)
        ->To(CurledIn)
        ->Ease(Tween::EaseType::easeOutQuad)
        ->OnUpdate([self, frame0](float value) {
            if (!self) return;
            // After a few frames the page keeps the picture it has and the live scene draws on the
            // screen behind the overlay again.
            if (self->backwardSceneCamera_ && engine::Time::renderedFrameCount() - frame0 > HandOverFrames)
                self->ReleaseSceneCamera();
            if (self->backward) self->backward->SetTime(value);
        })
        ->OnComplete([self, onComplete = std::move(onComplete)] {
            if (self) {
                // A flip that ends within the first few frames has not released the camera yet.
                // This must come before the render texture is freed, or the camera would still be
                // aimed at it. After an earlier release the handle is empty and the call does
                // nothing.
                self->ReleaseSceneCamera();
                self->texture_.reset();
                self->renderTexture_.reset();
            }
            if (onComplete) onComplete();
        })
        ->Start();
}

// A null target sends the camera's drawing back to the screen; emptying the handle makes further
// calls harmless.
void ScreenFlip::ReleaseSceneCamera() {
    if (engine::Camera* camera = backwardSceneCamera_.get()) camera->SetTargetTexture(nullptr);
    backwardSceneCamera_.reset();
}

// Switches off both groups whichever way the flip went, so the next one starts from the state
// Create left.
void ScreenFlip::PostFlip() {
    SetActive(ObjectOf(renderCamera), false);
    SetActive(ParentOf(forward), false);
    SetActive(ParentOf(backward), false);
}

void ScreenFlip::MakeCurrentScreenshot() {
    texture_ = std::make_unique<engine::Texture2D>(engine::Screen::width(), engine::Screen::height(),
                                                   engine::TextureFormat::RGB24, false);
    engine::RenderTexture* const previous = engine::RenderTexture::active;
    // With no active render texture, ReadPixels takes the screen itself. The previous target is
    // put back afterwards so that other drawing code is not disturbed.
    engine::RenderTexture::active = nullptr;
    texture_->ReadPixels(0, 0, engine::Screen::width(), engine::Screen::height(), 0, 0);
    engine::RenderTexture::active = previous;
    texture_->Apply(false, true);
}

void ScreenFlip::OnDestroy() {
    // If destroyed in the middle of a backward flip, the camera has to let go of the render
    // texture before that is freed.
    ReleaseSceneCamera();
    texture_.reset();
    renderTexture_.reset();
}

}  // namespace ViziVuzuza
