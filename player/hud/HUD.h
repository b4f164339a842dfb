#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace engine {
class AudioClip;
class Canvas;
class CanvasGroup;
class Entity;
class Slider;
}  // namespace engine

namespace ViziVuzuza {

class Hint;
class Player;
class PopupButtons;

// One overlay above the book's pages: the player has one for pages (`Player.hud`) and one for
// popup scenes (`Player.popupHud`). Each holds the loading progress bar, a black fade screen, the
// row of popup buttons and the hint bubble; the scene-switch fade draws its black inside the
// pages' overlay.
//
// The overlay is built in code (Create) as a screen canvas laid out for a 2048 x 1536 reference
// screen, scaled to keep the reference height: every anchored position of the hint and the popup
// row is in those canvas units on any screen.
class HUD : public engine::Behaviour {
public:
    // The layer overlays draw on (the overlay camera's layer).
    static constexpr int Layer = 8;
    static constexpr float ReferenceWidth = 2048;
    static constexpr float ReferenceHeight = 1536;
    // A group fade's length, whatever time its caller asks for.
    static constexpr float FadeTime = 0.2f;
    // Drawing order of the two overlays among screen canvases.
    static constexpr int PagesSortingOrder = 10;
    static constexpr int PopupsSortingOrder = 20;

    Player* player = nullptr;
    engine::Handle<engine::Canvas> canvas;
    engine::Handle<engine::CanvasGroup> loadingProgressHud;
    engine::Handle<engine::CanvasGroup> fadeScreen;
    engine::Handle<engine::Slider> loadingProgress;
    engine::Handle<PopupButtons> popupButtons;
    engine::Handle<Hint> hint;

    // A whole overlay named `name` under `parent` (top level without one), drawn above the pages
    // at `sortingOrder`: the canvas with its scaler, the progress group (hidden), the fade screen
    // (inactive), the popup-button row along the bottom and the hint bubble (inactive).
    static HUD* Create(Player* player, const char* name, engine::Entity* parent = nullptr, int sortingOrder = PagesSortingOrder);

    // The player's two overlays, made under its object when it has none yet: `hud` for the pages
    // and `popupHud`, drawn above it, for popup scenes.
    static void CreateOverlays(Player& player);
    // The overlay buttons' click: the player's clip on the player's object at the host's
    // sound-effect volume times the "SoundFX" tag's.
    static void ConnectClickSound(Player& player);
    // A short tick, the click when the host gives none.
    static std::shared_ptr<engine::AudioClip> MakeClickSound();

    // The shell's loading screen, through the host binding (nothing shows without a shell).
    void SetLoading(bool value);
    // The loading bar's value, 0..1.
    void SetLoadingProgress(float value);
    // The black fade screen in or out (FadeGroup).
    void SetFadeScreen(bool value);

    // Once the book's tree exists: one popup button per popup scene that has a button picture.
    void Initialize();
    // When the book closes: the popup buttons go.
    void Unload();

    // A 0.2 s alpha fade of a group in or out; a show activates the group's object first, a hide
    // deactivates it at the end. Fades of one group replace each other (tag "fade" + its id).
    static void FadeGroup(engine::CanvasGroup* group, bool show, float time = FadeTime);

    // An overlay made for a player goes once the player has gone.
    void LateUpdate() override;

private:
    engine::Handle<engine::Behaviour> owner_;
    bool owned_ = false;
};

}  // namespace ViziVuzuza
