#pragma once

#include <functional>

#include "engine/math/Vector3.h"

namespace BookStore {

class ParentsGatePopup;

// The shell's own popups (settings, exit, the parents' gate, ...): a dimming backdrop fades and
// the content slides between hidePosition and showPosition. The UI input is off while a popup moves,
// so a second tap cannot start another popup half way; a popup with a parents' gate shows the gate
// first. The drawing side reads backdrop(), contentPosition() and active().
class BasePopup {
public:
    static constexpr float kFadeTime = 0.3f;
    static constexpr float kMoveTime = 0.3f;
    static constexpr float kDelay = 0.1f;

    BasePopup() = default;
    virtual ~BasePopup();
    BasePopup(const BasePopup&) = delete;
    BasePopup& operator=(const BasePopup&) = delete;

    // Asks the gate first when one is set (its failure runs onClose); else shows at once.
    void Show();
    virtual void Show(std::function<void()> onComplete);
    virtual void Hide() { Hide(nullptr); }
    // Nothing at all (no completion) when the popup is not up.
    virtual void Hide(std::function<void()> onComplete);

    ParentsGatePopup* parentsGatePopup = nullptr;
    std::function<void()> onClose;  // once, after the popup has closed
    std::function<void()> playSound;  // the popup sound, on show and hide
    // Told when this popup starts showing (the store controller remembers it for the back key).
    static inline std::function<void(BasePopup*)> onShown;
    engine::Vector3 hidePosition{0, 2048, 0};
    engine::Vector3 showPosition{0, 0, 0};

    bool active() const { return active_; }
    float backdrop() const { return backdrop_; }
    const engine::Vector3& contentPosition() const { return position_; }
    // Whether UI input is off because some popup is moving.
    static bool InputLocked() { return inputLocks_ > 0; }

private:
    void LockInput();
    void UnlockInput();
    void Slide(const engine::Vector3& to, float delay, std::function<void()> onDone);

    bool active_ = false;
    bool holdsLock_ = false;
    float backdrop_ = 0.0f;
    engine::Vector3 position_{0, 2048, 0};
    static inline int inputLocks_ = 0;
};

}  // namespace BookStore
