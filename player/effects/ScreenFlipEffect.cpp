/*
 * Runs the phases of a scene switch on the screen's curl overlay, handing a phase to BaseEffect
 * when no overlay was found. PreProcess stores the handle that Process and PostProcess work on, so
 * it has to run first. The completion callback travels through capture, delay and curl, and is
 * still passed to Complete when the effect or the overlay is gone by the time a step runs.
 */
#include "player/effects/ScreenFlipEffect.h"

#include "engine/core/Entity.h"
#include "engine/core/Level.h"
#include "foundation/tween/Tween.h"
#include "player/Scene.h"
#include "player/components/CameraComponent.h"
#include "player/effects/ScreenFlip.h"
#include "player/flipbook/Book.h"
#include "player/Player.h"

namespace ViziVuzuza {

ScreenFlip* ScreenFlipEffect::FindScreenFlip() {
    for (int i = 0; i < engine::Level::count(); ++i) {
        const engine::Level* level = engine::Level::GetAt(i);
        if (!level || !level->isLoaded()) continue;
        for (int r = 0; r < level->rootCount(); ++r) {
            const engine::Entity* root = level->GetRoot(r);
            if (!root) continue;
            if (ScreenFlip* flip = root->GetBehaviourInChildren<ScreenFlip>(true)) return flip;
        }
    }
    return nullptr;
}

void ScreenFlipEffect::PreProcess(Callback onComplete) {
    screenFlip_ = engine::Handle<ScreenFlip>(FindScreenFlip());
    ScreenFlip* flip = screenFlip_.get();
    if (!flip) {
        BaseEffect::PreProcess(std::move(onComplete));
        return;
    }
    engine::Handle<ScreenFlipEffect> self(this);
    // The qualified call skips virtual dispatch; a plain PreProcess would enter this override
    // again and capture a second time.
    auto then = [self, onComplete = std::move(onComplete)] {
        if (self) self->BaseEffect::PreProcess(onComplete);
        else Complete(onComplete);
    };
    if (direction == SwitchDirection::Backward) {
        engine::Camera* camera = nullptr;
        // A missing new scene or scene camera leaves the pointer null, and the backward curl is
        // still prepared.
        if (newScene && newScene->sceneCamera) camera = newScene->sceneCamera->renderCamera;
        flip->PrepareBackward(camera, std::move(then));
    } else {
        flip->PrepareForward(std::move(then));
    }
}

void ScreenFlipEffect::Process(Callback onComplete) {
    if (!screenFlip_) {
        BaseEffect::Process(std::move(onComplete));
        return;
    }
    // The 3D book, when there is one, lies open at the new scene's pages under the curl.
    if (player && player->flipBook && newScene) {
        if (player->flipBook->cover) player->flipBook->cover->progress = 0.0f;
        player->flipBook->SetLeftPage(newScene->LeftPage());
        player->flipBook->SetRightPage(newScene->RightPage());
    }
    engine::Handle<ScreenFlipEffect> self(this);
    const bool backwardCurl = direction == SwitchDirection::Backward;
    // With no old scene to turn away from, the curl runs silently.
    const bool playSound = oldScene != nullptr;
    Tween::Delay(CurlDelay, [self, backwardCurl, playSound, onComplete = std::move(onComplete)] {
        // Both handles are checked here, since the effect or the overlay can be destroyed during
        // the 0.1 s delay.
        ScreenFlip* flip = self ? self->screenFlip_.get() : nullptr;
        if (!flip) {
            Complete(onComplete);
        } else if (backwardCurl) {
            flip->FlipBackward(onComplete, playSound);
        } else {
            flip->FlipForward(onComplete, playSound);
        }
    })->Start();
}

void ScreenFlipEffect::PostProcess(Callback onComplete) {
    if (ScreenFlip* flip = screenFlip_.get()) flip->PostFlip();
    BaseEffect::PostProcess(std::move(onComplete));
}

}  // namespace ViziVuzuza
