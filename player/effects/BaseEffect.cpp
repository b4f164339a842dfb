/*
 * Carries a scene switch through its three phases without drawing a transition, keeping the 3D
 * book in step with the scenes. PreProcess turns scene touches off and hides the book early if the
 * new scene does not use it, Process puts the new scene's pages in it, and PostProcess forgets
 * both scenes.
 */
#include "player/effects/BaseEffect.h"

#include "engine/core/Entity.h"
#include "player/Player.h"
#include "player/Scene.h"
#include "player/flipbook/Book.h"

namespace ViziVuzuza {

namespace {

// The scenes the 3D book shows: its pages lie open on the table for them.
bool ShowsBook(const Scene* scene) {
    return scene && (scene->type == Scene::Type::Contents || scene->type == Scene::Type::Scene3D ||
                     scene->type == Scene::Type::ReadPage);
}

}  // namespace

void BaseEffect::PreProcess(Callback onComplete) {
    if (player && player->flipBook) {
        SetGlobalRaycasterScene(nullptr);
        if (newScene && !ShowsBook(newScene)) player->flipBook->entity()->SetActive(false);
    }
    Complete(onComplete);
}

void BaseEffect::Process(Callback onComplete) {
    if (player && player->flipBook && newScene) {
        FlipBook::Book* book = player->flipBook;
        if (book->cover) book->cover->progress = 0.0f;
        book->SetLeftPage(newScene->LeftPage());
        book->SetRightPage(newScene->RightPage());
        book->entity()->SetActive(ShowsBook(newScene));
    }
    Complete(onComplete);
}

void BaseEffect::PostProcess(Callback onComplete) {
    SetGlobalRaycasterScene(nullptr);
    // Cleared before completing, so scenes written by the completion are not wiped.
    oldScene = nullptr;
    newScene = nullptr;
    Complete(onComplete);
}

}  // namespace ViziVuzuza
