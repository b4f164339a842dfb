/*
 * Drives a 3D book whose shape is held by cover: turns asked for by a scene switch run as tweens
 * (OpenBook, FlipPage), while turns by finger are tracked frame by frame in LateUpdate. Both write
 * progress values into cover, and UploadMeshes turns them into meshes, colliders and materials at
 * the end of the frame. A finger turn goes from HandleHit to StartFlippingByHand and ends in
 * CompleteFlippingByHand or CancelFlippingByHand. The two paths share flags: autoFlip marks a
 * tweened turn, flippingByFinger a held one, and processing blocks a new finger turn.
 */
#include "player/flipbook/Book.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/tween/Tween.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/SceneSwitch.h"
#include "player/assets/AssetsManager.h"
#include "player/components/ButtonComponent.h"
#include "player/components/PhysicsRaycaster2D.h"
#include "player/flipbook/FingerFlip.h"
#include "player/flipbook/PageTable.h"

namespace FlipBook {

using ViziVuzuza::Player;
using ViziVuzuza::Scene;

namespace {

constexpr float kTurnSeconds = 0.5f;
constexpr float kRayLength = 1000.0f;
constexpr const char* kPageTag = "page";
// The turning page draws after the pages and the shadow under it.
constexpr int kFlippingQueue = 2900;

bool TouchesEnabled() { return ViziVuzuza::Components::PhysicsRaycaster2D::touchesEnabled; }

}  // namespace

// --- Page table and the switch's turns ---

void Book::UpdatePages() {
    if (!cover) return;
    std::vector<bool> is3D;
    if (player && player->project) {
        is3D.reserve(player->project->pages.size());
        for (const Scene* page : player->project->pages) is3D.push_back(page && page->type == Scene::Type::Scene3D);
    }
    pagesProgress = PageTable::Build(is3D);
    if (pagesProgress.empty()) {
        cover->bookProgress = 0.0f;
        return;
    }
    const float p = PageTable::At(pagesProgress, player ? player->GetCurrentPageIndex() : 0);
    // The three values are set together, so a later turn interpolates from the page shown now and
    // nothing moves here.
    currentBookProgress = targetBookProgress = cover->bookProgress = p;
}

// Swings the cover from where it stands (1 or -1 when closed) to 0, the open position, in 0.5 s.
// bookProgress jumps to the new page's value at once. Without a cover the callback runs
// immediately.
void Book::OpenBook(int newPageIndex, engine::Material* leftPage, engine::Material* rightPage, Callback onComplete) {
    if (!cover) {
        if (onComplete) onComplete();
        return;
    }
    SetLeftPage(leftPage);
    SetRightPage(rightPage);
    const float p = PageTable::At(pagesProgress, newPageIndex);
    currentBookProgress = targetBookProgress = cover->bookProgress = p;
    processing = true;
    engine::Handle<Book> self(this);
    Tween::Value(kTurnSeconds)
        ->From(cover->progress)
        ->To(0.0f)
        ->OnUpdate([self](float value) {
            if (self && self->cover) self->cover->progress = value;
        })
        ->OnComplete([self, onComplete = std::move(onComplete)] {
            if (self) self->processing = false;
            if (onComplete) onComplete();
        })
        ->Target(this)
        ->Start();
}

// Turns one sheet by tween, from the spread A|B to C|D. Forward, the sheet carries B on its right
// face and C on its left; the first update puts D on the right, where the sheet lifts off, and the
// end puts C on the left, where it lands. Backward mirrors this: the sheet carries A and D, C
// appears on the left first and D on the right last.
void Book::FlipPage(int newPageIndex, Cover::FlipSide flipSide, engine::Material* oldLeftPage,
                    engine::Material* oldRightPage, engine::Material* newLeftPage, engine::Material* newRightPage,
                    Callback onComplete) {
    if (!cover) {
        if (onComplete) onComplete();
        return;
    }
    const bool forward = flipSide == Cover::FlipSide::right2left;
    cover->flipSide = flipSide;
    cover->activateFlippingPages = true;
    targetBookProgress = PageTable::At(pagesProgress, newPageIndex);
    if (flipParticles) flipParticles->Play();
    processing = flipping = autoFlip = true;
    if (forward) {
        SetLeftFlippingPage(newLeftPage);
        SetRightFlippingPage(oldRightPage);
    } else {
        SetLeftFlippingPage(oldLeftPage);
        SetRightFlippingPage(newRightPage);
    }
    cover->pagesProgress = 0.01f;
    PlayFlipSound();
    engine::Handle<Book> self(this);
    // The flag is shared because the update lambda is const and may be copied; each copy has to
    // see that the first update has happened.
    auto first = std::make_shared<bool>(true);
    engine::Handle<engine::Material> newLeft(newLeftPage), newRight(newRightPage);
    // The tween stays between 0.01 and 0.99 because LateUpdate takes exactly 0 or 1, with flipping
    // set, for the end of a finger turn and would cancel or complete it. The 1.0 is written in the
    // completion step, which also clears flipping. Until then autoFlip keeps the settling code
    // away.
    Tween::Value(kTurnSeconds)
        ->From(0.01f)
        ->To(0.99f)
        ->OnUpdate([self, first, forward, newLeft, newRight](float value) {
            Book* book = self.get();
            if (!book || !book->cover) return;
            book->cover->pagesProgress = value;
            if (!*first) return;
            // The page the turning one uncovers.
            *first = false;
            if (forward) book->SetRightPage(newRight.get());
            else book->SetLeftPage(newLeft.get());
        })
        ->OnComplete([self, forward, newLeft, newRight, onComplete = std::move(onComplete)] {
            if (Book* book = self.get(); book && book->cover) {
                if (forward) book->SetLeftPage(newLeft.get());
                else book->SetRightPage(newRight.get());
                book->cover->pagesProgress = 1.0f;
                if (book->flipParticles) book->flipParticles->settings.emitting = false;
                book->autoFlip = book->flipping = book->processing = false;
                book->currentBookProgress = book->targetBookProgress;
            }
            if (onComplete) onComplete();
        })
        ->Target(this)
        ->Start();
}

// --- Materials ---

void Book::SetMainTexture(engine::Material* material, engine::Texture* texture) {
    if (material && texture) material->SetMainTexture(texture);
    if (cover) cover->materialsChanged = true;
}

void Book::SetBackground(engine::Texture* texture) { SetMainTexture(backgroundMaterial, texture); }
void Book::SetFloor(engine::Texture* texture) { SetMainTexture(floorMaterial, texture); }
void Book::SetTable(engine::Texture* texture) { SetMainTexture(tableMaterial, texture); }
void Book::SetCoverLeft(engine::Texture* texture) { SetMainTexture(coverMaterialsInstance[0], texture); }
void Book::SetCoverRight(engine::Texture* texture) { SetMainTexture(coverMaterialsInstance[1], texture); }
void Book::SetCoverInsideLeft(engine::Texture* texture) { SetMainTexture(coverMaterialsInstance[2], texture); }
void Book::SetCoverInsideRight(engine::Texture* texture) { SetMainTexture(coverMaterialsInstance[3], texture); }
void Book::SetCoverBinding(engine::Texture* texture) { SetMainTexture(coverMaterialsInstance[4], texture); }
void Book::SetPageSide(engine::Texture* texture) { SetMainTexture(pagesMaterialsInstance[0], texture); }

void Book::SetLeftPage(engine::Material* material) {
    pagesMaterialsInstance[1] = material ? material : defaultLeftPage;
    if (cover) cover->materialsChanged = true;
}

void Book::SetRightPage(engine::Material* material) {
    pagesMaterialsInstance[2] = material ? material : defaultRightPage;
    if (cover) cover->materialsChanged = true;
}

// Gives one face of the turning sheet its own copy of a page material, because the shader and
// queue set below must not reach the page lying flat, which uses the source itself. The copy is
// made once and refreshed on later turns. With neither a material nor a default, the face keeps
// what it had.
void Book::SetFlippingPage(int side, const engine::Material* material, bool left) {
    std::unique_ptr<engine::Material>& own = left ? leftFlippingPage_ : rightFlippingPage_;
    // A turn with no page before it (the first one of a book shown open) still draws a page.
    if (!material) material = left ? defaultLeftPage : defaultRightPage;
    if (!material) return;
    if (!own) {
        own = std::make_unique<engine::Material>(*material);
    } else {
        own->SetShader(material->shader());
        own->CopyPropertiesFromMaterial(*material);
        own->SetShaderKeywords(material->shaderKeywords());
    }
    // The two faces lie in one place: each must draw only from its own side.
    if (engine::Shader* turning = engine::Shader::Find(TurningPageShader)) own->SetShader(turning);
    own->SetRenderQueue(kFlippingQueue);
    flippingPageMaterialsInstance[static_cast<size_t>(side)] = own.get();
    if (cover) cover->materialsChanged = true;
}

void Book::SetLeftFlippingPage(const engine::Material* material) { SetFlippingPage(0, material, true); }
void Book::SetRightFlippingPage(const engine::Material* material) { SetFlippingPage(1, material, false); }

// --- Finger flips ---

void Book::FlipByHandProgress(float progress) {
    if (player && player->audioMixer)
        player->audioMixer->SetFloat(ViziVuzuza::SceneSwitch::SceneVolume, FingerFlip::SceneVolume(progress));
}

// Prepares the page turn that HandleHit has just started: hides the sheet, loads the target's page
// assets if needed and lets install dress the sheet and the page under it. flipTargetPage,
// cover->flipSide and flipping must be set before the call.
void Book::StartFlippingByHand() {
    if (coverFlipping || !player || !player->project) return;
    const auto& pages = player->project->pages;
    if (flipTargetPage < 0 || flipTargetPage >= static_cast<int>(pages.size())) return;
    targetBookProgress = PageTable::At(pagesProgress, flipTargetPage);
    Scene* target = pages[static_cast<size_t>(flipTargetPage)];
    loadedScene = target;
    // The sheet stays hidden until its new pages are in place; install raises
    // activateFlippingPages again and the next UploadMeshes shows it.
    if (flippingPageGo) flippingPageGo->SetActive(false);
    if (shadow) shadow->SetActive(false);
    cover->activateFlippingPages = false;
    loading = true;
    cancelLoading = false;
    const bool forward = cover->flipSide == Cover::FlipSide::right2left;
    engine::Handle<Book> self(this);
    engine::Handle<Scene> targetHandle(target);
    // loadPath is true when called from the asset load. A load that ends after cancelLoading was
    // set installs nothing, while pages already at hand are installed regardless. loading is
    // cleared in both cases, since LateUpdate holds back the end of the turn until then.
    auto install = [self, targetHandle, forward](bool loadPath) {
        Book* book = self.get();
        if (!book) return;
        Scene* scene = targetHandle.get();
        if (scene && !(loadPath && book->cancelLoading)) {
            Scene* current = book->player ? book->player->GetCurrentPage() : nullptr;
            if (forward) {
                if (current) book->SetRightFlippingPage(current->RightPage());
                book->SetLeftFlippingPage(scene->LeftPage());
                book->SetRightPage(scene->RightPage());
            } else {
                if (current) book->SetLeftFlippingPage(current->LeftPage());
                book->SetRightFlippingPage(scene->RightPage());
                book->SetLeftPage(scene->LeftPage());
            }
            if (!book->flipping) book->processing = false;
            book->cover->activateFlippingPages = true;
        }
        book->loading = false;
    };
    // A target in scenesToUnload was loaded for an earlier, cancelled turn and has not been
    // unloaded yet, so its pages are used without another load.
    if (scenesToUnload.count(target) || !player->assetsManager) {
        install(false);
        return;
    }
    player->assetsManager->LoadScene(
        target->id, [install] { install(true); },
        [](const std::string&, const std::string& tag) { return tag == kPageTag; });
}

void Book::CancelFlippingByHand() {
    // The scene is noted, not unloaded: trying the same turn again finds it here, and otherwise
    // the next completed turn unloads it.
    if (loadedScene) scenesToUnload.insert(loadedScene);
    // Off the page list (a contents page, a menu) there are no pages of the current scene to show.
    if (Scene* current = player ? player->GetCurrentPage() : nullptr) {
        SetLeftPage(current->LeftPage());
        SetRightPage(current->RightPage());
    }
    cancelLoading = true;
}

// Ends a finger turn that reached 1: drops the pages kept from cancelled turns, shows the target's
// two pages and makes the target the current scene. processing stays set until the switch reports
// completion, so no new finger turn starts in between.
void Book::CompleteFlippingByHand() {
    ViziVuzuza::AssetsManager* assets = player ? player->assetsManager : nullptr;
    for (Scene* scene : scenesToUnload)
        if (scene != loadedScene && assets)
            assets->UnloadScene(scene->id, nullptr, nullptr,
                                [](const std::string&, const std::string& tag) { return tag == kPageTag; });
    scenesToUnload.clear();
    if (loadedScene && player) {
        processing = true;
        SetLeftPage(loadedScene->LeftPage());
        SetRightPage(loadedScene->RightPage());
        engine::Handle<Book> self(this);
        engine::Handle<Scene> target(loadedScene);
        engine::Handle<Player> owner(player);
        // Unloads the page assets of the target, then makes it the current scene. The handles are
        // checked because the switch decides when this runs; without a switch both callbacks run
        // below in the same order.
        auto onMiddle = [owner, target] {
            Player* p = owner.get();
            Scene* scene = target.get();
            if (!p || !scene) return;
            if (p->assetsManager)
                p->assetsManager->UnloadScene(scene->id, nullptr, nullptr,
                                              [](const std::string&, const std::string& tag) { return tag == kPageTag; });
            p->SetCurrentScene(scene);
        };
        auto onComplete = [self] {
            if (self) self->processing = false;
        };
        if (player->sceneSwitch) player->sceneSwitch->ImmediateSwitch(player->GetCurrentPage(), loadedScene, onMiddle, onComplete);
        else {
            onMiddle();
            onComplete();
        }
    }
    // The next turn interpolates bookProgress from here.
    currentBookProgress = targetBookProgress;
}

// --- Frames ---

void Book::Start() {
    SetBackground(defaultBackground);
    SetFloor(defaultFloor);
    SetTable(defaultTable);
    if (!pagesMaterialsInstance[1]) SetLeftPage(nullptr);
    if (!pagesMaterialsInstance[2]) SetRightPage(nullptr);
    // The page table comes first, so that the first meshes are built with the current page's
    // bookProgress.
    UpdatePages();
    UploadMeshes();
}

// The first touch wins over the mouse. In the frame a touch begins, pressed and held are both
// true; in the frame it ends or is cancelled, released alone is true, so LateUpdate has to test
// released beside held.
Book::Pointer Book::ReadPointer() {
    Pointer p;
    if (engine::Input::touchCount() > 0) {
        const engine::Touch& t = engine::Input::GetTouch(0);
        p.pressed = t.phase == engine::TouchPhase::Began;
        p.released = t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled;
        p.held = !p.released;
        p.position = {t.position.x, t.position.y, 0.0f};
        return p;
    }
    p.pressed = engine::Input::GetMouseButtonDown(0);
    p.held = engine::Input::GetMouseButton(0);
    p.released = engine::Input::GetMouseButtonUp(0);
    p.position = engine::Input::mousePosition();
    return p;
}

bool Book::IsFirstPage() const { return !player || player->IsFirstPage(); }
bool Book::IsLastPage() const { return player && player->IsLastPage(); }
bool Book::PopupOpen() const { return player && player->GetCurrentPopup(); }

void Book::PlayFlipSound() {
    ++flipSoundsPlayed;
    if (!pageFlipSound) return;
    auto* source = entity()->GetBehaviour<engine::AudioSource>();
    if (!source) {
        source = entity()->AddBehaviour<engine::AudioSource>();
        source->playOnAwake = false;
    }
    source->SetClip(pageFlipSound);
    source->SetVolume(player && player->playerStoreBinding ? player->playerStoreBinding->soundFxVolume : 1.0f);
    source->Play();
}

// Runs one frame of the book in an order that matters: the pointer's hits move the page or cover,
// then a released one settles, then the ends of a turn are detected, and the meshes are uploaded
// last so that they show this frame's result.
void Book::LateUpdate() {
    if (!player || !cameraControl || !cover) return;
    const float dt = engine::Time::deltaTime();

    if (flipping && flipParticles) {
        const engine::Vector3 c = cover->flipPageCornerCenter;
        engine::Transform& t = flipParticles->entity()->transform();
        // The axes are swapped for the particles' local space: a corner at (1, 2, 3) gives the
        // position (1, -3, 2).
        t.SetLocalPosition({c.x, -c.z, c.y});
        t.SetLocalEulerAngles({0.0f, -cover->flipPageAngle, 0.0f});
        if (!flipParticles->settings.emitting && cover->pagesProgress > 0.1f && cover->pagesProgress < 0.9f)
            flipParticles->settings.emitting = true;
        if (!flipParticles->isPlaying()) flipParticles->Play();
    }
    // Uses the sheet's progress from before this frame's pointer: with current 0.2, target 0.4 and
    // the sheet at 0.5, bookProgress becomes 0.3.
    if (flipping) cover->bookProgress = engine::Mathf::Lerp(currentBookProgress, targetBookProgress, cover->pagesProgress);

    const Pointer pointer = ReadPointer();
    if (pointer.pressed && TouchesEnabled()) {
        mouseDownPosition = pointer.position;
        // Cleared before the hits are handled, so a press that misses the pages cannot end as a
        // click on one of their buttons.
        pageHit = false;
        mouseDownTime = engine::Time::realtimeSinceStartup();
    }
    // Sent wherever the pointer is, and even with touches off, so that a pressed button does not
    // stay down.
    if (activeButton && pointer.released) {
        engine::PointerEventData event(engine::EventSystem::current());
        activeButton->OnPointerUp(event);
        activeButton = nullptr;
    }
    // False while a finger holds the page or cover. The release frame still counts as held,
    // because flippingByFinger is cleared in the next frame without a pointer; that is when the
    // page begins to fall and the release sound may play.
    bool settle = true;
    if ((pointer.held && TouchesEnabled()) || pointer.released) {
        if (rayCamera) {
            const engine::Ray ray = rayCamera->ScreenPointToRay(pointer.position);
            const int count = engine::Physics::RaycastNonAlloc(ray, hits, kRayLength, engine::Physics::AllLayers,
                                                               engine::QueryTriggerInteraction::Collide);
            for (int i = 0; i < count; ++i) HandleHit(hits[static_cast<size_t>(i)], pointer);
        }
        if (flippingByFinger) settle = false;
    } else if (flippingByFinger) {
        if (flipping && FingerFlip::ReleaseSounds(cover->pagesProgress, flipSpeed)) PlayFlipSound();
        flippingByFinger = false;
    }

    if (settle && flipping && !autoFlip) {
        cover->pagesProgress = FingerFlip::SettlePage(cover->pagesProgress, flipSpeed, dt);
        FlipByHandProgress(cover->pagesProgress);
    }
    if (settle && coverFlipping && !autoFlip) {
        cover->progress = FingerFlip::SettleCover(cover->progress, dt, IsFirstPage());
        // The page's sound comes back as a released cover falls open, as it does for a page.
        FlipByHandProgress(cover->progress);
    }

    if (flipping) {
        // A released sheet is finished when it rests on either end; the comparisons are exact, so
        // settling has to land on 0 or 1 itself. While the load is running the turn is kept open
        // with cancelLoading set, and later frames come back here until install clears loading.
        if (!flippingByFinger && (cover->pagesProgress == 0.0f || cover->pagesProgress == 1.0f)) {
            if (loading) {
                cancelLoading = true;
            } else {
                if (flipParticles) flipParticles->settings.emitting = false;
                flipping = processing = false;
                if (cover->pagesProgress == 0.0f) CancelFlippingByHand();
            }
        }
        // Unlike 0, the far end counts even while the finger is down; a drag starts near 0 and
        // would otherwise be cancelled at once.
        if (cover->pagesProgress == 1.0f) {
            if (loading) {
                cancelLoading = true;
            } else {
                if (flipParticles) flipParticles->settings.emitting = false;
                flipping = processing = false;
                CompleteFlippingByHand();
            }
        }
    }

    if (coverFlipping) {
        const float p = cover->progress;
        const bool forward = cover->flipSide == Cover::FlipSide::right2left;
        const float closed = IsFirstPage() ? 1.0f : -1.0f;
        // Each side's goal: on the first page a backward drag closes the front cover, a forward
        // one opens it; elsewhere a forward drag closes onto the back cover, a backward one opens.
        const float goal = IsFirstPage() ? (forward ? 0.0f : closed) : (forward ? closed : 0.0f);
        // The end the drag started from. Closing the front cover on the first page has goal 1 and
        // fallBack 0, opening it has goal 0 and fallBack 1, and closing the back cover has goal -1
        // and fallBack 0.
        const float fallBack = goal == 0.0f ? closed : 0.0f;
        // The goal ends the move even under a finger; the starting end does so after release, as
        // otherwise the drag could stop in its first frame.
        if (p == goal || (!flippingByFinger && p == fallBack)) coverFlipping = processing = false;
    }

    UploadMeshes();
}

// Handles one collider under the pointer. The pages of a fully open book take button presses; the
// cover object takes drags, which start a turn when none is under way and then move it.
void Book::HandleHit(const engine::RaycastHit& hit, const Pointer& pointer) {
    engine::Entity* object = hit.entity();
    if (!object) return;
    if (cover->progress == 0.0f && (object == leftPageGo || object == rightPageGo) && !PopupOpen()) {
        PressPageButtons(hit, pointer);
        return;
    }
    if (object != coverGo) return;
    const engine::Vector3 p = hit.point;
    // These conditions apply to starting a turn; a drag already begun goes on without them.
    const bool mayStart = cameraControl->cameraView() == CameraView::Top && !PopupOpen() &&
                          engine::EventSystem::current() && engine::EventSystem::current()->isActiveAndEnabled();
    if (mayStart && !flipping && !coverFlipping) {
        if (!processing && !player->loading && !loading && FingerFlip::StartsTurn(p.x, pointer.position.x, mouseDownPosition.x)) {
            flipStartPoint = p;
            cover->flipSide = FingerFlip::SideOf(p.x);
            const bool forward = cover->flipSide == Cover::FlipSide::right2left;
            bool coverFlip = false;
            if (cover->progress == 0.0f) {
                // No page lies beyond this end, so the drag closes the cover instead: the front
                // one on the first page, the back one on the last.
                if ((!forward && IsFirstPage()) || (forward && IsLastPage())) {
                    coverFlip = true;
                    flipTargetPage = -1;
                } else {
                    // Set before StartFlippingByHand, which may install the pages at once and
                    // would clear processing if flipping were still false. From page 3 the target
                    // is 4 forward and 2 backward.
                    flipping = flippingByFinger = processing = true;
                    flipTargetPage = player->GetCurrentPageIndex() + (forward ? 1 : -1);
                    StartFlippingByHand();
                }
            } else if ((cover->progress == 1.0f && forward) || (cover->progress == -1.0f && !forward)) {
                // A cover closed at 1 opens by a forward drag and one at -1 by a backward drag;
                // the opposite drags start nothing.
                coverFlip = true;
            }
            if (coverFlip) flippingByFinger = coverFlipping = processing = true;
        }
        // Refreshed while no turn is running, so that the first speed is measured from the place
        // where the drag starts.
        flipPrevPos = p.x;
        flipSpeed = 0.0f;
        autoFlip = false;
    }
    if (flipping && flippingByFinger) {
        flipSpeed = FingerFlip::FlipSpeed(flipSpeed, flipPrevPos, p.x, cover->flipSide);
        flipPrevPos = p.x;
        cover->pagesProgress = FingerFlip::PageProgress(flipStartPoint.x, p.x, cover->flipSide);
        FlipByHandProgress(cover->pagesProgress);
    } else if (coverFlipping && flippingByFinger) {
        cover->progress = FingerFlip::CoverProgress(flipStartPoint.x, p.x, cover->flipSide, IsFirstPage());
        FlipByHandProgress(cover->progress);
    }
}

// Presses or clicks the scene's buttons through the page: the hit is mapped to a point on the
// two-page spread and compared with the buttons' local positions and scales. The first button
// covering a press gets the down event and becomes activeButton. On release the click goes to the
// buttons under the point, provided the press began on a page and was a tap.
void Book::PressPageButtons(const engine::RaycastHit& hit, const Pointer& pointer) {
    Scene* scene = player->GetCurrentScene();
    if (!scene || !hit.collider) return;
    const engine::Bounds bounds = hit.collider->bounds();
    const engine::Vector2 spread =
        FingerFlip::SpreadPoint(hit.point.x, hit.point.z, bounds.center.x, bounds.center.z, bounds.size().x,
                                bounds.size().z, hit.entity() == rightPageGo);
    std::vector<ViziVuzuza::Components::ButtonComponent*>& buttons = buttons_;
    buttons.clear();
    scene->entity()->GetBehavioursInChildren(buttons);
    const auto covers = [&spread](const ViziVuzuza::Components::ButtonComponent* b) {
        const engine::Transform& t = b->entity()->transform();
        return FingerFlip::Covers(spread, t.localPosition().x, t.localPosition().y, t.localScale().x, t.localScale().y);
    };
    if (pointer.pressed && TouchesEnabled()) {
        pageHit = true;
        for (auto* button : buttons) {
            if (!covers(button)) continue;
            engine::PointerEventData event(engine::EventSystem::current());
            button->OnPointerDown(event);
            activeButton = button;
            break;
        }
    } else if (pageHit && pointer.released) {
        const float moved = (pointer.position - mouseDownPosition).magnitude();
        if (!FingerFlip::IsTap(moved, engine::Screen::width(), engine::Time::realtimeSinceStartup() - mouseDownTime))
            return;
        for (auto* button : buttons) {
            if (!covers(button)) continue;
            engine::PointerEventData event(engine::EventSystem::current());
            button->OnPointerClick(event);
        }
    }
}

// --- Meshes ---

void Book::ApplyMaterials() {
    if (pagesRenderer) pagesRenderer->SetSharedMaterials(pagesMaterialsInstance);
    if (flippingPageRenderer) flippingPageRenderer->SetSharedMaterials(flippingPageMaterialsInstance);
    if (coverRenderer) coverRenderer->SetSharedMaterials(coverMaterialsInstance);
}

void Book::UploadStrip(engine::MeshCollider* collider, const std::array<engine::Vector3, Cover::STRIP_VERTICES>& strip,
                       const std::vector<int32_t>& triangles) {
    if (!collider) return;
    // The first mesh goes in regardless. After that the collider follows while the cover is within
    // 0.6 of open: at 0.5 it is refitted, at 0.8 it keeps its last shape.
    if (collider->triangles().empty() || std::abs(cover->progress) < 0.6f) collider->SetMesh(strip, triangles);
}

void Book::UploadMeshes() {
    if (!cover) return;
    const bool materials = cover->materialsChanged || !meshesBuilt_;
    const Cover::Rebuilt rebuilt = cover->Update();
    if (rebuilt.cover && coverMesh) {
        // Triangles and UVs go up once; later rebuilds replace the vertices alone, which relies on
        // their number and order staying the same.
        if (!meshesBuilt_) {
            coverMesh->Clear();
            coverMesh->SetVertices(cover->coverVertices);
            coverMesh->SetUVs(0, cover->coverUVs);
            coverMesh->SetSubMeshCount(Cover::COVER_SUBMESHES);
            for (int i = 0; i < Cover::COVER_SUBMESHES && i < static_cast<int>(cover->coverSubmeshes.size()); ++i)
                coverMesh->SetTriangles(std::span<const int32_t>(cover->coverSubmeshes[static_cast<size_t>(i)]), i);
        } else {
            coverMesh->SetVertices(cover->coverVertices);
        }
        coverMesh->RecalculateNormals();
        coverMesh->RecalculateBounds();
        if (coverShadow) {
            coverShadow->transform().SetLocalScale(cover->coverShadowScale);
            coverShadow->transform().SetLocalPosition(cover->coverShadowPosition);
        }
    }
    if (rebuilt.pages && pagesMesh) {
        // This needs a flag of its own, because meshesBuilt_ is set at the end of the first call
        // even if the page block was not rebuilt in it. Unlike the cover's, these UVs are sent
        // again with each rebuild.
        if (!pagesUVsBuilt_) {
            pagesMesh->Clear();
            pagesMesh->SetVertices(cover->pageVertices);
            pagesMesh->SetUVs(0, cover->pageUVs);
            pagesMesh->SetSubMeshCount(Cover::PAGE_BLOCK_SUBMESHES);
            for (int i = 0; i < Cover::PAGE_BLOCK_SUBMESHES && i < static_cast<int>(cover->pageSubmeshes.size()); ++i)
                pagesMesh->SetTriangles(std::span<const int32_t>(cover->pageSubmeshes[static_cast<size_t>(i)]), i);
            pagesUVsBuilt_ = true;
        } else {
            pagesMesh->SetVertices(cover->pageVertices);
            pagesMesh->SetUVs(0, cover->pageUVs);
        }
        pagesMesh->RecalculateNormals();
        pagesMesh->RecalculateBounds();
    }
    if (rebuilt.pages) {
        const bool visible = cover->flippingPageVisible;
        if (flippingPageRenderer) flippingPageRenderer->SetEnabled(visible);
        if (auto* shadowRenderer = shadow ? shadow->GetBehaviour<engine::MeshRenderer>() : nullptr)
            shadowRenderer->SetEnabled(visible);
    }
    if (rebuilt.flipping && flippingPageMesh) {
        // The vertex count tells whether the mesh has been filled before.
        if (flippingPageMesh->vertexCount() != Cover::FLIPPING_VERTICES) {
            flippingPageMesh->Clear();
            flippingPageMesh->SetVertices(cover->flippingVertices);
            flippingPageMesh->SetUVs(0, cover->flippingUVs);
            flippingPageMesh->SetSubMeshCount(Cover::FLIPPING_SUBMESHES);
            for (int i = 0; i < Cover::FLIPPING_SUBMESHES && i < static_cast<int>(cover->flippingSubmeshes.size()); ++i)
                flippingPageMesh->SetTriangles(std::span<const int32_t>(cover->flippingSubmeshes[static_cast<size_t>(i)]), i);
        } else {
            flippingPageMesh->SetVertices(cover->flippingVertices);
        }
        flippingPageMesh->RecalculateNormals();
        flippingPageMesh->RecalculateBounds();
        if (shadow) {
            shadow->transform().SetLocalScale(cover->shadowScale);
            // The shadow follows the sheet in x and y and keeps its own local z.
            const engine::Vector3 at = shadow->transform().localPosition();
            shadow->transform().SetLocalPosition({cover->shadowPosition.x, cover->shadowPosition.y, at.z});
        }
    }
    if (rebuilt.colliders) {
        UploadStrip(leftPageCollider, cover->leftStrip, cover->leftStripTriangles);
        UploadStrip(rightPageCollider, cover->rightStrip, cover->rightStripTriangles);
    }
    if (materials) {
        ApplyMaterials();
        // Shown after the materials are applied, so the sheet does not appear with the pages of
        // the previous turn. The request waits for a material change, which the SetFlippingPage
        // calls bring about.
        if (cover->activateFlippingPages) {
            if (flippingPageGo) flippingPageGo->SetActive(true);
            if (shadow) shadow->SetActive(true);
            cover->activateFlippingPages = false;
        }
    }
    meshesBuilt_ = true;
}

Book::~Book() = default;

// Releases the two material copies and empties their slots, then hands the empty array to the
// renderer so that it is not left with pointers to destroyed materials. A later SetFlippingPage
// makes new copies.
void Book::OnDisable() {
    leftFlippingPage_.reset();
    rightFlippingPage_.reset();
    flippingPageMaterialsInstance = {};
    if (flippingPageRenderer) flippingPageRenderer->SetSharedMaterials(flippingPageMaterialsInstance);
}

void Book::OnDestroy() {
    Tween::Stop(this);
    // Cleared if it still points here, so that another book set in the meantime is left alone.
    if (player && player->flipBook == this) player->flipBook = nullptr;
}

}  // namespace FlipBook
