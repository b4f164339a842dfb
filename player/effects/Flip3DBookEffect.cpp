/*
 * Animates the 3D book towards the new scene, then hands over to the plain effect's Process, which
 * sets the final pages and completes the phase. A cover progress other than zero leads to opening
 * the book after a pause; zero leads to turning a page.
 */
#include "player/effects/Flip3DBookEffect.h"

#include <algorithm>

#include "foundation/tween/Tween.h"
#include "player/Player.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/flipbook/Book.h"

namespace ViziVuzuza {

void Flip3DBookEffect::Process(Callback onComplete) {
    FlipBook::Book* book = player ? player->flipBook : nullptr;
    if (!book || !book->cover || !newScene) {
        BaseEffect::Process(std::move(onComplete));
        return;
    }
    // The index in the project's list, so its third page gives 2; -1 stands for a scene that is
    // not listed.
    int page = -1;
    if (player->project) {
        const auto& pages = player->project->pages;
        const auto it = std::find(pages.begin(), pages.end(), newScene);
        if (it != pages.end()) page = static_cast<int>(it - pages.begin());
    }
    engine::Handle<Flip3DBookEffect> self(this);
    auto then = [self, onComplete] {
        if (self) self->BaseEffect::Process(onComplete);
        else Complete(onComplete);
    };
    if (book->cover->progress != 0.0f) {
        // The book or scene may be gone when the delay ends; the phase must still complete then,
        // or the switch would wait forever.
        engine::Handle<FlipBook::Book> target(book);
        engine::Handle<Scene> scene(newScene);
        Tween::Delay(OpenDelay, [target, scene, page, then] {
            FlipBook::Book* b = target.get();
            Scene* s = scene.get();
            if (!b || !s) {
                then();
                return;
            }
            b->OpenBook(page, s->LeftPage(), s->RightPage(), then);
        })->Target(this)->Start();
        return;
    }
    const FlipBook::Cover::FlipSide side =
        direction == SwitchDirection::Forward ? FlipBook::Cover::FlipSide::right2left : FlipBook::Cover::FlipSide::left2right;
    book->FlipPage(page, side, oldScene ? oldScene->LeftPage() : nullptr, oldScene ? oldScene->RightPage() : nullptr,
                   newScene->LeftPage(), newScene->RightPage(), then);
}

}  // namespace ViziVuzuza
