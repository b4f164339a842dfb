/*
 * Carries the book from one scene to another and brings popups up and away, as chains of callbacks
 * that run over many frames. A normal switch silences the scene volume, waits for the HUD panels,
 * stops the old scene, covers it with an effect, exchanges assets and active entities, uncovers
 * and finally starts the new scene. The steps share a Run held by shared pointer and find the
 * switch, the scenes and the effect again through handles, so a chain ends when the switch or the
 * effect it needs has gone. The last part stands up and folds the pop-up objects of 3D scenes with
 * staggered tweens.
 */
#include "player/SceneSwitch.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/audio/AudioMixer.h"
#include "engine/core/Entity.h"
#include "engine/core/Routine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/AudioManager.h"
#include "player/Node.h"
#include "player/Player.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/TweenRotate.h"
#include "player/actions/BaseAction.h"
#include "player/assets/AssetsManager.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/effects/Flip3DBookEffect.h"
#include "player/flipbook/Book.h"
#include "player/effects/ScreenFadeEffect.h"
#include "player/effects/ScreenFlipEffect.h"
#include "player/flipbook/CameraControl.h"
#include "player/hud/HUD.h"

namespace ViziVuzuza {

namespace {

// No scene becomes an empty optional, so no id value has to be set aside to mean "none".
std::optional<int32_t> IdOf(const Scene* scene) {
    if (!scene) return std::nullopt;
    return scene->id;
}

// Page pictures are treated apart from other assets: the exchange is given IsNotPage, and
// ReleaseOldPages later unloads with IsPage, so the old pages can still be drawn while the effect
// runs.
bool IsPage(const std::string&, const std::string& tag) { return tag == "page"; }
bool IsNotPage(const std::string&, const std::string& tag) { return tag != "page"; }

void Call(const SceneSwitch::Callback& callback) {
    if (callback) callback();
}

// The scene is reset and prepared before its entity is switched on, so it does not appear in the
// state of its last showing. Awake follows once the entity is active.
void ActivateAndAwake(Scene& scene) {
    scene.PreparePlaying();
    scene.entity()->SetActive(true);
    scene.AwakeActions();
}

// Stops a scene and puts its object away.
void StopAndHide(Scene& scene) {
    scene.StopPlaying();
    scene.entity()->SetActive(false);
    Components::MeshComponent::ClearCache();
}

// A scene without a camera has nothing to animate, so the next step runs at once and the chain
// does not stall.
void OpenCamera(Scene& scene, SceneSwitch::Callback next) {
    if (scene.sceneCamera) scene.sceneCamera->OpenPopup(std::move(next));
    else Call(next);
}

void HideCamera(Scene& scene, SceneSwitch::Callback next) {
    if (scene.sceneCamera) scene.sceneCamera->HidePopup(std::move(next));
    else Call(next);
}

}  // namespace

// One switch on its way: what each step hands the next.
struct SceneSwitch::Run {
    // Handles instead of pointers, because a scene or effect may be destroyed between two steps;
    // each step asks again and gets null in that case.
    engine::Handle<Scene> oldScene;
    engine::Handle<Scene> newScene;
    engine::Handle<BaseEffect> effect;
    Callback onMiddle;
    Callback onComplete;
    bool reveal = false;  // the effect folds 3D pop-up objects
};

void SceneSwitch::OnDestroy() {
    // Only the entity made by Overlay is kept in this handle, so the HUD's own entity is not
    // destroyed here.
    if (engine::Entity* overlay = overlay_.get()) engine::Object::Destroy(overlay);
    overlay_.reset();
}

void SceneSwitch::Adopt(BaseEffect& effect) {
    effect.player = player;
    effect.sceneSwitch = this;
    // The callback is stored in the effect and may be called after the switch object has gone, so
    // it goes through a handle.
    engine::Handle<SceneSwitch> self(this);
    effect.setGlobalRaycasterScene = [self](Scene* scene) {
        if (SceneSwitch* s = self.get()) s->SetGlobalRaycasterScene(scene);
    };
    if (auto* fade = dynamic_cast<ScreenFadeEffect*>(&effect)) fade->overlay = Overlay();
}

// Prefers the HUD's entity. Without a HUD it makes one canvas, keeps its handle and returns the
// same one on later calls.
engine::Entity* SceneSwitch::Overlay() {
    if (player && player->hud) return player->hud->entity();
    if (engine::Entity* overlay = overlay_.get()) return overlay;
    // Drawn above the pages, the overlay scene and popups alike, so the black covers them all.
    engine::Entity* overlay = engine::Entity::Create<engine::RectTransform>("SwitchOverlay", entity());
    auto* canvas = overlay->AddBehaviour<engine::Canvas>();
    canvas->SetRenderMode(engine::Canvas::RenderMode::ScreenSpaceOverlay);
    canvas->SetSortingOrder(32000);
    overlay_ = engine::Handle<engine::Entity>(overlay);
    return overlay;
}

// Asks the cached effects, so it does not create a fade just to find out that none is covering.
bool SceneSwitch::Covering() const {
    for (const auto& [kind, effect] : effectsCache_) {
        const auto* fade = dynamic_cast<const ScreenFadeEffect*>(effect.get());
        if (fade && fade->go()) return true;
    }
    return false;
}

void SceneSwitch::Initialize() {
    // The player's overlay may have come since the fade was made.
    GetEffect<ScreenFadeEffect>()->overlay = Overlay();
    // Flipping pages needs both a 3D project and a flip book; if either is missing, the fade
    // becomes the default effect.
    const bool book3d = player && player->project && player->project->Is3D() && player->flipBook;
    if (book3d) {
        defaultEffect = GetEffect<Flip3DBookEffect>();
        return;
    }
    defaultEffect = GetEffect<ScreenFadeEffect>();
    // Without a book to turn, a player setting that asks for the flip is changed to the fade.
    if (player && player->defaultSceneSwitchEffect == Effect::FlipBook) player->defaultSceneSwitchEffect = Effect::Fade;
}

// Later rules win over earlier ones: first the default effect, then the fade if either side is a
// main menu, then the new scene's own transition. Going from the menu to a scene marked
// "screen_flip" therefore flips. The old scene's transition is not consulted.
BaseEffect* SceneSwitch::ChooseEffect(Scene* oldScene, Scene* newScene) {
    BaseEffect* effect = defaultEffect ? defaultEffect : GetEffect<ScreenFadeEffect>();
    const auto isMenu = [](const Scene* s) { return s && s->type == Scene::Type::MainMenu; };
    if (isMenu(oldScene) || isMenu(newScene)) effect = GetEffect<ScreenFadeEffect>();
    if (newScene) {
        switch (newScene->transition) {
            case Scene::Transition::ScreenFlip:
                if (player && player->flipBook) effect = GetEffect<Flip3DBookEffect>();
                else effect = GetEffect<ScreenFlipEffect>();
                break;
            case Scene::Transition::Fade: effect = GetEffect<ScreenFadeEffect>(); break;
            case Scene::Transition::None: effect = GetEffect<BaseEffect>(); break;
            case Scene::Transition::Default: break;
        }
    }
    return effect;
}

FlipBook::CameraControl* SceneSwitch::BookCamera() const { return player ? player->bookContext.cameraControl : nullptr; }

// The scene must not be null; both callers test it first.
void SceneSwitch::ShowBookView(const Scene* scene) const {
    FlipBook::CameraControl* rig = BookCamera();
    if (!rig) return;
    rig->SetCameraView(scene->type == Scene::Type::Scene3D ? FlipBook::CameraView::Front : FlipBook::CameraView::Top);
}

std::shared_ptr<engine::AudioMixer> SceneSwitch::Mixer() const { return player ? player->audioMixer : nullptr; }

void SceneSwitch::SetGlobalRaycasterScene(Scene* scene) const {
    if (player) player->SetGlobalRaycasterScene(scene);
}

// The effect object is cached and reused, so its scenes are set anew for each run, while the run
// itself holds them as handles.
std::shared_ptr<SceneSwitch::Run> SceneSwitch::StartRun(BaseEffect* effect, Scene* oldScene, Scene* newScene,
                                                        Callback onMiddle, Callback onComplete) {
    effect->oldScene = oldScene;
    effect->newScene = newScene;
    auto run = std::make_shared<Run>();
    run->oldScene = engine::Handle<Scene>(oldScene);
    run->newScene = engine::Handle<Scene>(newScene);
    run->effect = engine::Handle<BaseEffect>(effect);
    run->onMiddle = std::move(onMiddle);
    run->onComplete = std::move(onComplete);
    run->reveal = effect->ObjectsRevealingRequired();
    return run;
}

// Starts the chain and returns before it is finished. The order is PrePhase, Exchange, Middle, End
// and Arrive, each called from the callback of the step before.
void SceneSwitch::Switch(Scene* oldScene, Scene* newScene, Direction direction, Callback onMiddle, Callback onComplete) {
    BaseEffect* effect = ChooseEffect(oldScene, newScene);
    effect->direction = direction;
    const std::shared_ptr<Run> run = StartRun(effect, oldScene, newScene, std::move(onMiddle), std::move(onComplete));

    // No scene takes touches from here until Arrive names the new one, so a press in the middle of
    // a switch reaches neither scene.
    SetGlobalRaycasterScene(nullptr);
    FadeAudio(Mixer(), SceneVolume, 0);
    engine::Handle<SceneSwitch> self(this);
    WaitForHudToHide([self, run] {
        if (SceneSwitch* s = self.get()) s->PrePhase(run);
    });
}

void SceneSwitch::PrePhase(const std::shared_ptr<Run>& run) {
    Scene* oldScene = run->oldScene.get();
    if (oldScene) oldScene->StopPlaying();
    engine::Handle<SceneSwitch> self(this);
    auto cover = [self, run] {
        SceneSwitch* s = self.get();
        BaseEffect* effect = run->effect.get();
        if (!s || !effect) return;
        effect->PreProcess([self, run] {
            if (SceneSwitch* t = self.get()) t->Exchange(run);
        });
    };
    // Folding comes before the cover, while the objects can still be seen. ConcealObjects calls
    // the cover step itself, either after its tweens or at once when there is nothing to fold.
    if (oldScene && run->reveal && oldScene->type == Scene::Type::Scene3D) ConcealObjects(oldScene, cover);
    else cover();
}

void SceneSwitch::Exchange(const std::shared_ptr<Run>& run) {
    if (player && player->audioManager) player->audioManager->RemoveAll();
    engine::Handle<SceneSwitch> self(this);
    auto next = [self, run] {
        if (SceneSwitch* s = self.get()) s->Middle(run);
    };
    AssetsManager* assets = player ? player->assetsManager : nullptr;
    // Without an assets manager there is nothing to wait for, and the chain goes on directly.
    if (!assets) {
        next();
        return;
    }
    // The ids are read from the handles at this moment, so a scene destroyed in the meantime is
    // passed as no scene.
    assets->SwitchScene(IdOf(run->oldScene.get()), IdOf(run->newScene.get()), next, {}, IsNotPage);
}

void SceneSwitch::Middle(const std::shared_ptr<Run>& run) {
    Scene* oldScene = run->oldScene.get();
    Scene* newScene = run->newScene.get();
    // The old scene goes off before the new one comes on. When both are the same scene, the
    // opposite order would leave it inactive.
    if (oldScene) oldScene->entity()->SetActive(false);
    Components::MeshComponent::ClearCache();
    if (newScene) {
        ActivateAndAwake(*newScene);
        // The objects are laid flat and hidden before Process uncovers the scene; otherwise they
        // would be seen standing and then jump down.
        if (run->reveal && newScene->type == Scene::Type::Scene3D) PrepareRevealing(newScene);
    }
    if (newScene) ShowBookView(newScene);
    Call(run->onMiddle);
    // The handle is asked again rather than using the local pointer, because the callback just
    // above may have destroyed the scene.
    InvokeChangeSceneActions(run->newScene.get());
    BaseEffect* effect = run->effect.get();
    if (!effect) return;
    engine::Handle<SceneSwitch> self(this);
    effect->Process([self, run] {
        BaseEffect* e = run->effect.get();
        if (!self || !e) return;
        // The book's pages are refreshed after the effect's main part and before its closing part.
        if (SceneSwitch* s = self.get(); s->player && s->player->flipBook) s->player->flipBook->UpdatePages();
        e->PostProcess([self, run] {
            if (SceneSwitch* s = self.get()) s->End(run);
        });
    });
}

// Unloads only the page pictures, since the exchange was given the filter for everything else. The
// cleanup comes after the unload and also runs when there was no old scene.
void SceneSwitch::ReleaseOldPages(Scene* oldScene) {
    AssetsManager* assets = player ? player->assetsManager : nullptr;
    if (!assets) return;
    // A switch to the same scene loaded its page pictures once more and releases them once here,
    // so they stay counted once.
    if (oldScene) assets->UnloadScene(oldScene->id, {}, {}, IsPage);
    assets->MemoryCleanup();
}

// The last step of every switch: the new scene takes touches and starts, then the caller hears.
void SceneSwitch::Arrive(const std::shared_ptr<Run>& run) {
    if (Scene* newScene = run->newScene.get()) {
        SetGlobalRaycasterScene(newScene);
        newScene->StartPlaying();
    }
    Call(run->onComplete);
}

// The old page pictures are let go only now, when the effect no longer shows them. In a 3D scene
// the new scene starts after its objects have stood up.
void SceneSwitch::End(const std::shared_ptr<Run>& run) {
    ReleaseOldPages(run->oldScene.get());
    FadeAudio(Mixer(), SceneVolume, 1);
    engine::Handle<SceneSwitch> self(this);
    auto start = [self, run] {
        if (SceneSwitch* s = self.get()) s->Arrive(run);
    };
    Scene* newScene = run->newScene.get();
    if (run->reveal && newScene && newScene->type == Scene::Type::Scene3D) RevealObjects(newScene, start);
    else start();
}

// The short form of Switch: it does not wait for HUD panels, takes the default effect whatever the
// scenes ask for, and runs only that effect's PreProcess. Arrive still ends it, so touches and the
// start of the scene work the same way.
void SceneSwitch::ImmediateSwitch(Scene* oldScene, Scene* newScene, Callback onMiddle, Callback onComplete) {
    BaseEffect* effect = defaultEffect ? defaultEffect : GetEffect<ScreenFadeEffect>();
    const std::shared_ptr<Run> run = StartRun(effect, oldScene, newScene, std::move(onMiddle), std::move(onComplete));

    SetGlobalRaycasterScene(nullptr);
    if (oldScene) oldScene->StopPlaying();
    FadeAudio(Mixer(), SceneVolume, 0);
    engine::Handle<SceneSwitch> self(this);
    auto finish = [self, run] {
        SceneSwitch* s = self.get();
        if (!s) return;
        Scene* next = run->newScene.get();
        auto start = [self, run] {
            if (SceneSwitch* t = self.get()) t->Arrive(run);
        };
        // No type test is needed here: RevealObjects calls back at once for a scene that is not 3D
        // or has nothing to show.
        if (run->reveal && next) s->RevealObjects(next, start);
        else start();
    };
    auto exchanged = [self, run, finish] {
        SceneSwitch* s = self.get();
        if (!s) return;
        Scene* was = run->oldScene.get();
        Scene* next = run->newScene.get();
        // Off before on, as in Middle, so that a switch to the same scene leaves it active.
        if (was) was->entity()->SetActive(false);
        Components::MeshComponent::ClearCache();
        if (next) ActivateAndAwake(*next);
        s->InvokeChangeSceneActions(next);
        if (run->reveal && next) s->PrepareRevealing(next);
        if (next) s->ShowBookView(next);
        // There is no later uncovering step in this path, so the old pages are released right
        // after the exchange.
        s->ReleaseOldPages(was);
        FadeAudio(s->Mixer(), SceneVolume, 1);
        Call(run->onMiddle);
        finish();
    };
    auto exchange = [self, run, exchanged] {
        SceneSwitch* s = self.get();
        if (!s) return;
        if (s->player && s->player->audioManager) s->player->audioManager->RemoveAll();
        AssetsManager* assets = s->player ? s->player->assetsManager : nullptr;
        if (assets) assets->SwitchScene(IdOf(run->oldScene.get()), IdOf(run->newScene.get()), exchanged, {}, IsNotPage);
        else exchanged();
    };
    auto cover = [run, exchange] {
        if (BaseEffect* e = run->effect.get()) e->PreProcess(exchange);
    };
    if (oldScene && run->reveal) ConcealObjects(oldScene, cover);
    else cover();
}

void SceneSwitch::LoadHUDPopup(Callback onComplete) {
    Scene* hudPopup = player && player->project ? player->project->hudPopupScene : nullptr;
    // A HUD popup scene was found only through the player, so the player is known to exist when
    // the second test reads it.
    if (!hudPopup || !player->assetsManager) {
        Call(onComplete);
        return;
    }
    player->assetsManager->LoadScene(hudPopup->id, std::move(onComplete));
}

// Loads the popup's assets, activates its scene and opens its camera, then starts it. A scene
// without a popup object is refused at once, and neither callback is called.
void SceneSwitch::ShowPopup(Scene* scene, Callback onMiddle, Callback onComplete) {
    if (!scene || !scene->popup) return;
    // The 3D book stops following the device's tilt while the popup is up.
    if (FlipBook::CameraControl* rig = BookCamera()) rig->accelerometerEnabled = false;
    FadeAudio(Mixer(), SceneVolume, 0);
    engine::Handle<SceneSwitch> self(this);
    engine::Handle<Scene> popup(scene);
    AssetsManager* assets = player ? player->assetsManager : nullptr;
    // Gives both paths the same shape: without an assets manager, the next step is called straight
    // away.
    auto loadPopup = [assets, id = scene->id](Callback next) {
        if (assets) assets->LoadScene(id, std::move(next));
        else Call(next);
    };

    if (!scene->fullscreen) {
        // Runs when the popup's camera has finished opening, so the popup's actions do not start
        // while it is still moving in.
        auto shown = [popup, onMiddle, onComplete] {
            Scene* s = popup.get();
            if (!s) return;
            Call(onMiddle);
            s->StartPlaying();
            Call(onComplete);
        };
        auto open = [self, popup, shown] {
            SceneSwitch* sw = self.get();
            Scene* s = popup.get();
            if (!sw || !s) return;
            Scene* hudPopup = sw->player && sw->player->project ? sw->player->project->hudPopupScene : nullptr;
            if (hudPopup) {
                // The overlay scene is activated ahead of the popup, and its camera gets an empty
                // callback, so only the popup's own camera decides when the chain continues.
                ActivateAndAwake(*hudPopup);
                // The overlay's popup camera only fades and never reports back.
                OpenCamera(*hudPopup, [] {});
            }
            ActivateAndAwake(*s);
            FadeAudio(sw->Mixer(), PopupVolume, 1);
            OpenCamera(*s, shown);
        };
        // The overlay's assets are loaded first and the popup's after them, so both are there when
        // the scenes are activated.
        LoadHUDPopup([loadPopup, open] { loadPopup(open); });
        return;
    }

    // A fullscreen popup comes in under a black fade: cover, load, activate, open the camera,
    // uncover, start. The overlay popup scene is not used on this path.
    ScreenFadeEffect* effect = GetEffect<ScreenFadeEffect>();
    effect->oldScene = nullptr;
    effect->newScene = scene;
    effect->direction = Direction::Forward;
    engine::Handle<BaseEffect> fade(effect);
    effect->PreProcess([self, popup, fade, loadPopup, onMiddle, onComplete] {
        loadPopup([self, popup, fade, onMiddle, onComplete] {
            SceneSwitch* sw = self.get();
            Scene* s = popup.get();
            if (!sw || !s) return;
            ActivateAndAwake(*s);
            FadeAudio(sw->Mixer(), PopupVolume, 1);
            OpenCamera(*s, [popup, fade, onMiddle, onComplete] {
                BaseEffect* e = fade.get();
                if (!e) return;
                Call(onMiddle);
                // The popup starts only after both remaining parts of the fade, so its actions do
                // not play behind the black.
                e->Process([popup, fade, onComplete] {
                    BaseEffect* f = fade.get();
                    if (!f) return;
                    f->PostProcess([popup, onComplete] {
                        if (Scene* p = popup.get()) p->StartPlaying();
                        Call(onComplete);
                    });
                });
            });
        });
    });
}

// Undoes ShowPopup along the same two paths, chosen by the same fullscreen flag, so the flag must
// not change while the popup is up.
void SceneSwitch::HidePopup(Scene* scene, Callback onMiddle, Callback onComplete) {
    if (!scene) return;
    Scene* hudPopup = player && player->project ? player->project->hudPopupScene : nullptr;
    // This only begins the overlay's closing; its entity is switched off later, together with the
    // popup.
    if (hudPopup && !scene->fullscreen) HideCamera(*hudPopup, [] {});
    FadeAudio(Mixer(), PopupVolume, 0);
    engine::Handle<SceneSwitch> self(this);
    engine::Handle<Scene> popup(scene);
    engine::Handle<Scene> overlay(hudPopup);

    if (!scene->fullscreen) {
        // The popup slides away in plain view, so the middle callback and the return of the
        // scene's sound do not wait for its camera.
        Call(onMiddle);
        FadeAudio(Mixer(), SceneVolume, 1);
        HideCamera(*scene, [self, popup, overlay, onComplete] {
            SceneSwitch* sw = self.get();
            Scene* s = popup.get();
            if (!sw || !s) return;
            StopAndHide(*s);
            AssetsManager* assets = sw->player ? sw->player->assetsManager : nullptr;
            if (Scene* o = overlay.get()) {
                o->entity()->SetActive(false);
                // Answers the load made by LoadHUDPopup when the popup was shown.
                if (assets) assets->UnloadScene(o->id);
            }
            if (FlipBook::CameraControl* rig = sw->BookCamera()) rig->accelerometerEnabled = true;
            if (!assets) {
                Call(onComplete);
                return;
            }
            // The completion callback is handed to the unload, so the caller hears only when the
            // popup's assets have been dealt with.
            assets->UnloadScene(s->id, onComplete);
            assets->MemoryCleanup();
        });
        return;
    }

    ScreenFadeEffect* effect = GetEffect<ScreenFadeEffect>();
    effect->oldScene = scene;
    effect->newScene = player ? player->currentScene : nullptr;
    effect->direction = Direction::Backward;
    engine::Handle<BaseEffect> fade(effect);
    // The popup is closed, stopped and hidden behind the fade. The middle callback follows, and
    // the screen is uncovered after the unload.
    effect->PreProcess([self, popup, fade, onMiddle, onComplete] {
        Scene* s = popup.get();
        if (!s) return;
        HideCamera(*s, [self, popup, fade, onMiddle, onComplete] {
            SceneSwitch* sw = self.get();
            Scene* p = popup.get();
            if (!sw || !p) return;
            StopAndHide(*p);
            if (FlipBook::CameraControl* rig = sw->BookCamera()) rig->accelerometerEnabled = true;
            Call(onMiddle);
            FadeAudio(sw->Mixer(), SceneVolume, 1);
            // Held as one step because it is reached in two ways: directly without an assets
            // manager, or from the unload's callback.
            auto uncover = [fade, onComplete] {
                BaseEffect* e = fade.get();
                if (!e) return;
                e->Process([fade, onComplete] {
                    if (BaseEffect* f = fade.get()) f->PostProcess(onComplete);
                });
            };
            AssetsManager* assets = sw->player ? sw->player->assetsManager : nullptr;
            if (!assets) {
                uncover();
                return;
            }
            assets->UnloadScene(p->id, [assets, uncover] {
                assets->MemoryCleanup();
                uncover();
            });
        });
    });
}

void SceneSwitch::InvokeChangeSceneActions(Scene* targetScene) {
    if (!targetScene || !player || !player->project) return;
    // A copy: a scene action's relations may change what is shown.
    const std::vector<Scene*> scenes = player->project->scenes;
    for (Scene* scene : scenes) {
        // Only scenes that are shown at this moment tell their actions; a popup or overlay that is
        // up is included when it is in the project's list.
        if (!scene || !scene->entity()->activeInHierarchy()) continue;
        // Copied for the same reason as the scene list: a handler may add actions to the scene or
        // remove them while this loop runs.
        const std::vector<Actions::BaseAction*> actions = scene->allSceneActions;
        for (Actions::BaseAction* action : actions)
            if (action) action->OnSceneChange(targetScene);
    }
}

// Linear in decibels, not in loudness: volume 1 gives 0, volume 0.5 gives half of SilentDecibels,
// and volume 0 gives all of it. Values outside 0 to 1 are clamped.
float SceneSwitch::ToDecibels(float volume) { return (1.0f - std::clamp(volume, 0.0f, 1.0f)) * SilentDecibels; }

void SceneSwitch::FadeAudio(const std::shared_ptr<engine::AudioMixer>& mixer, const std::string& name,
                            float targetVolume) {
    if (!mixer) return;
    float current = 0;
    // Reads the present level so that a fade begun halfway through another continues from there
    // without a jump. A parameter the mixer does not know ends the call.
    if (!mixer->GetFloat(name, current)) return;
    // Stops an earlier fade of the same parameter; otherwise two tweens would write different
    // values to it in each frame.
    Tween::Stop(mixer.get(), name);
    // Exactly 1 selects the fade-in time and anything else the fade-out time; the calls here pass
    // 0 or 1.
    Tween::Value(targetVolume == 1.0f ? AudioFadeInTime : AudioFadeOutTime)
        ->From(current)
        ->To(ToDecibels(targetVolume))
        ->Ease(Tween::EaseType::linear)
        ->Target(mixer.get())
        ->Tags({name})
        ->OnUpdate([weak = std::weak_ptr<engine::AudioMixer>(mixer), name](float value) {
            // The weak pointer keeps a running fade from prolonging the mixer's life.
            if (std::shared_ptr<engine::AudioMixer> m = weak.lock()) m->SetFloat(name, value);
        })
        ->Start();
}

void SceneSwitch::WaitForHudToHide(Callback onComplete) {
    // The lambda captures nothing and takes the callback by value. Parameters are copied into the
    // coroutine's frame, while captures would be lost with the lambda object when this function
    // returns.
    auto wait = [](Callback done) -> engine::Routine {
        // The panel tweens are looked at only after this pause, and then once per frame until none
        // is running.
        co_await engine::Seconds{HudSettleTime};
        while (Tween::IsRunning(std::vector<std::string>{HudPanelTag})) co_await engine::EndOfFrame{};
        Call(done);
    };
    // An inactive switch object runs no routines; a book is never switched in that state, but the
    // chain must go on all the same.
    if (StartRoutine(wait(onComplete)) == 0) Call(onComplete);
}

// --- The 3D pop-up ---

namespace {

float WorldZ(const Node& node) { return node.transform().position().z; }

// Gathers visible nodes in two modes. Without a collector, a mesh node opens a new entry and its
// descendants are gathered into that entry; with one, mesh nodes go flat into the list. Nodes
// without a mesh are passed through. An invisible or fully transparent node is skipped with
// everything below it.
void Collect(const std::vector<BaseBehaviour*>& children, std::vector<Node*>* collector,
             std::vector<SceneSwitch::VisibleNode>& result) {
    for (BaseBehaviour* child : children) {
        auto* node = dynamic_cast<Node*>(child);
        if (!node || !node->visible || node->opacity == 0.0f) continue;
        if (node->meshComponent && collector) {
            collector->push_back(node);
            Collect(node->children, collector, result);
        } else if (node->meshComponent) {
            SceneSwitch::VisibleNode entry;
            entry.node = node;
            Collect(node->children, &entry.children, result);
            float z = WorldZ(*node);
            // A mesh with no content has no useful depth of its own, so it takes the mean of its
            // children: with children at z 2 and 4 it counts as 3.
            if (node->meshComponent->IsEmpty() && !entry.children.empty()) {
                float sum = 0;
                for (const Node* n : entry.children) sum += WorldZ(*n);
                z = sum / static_cast<float>(entry.children.size());
            }
            // Sorting order 3 at z 5 gives 25, and order 2 at z 5 gives 15. One step of sorting
            // order weighs as much as ten units of depth, and within one order the greater z comes
            // first.
            entry.order = static_cast<float>(node->meshComponent->RendererSortingOrder()) * 10.0f - z;
            result.push_back(std::move(entry));
        } else {
            Collect(node->children, collector, result);
        }
    }
}

// The collected nodes, then the entry's own node: the order their meshes are shown in.
std::vector<engine::Handle<Node>> MeshNodes(const SceneSwitch::VisibleNode& r) {
    // Handles, because the tweens keep this list for later frames, when some of the nodes may be
    // gone.
    std::vector<engine::Handle<Node>> nodes;
    nodes.reserve(r.children.size() + 1);
    for (Node* n : r.children) nodes.emplace_back(n);
    nodes.emplace_back(r.node);
    return nodes;
}

void SetVisibility(const std::vector<engine::Handle<Node>>& nodes, float opacity) {
    for (const engine::Handle<Node>& handle : nodes)
        if (Node* n = handle.get(); n && n->meshComponent) n->meshComponent->UpdateVisibility(true, opacity);
}

engine::Vector3 RecordVector(const Node& node, const char* key, DataVector3 fallback) {
    const DataVector3 v = node.data ? HashtableExtensions::Get<DataVector3>(*node.data, key, fallback) : fallback;
    return engine::Vector3(v.x, v.y, v.z);
}

// The squash of a pop-up object standing up or folding: there and back in 0.15 s each way.
void Squash(Node& node, float delay) {
    const engine::Vector3 scale = RecordVector(node, "scale", {1, 1, 1});
    // Works from the scale in the record, not the current one: a scale of 1, 1, 1 goes to 0.85,
    // 1.15, 1 and back.
    Tween::Scale(&node, 0.15f, delay)->To(scale.x * 0.85f, scale.y * 1.15f, scale.z)->PingPong()->Start();
}

}  // namespace

std::vector<SceneSwitch::VisibleNode> SceneSwitch::VisibleNodes(Scene& scene) const {
    std::vector<VisibleNode> result;
    Collect(scene.children, nullptr, result);
    // The stable sort keeps entries of equal order in tree order, so revealing and folding follow
    // the same sequence each time.
    std::stable_sort(result.begin(), result.end(),
                     [](const VisibleNode& a, const VisibleNode& b) { return a.order < b.order; });
    return result;
}

// Sets the starting pose for RevealObjects: turned to -90 degrees about x and with opacity 0. Only
// the entry's own node is turned, since its children hang below it.
void SceneSwitch::PrepareRevealing(Scene* scene) {
    if (!scene || scene->type != Scene::Type::Scene3D) return;
    for (const VisibleNode& r : VisibleNodes(*scene)) {
        engine::Vector3 rotation = r.node->localRotation();
        rotation.x = -90.0f;
        r.node->SetLocalRotation(rotation);
        SetVisibility(MeshNodes(r), 0.0f);
    }
}

// Spreads the starts evenly over one second. Four entries start at 0, 0.25, 0.5 and 0.75. After
// the loop the delay is 1, so the callback comes at 1 + 0.25 - 0.25 = 1, which is 0.25 s after the
// last start.
void SceneSwitch::RevealObjects(Scene* scene, Callback onComplete) {
    const std::vector<VisibleNode> entries =
        scene && scene->type == Scene::Type::Scene3D ? VisibleNodes(*scene) : std::vector<VisibleNode>();
    // Must return here when nothing is to be shown, because the step below divides by the number
    // of entries.
    if (entries.empty()) {
        Call(onComplete);
        return;
    }
    const float n = static_cast<float>(entries.size());
    float delay = 0;
    for (const VisibleNode& r : entries) {
        RevealObject(r, delay);
        delay += 1.0f / n;
    }
    Tween::Delay(delay + 0.25f - 1.0f / n, std::move(onComplete))->Start();
}

// Folds in the opposite sequence, the last entry first. Ten entries have a step of 0.1 and delays
// from 0.9 down to 0, with the callback at 1.25. Two entries have the step capped at 0.25, so the
// delays are 0.25 and 0 and the callback comes at 0.75.
void SceneSwitch::ConcealObjects(Scene* scene, Callback onComplete) {
    const std::vector<VisibleNode> entries =
        scene && scene->type == Scene::Type::Scene3D ? VisibleNodes(*scene) : std::vector<VisibleNode>();
    if (entries.empty()) {
        Call(onComplete);
        return;
    }
    const float n = static_cast<float>(entries.size());
    const float step = std::min(1.0f / n, 0.25f);
    const float start = entries.size() >= 4 ? 1.0f : step * n;
    float delay = start;
    for (const VisibleNode& r : entries) {
        // Repeated subtraction can end slightly below zero in floating point, and the lower bound
        // keeps the delay from turning negative.
        if (delay > 0) delay = std::max(delay - step, 0.0f);
        ConcealObject(r, delay);
    }
    Tween::Delay(start + 0.25f, std::move(onComplete))->Start();
}

void SceneSwitch::RevealObject(const VisibleNode& r, float delay) {
    if (!r.node) return;
    Tween::Value(0.1f, delay)
        ->From(0)
        ->To(1)
        ->Ease(Tween::EaseType::linear)
        ->OnUpdate([nodes = MeshNodes(r)](float value) { SetVisibility(nodes, value); })
        ->Start();
    // Turns back to the rotation in the record, because PrepareRevealing has overwritten the
    // node's own x angle.
    TweenRotate::Rotate(r.node, 0.2f, delay)->To(RecordVector(*r.node, "rotation", {0, 0, 0}))->Start();
    Squash(*r.node, delay);
}

void SceneSwitch::ConcealObject(const VisibleNode& r, float delay) {
    if (!r.node) return;
    // The fade begins 0.1 s into the 0.2 s turn and lasts 0.1 s, so the object is seen folding
    // first, and turn and fade end together.
    Tween::Value(0.1f, delay + 0.1f)
        ->From(r.node->opacity)
        ->To(0)
        ->Ease(Tween::EaseType::linear)
        ->OnUpdate([nodes = MeshNodes(r)](float value) { SetVisibility(nodes, value); })
        ->Start();
    // Only the x angle is replaced, so the object folds down from whatever direction it faces now.
    engine::Vector3 folded = r.node->localRotation();
    folded.x = -90.0f;
    TweenRotate::Rotate(r.node, 0.2f, delay)->To(folded)->Start();
    Squash(*r.node, delay);
}

}  // namespace ViziVuzuza
