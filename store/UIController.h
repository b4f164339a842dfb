#pragma once

#include <functional>

#include "engine/core/Handle.h"

namespace engine {
class CanvasGroup;
class Entity;
}  // namespace engine
namespace Orchel {
class LoadingScreen;
}
namespace BookStore {
class ParentsGatePopup;
}
class RateBtn;

// The hub other shell parts reach through `instance`: the parents' gate, the rate button, the
// loading screen, the marketing banner, the for-parents button group and the click sound of every
// shell button. Fields are set by whoever builds the shell's screen; any may be left unset.
class UIController {
public:
    UIController();
    ~UIController();
    UIController(const UIController&) = delete;
    UIController& operator=(const UIController&) = delete;

    static inline UIController* instance = nullptr;  // the first one made
    // The for-parents group, as the shell's scene flow fades it.
    static inline engine::Handle<engine::CanvasGroup> forParents;

    BookStore::ParentsGatePopup* parentalGatePopup = nullptr;
    RateBtn* rateBtn = nullptr;
    Orchel::LoadingScreen* loadingScreen = nullptr;
    engine::Handle<engine::Entity> MarketingBanner;
    engine::Handle<engine::CanvasGroup> forParentsCanvasGroup;

    // Copies forParentsCanvasGroup to forParents (call once the fields are set).
    void Awake();

    // The button click (0.7 of full volume, whatever the sound-effect setting says). Silent until
    // `clickSoundPlayer` is set.
    static void PlayClickSound();
    static inline std::function<void()> clickSoundPlayer;
    // The for-parents group fades in (or out, then its object is switched off) over 0.2 s; nothing
    // when it is already there. A fade in the other direction still running is not stopped.
    static void ShowForParents();
    static void HideForParents();
    static constexpr float kForParentsFade = 0.2f;
};
