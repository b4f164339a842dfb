#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "player/effects/BaseEffect.h"
#include "player/effects/SwitchDirection.h"

namespace engine {
class AudioMixer;
}  // namespace engine
namespace FlipBook {
class CameraControl;
}

namespace ViziVuzuza {

class Node;
class Player;
class Scene;

// Takes the player from one scene of the book to another, opens and closes popups beside the
// paused page and folds the objects of 3D pop-up pages down and up again. It keeps no switch state
// of its own: a switch is a chain of completions carrying the scenes, the effect and the caller's
// two callbacks from step to step. It neither queues nor refuses: its callers run one switch,
// popup opening or popup closing at a time.
//
// A switch, in order: effect chosen; touch input off; the page's audio fades out (1 s); 0.2 s and
// then until no "hud-panel" tween runs; the old scene stops; pre-phase (objects folded, the
// effect covers the screen); one-shot sounds stopped and the scene assets exchanged, the old
// page pictures kept; middle (old scene off, new scene prepared and shown, onMiddle, scene-change
// actions told, the effect's transition); post-phase (the effect uncovers); end (old page
// pictures released, audio fades in over 0.5 s, objects stand up, input on, the new scene
// starts, onComplete).
class SceneSwitch : public engine::Behaviour {
public:
    using Callback = std::function<void()>;
    using Direction = SwitchDirection;
    // The player's default transition setting.
    enum class Effect : int32_t { Fade = 0, FlipBook = 1, FlipScreen = 2 };

    static constexpr float HudSettleTime = 0.2f;
    static constexpr float AudioFadeOutTime = 1.0f;
    static constexpr float AudioFadeInTime = 0.5f;
    static constexpr float SilentDecibels = -40.0f;
    static constexpr const char* SceneVolume = "sceneVolume";
    static constexpr const char* PopupVolume = "popupVolume";
    static constexpr const char* HudPanelTag = "hud-panel";

    // An outermost visible node with a mesh, and every visible node with a mesh below it.
    struct VisibleNode {
        Node* node = nullptr;
        float order = 0.0f;  // its drawing order x 10 - its z
        std::vector<Node*> children;
    };

    Player* player = nullptr;
    BaseEffect* defaultEffect = nullptr;

    void OnDestroy() override;

    // Once per opened book: the 3D book's effect for a 3D book that has one, else the fade.
    void Initialize();

    // The one instance of effect class T, made on this object on first request.
    template <class T>
    T* GetEffect() {
        auto found = effectsCache_.find(std::type_index(typeid(T)));
        if (found != effectsCache_.end() && found->second) return static_cast<T*>(found->second.get());
        T* effect = entity()->AddBehaviour<T>();
        Adopt(*effect);
        effectsCache_[std::type_index(typeid(T))] = engine::Handle<BaseEffect>(effect);
        return effect;
    }
    // The effect a switch from oldScene to newScene uses: the default, the fade from or to the main
    // menu, and last the new scene's own transition.
    BaseEffect* ChooseEffect(Scene* oldScene, Scene* newScene);

    // The animated switch. Either scene may be none (none old: a book's first page; none new: the
    // current scene is unloaded). onMiddle once the new scene shows behind the transition,
    // onComplete once it plays.
    void Switch(Scene* oldScene, Scene* newScene, Direction direction, Callback onMiddle, Callback onComplete);
    // The switch after a finger page turn of the 3D book: the effect's first phase only.
    void ImmediateSwitch(Scene* oldScene, Scene* newScene, Callback onMiddle, Callback onComplete);
    // A popup beside the current page: onMiddle when it is up, onComplete once it plays. A scene
    // without a popup behaviour is left alone, without either callback.
    void ShowPopup(Scene* scene, Callback onMiddle, Callback onComplete);
    // onMiddle when the page may go on; onComplete once the popup's assets are released (windowed)
    // or when the fade back from black begins (full screen).
    void HidePopup(Scene* scene, Callback onMiddle, Callback onComplete);
    // The assets of the book's popup overlay scene; at once without one.
    void LoadHUDPopup(Callback onComplete);
    // Every active scene's scene actions hear that targetScene is entered.
    void InvokeChangeSceneActions(Scene* targetScene);
    // Fades a mixer parameter to a linear volume (0..1 as -40..0 dB): 0.5 s to full volume, else
    // 1 s, replacing a running fade of the same parameter. Nothing for a parameter the mixer lacks.
    static void FadeAudio(const std::shared_ptr<engine::AudioMixer>& mixer, const std::string& name, float targetVolume);
    static float ToDecibels(float volume);
    // 0.2 s, then until no "hud-panel" tween runs.
    void WaitForHudToHide(Callback onComplete);

    // The 3D pop-up of Scene3D pages.
    std::vector<VisibleNode> VisibleNodes(Scene& scene) const;
    void PrepareRevealing(Scene* scene);
    void RevealObjects(Scene* scene, Callback onComplete);
    void ConcealObjects(Scene* scene, Callback onComplete);
    void RevealObject(const VisibleNode& r, float delay);
    void ConcealObject(const VisibleNode& r, float delay);

    // Whether a transition still draws over the scenes: the black of a fade, also while it fades
    // away after its switch completed.
    bool Covering() const;

    // The canvas the fade's black is drawn on: the player's overlay of the pages when it has one,
    // else a screen-wide canvas of this object drawn above everything.
    engine::Entity* Overlay();

private:
    struct Run;
    // A run of the chain with its effect told which scenes it goes between.
    std::shared_ptr<Run> StartRun(BaseEffect* effect, Scene* oldScene, Scene* newScene, Callback onMiddle,
                                  Callback onComplete);
    void Adopt(BaseEffect& effect);
    void PrePhase(const std::shared_ptr<Run>& run);
    void Exchange(const std::shared_ptr<Run>& run);
    void Middle(const std::shared_ptr<Run>& run);
    void End(const std::shared_ptr<Run>& run);
    void Arrive(const std::shared_ptr<Run>& run);
    // Releases the old scene's page pictures once a switch is through.
    void ReleaseOldPages(Scene* oldScene);
    std::shared_ptr<engine::AudioMixer> Mixer() const;
    // The 3D book's camera rig, when the book has one; it shows a 3D scene from the front and
    // every other scene from above.
    FlipBook::CameraControl* BookCamera() const;
    void ShowBookView(const Scene* scene) const;
    void SetGlobalRaycasterScene(Scene* scene) const;

    std::unordered_map<std::type_index, engine::Handle<BaseEffect>> effectsCache_;
    engine::Handle<engine::Entity> overlay_;
};

}  // namespace ViziVuzuza
