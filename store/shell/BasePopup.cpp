/*
 * Animates a popup with two tweens, one for the backdrop and one for the content, which share a
 * target and tag so that one Stop ends both. Show and Hide stop whatever is running, take the
 * input lock and start from the present values, so either can reverse the other half way. The lock
 * is released by whichever tween ends last.
 */
#include "store/shell/BasePopup.h"

#include <utility>

#include "foundation/tween/Tween.h"
#include "store/shell/ParentsGatePopup.h"

namespace BookStore {

namespace {
constexpr const char* kTag = "popup";
}

// A popup destroyed while moving gives back its lock; otherwise inputLocks_ would stay above 0 and
// input would stay off.
BasePopup::~BasePopup() {
    Tween::Stop(TweenTargetRef(this), kTag);
    UnlockInput();
}

// The count is shared by all popups, and holdsLock_ limits each to one share: Show followed by
// Hide half way still adds 1, so a single UnlockInput returns it.
void BasePopup::LockInput() {
    if (holdsLock_) return;
    holdsLock_ = true;
    ++inputLocks_;
}

void BasePopup::UnlockInput() {
    if (!holdsLock_) return;
    holdsLock_ = false;
    --inputLocks_;
}

void BasePopup::Show() {
    if (parentsGatePopup) {
        parentsGatePopup->Show([this] { Show(std::function<void()>()); },
                               [this] {
                                   if (auto close = std::move(onClose)) close();
                                   onClose = nullptr;
                               });
        return;
    }
    Show(std::function<void()>());
}

void BasePopup::Show(std::function<void()> onComplete) {
    if (onShown) onShown(this);
    LockInput();
    // Only a popup that is down starts from the hidden place; one caught while hiding turns back
    // from where it is.
    if (!active_) {
        active_ = true;
        position_ = hidePosition;
        backdrop_ = 0.0f;
    }
    if (playSound) playSound();
    Tween::Stop(TweenTargetRef(this), kTag);
    Tween::Value(kFadeTime)
        ->From(backdrop_)
        ->To(1.0f)
        ->OnUpdate([this](float v) { backdrop_ = v; })
        ->Target(TweenTargetRef(this))
        ->Tags({kTag})
        ->Start();
    // The slide ends last here, at 0.1 + 0.3 = 0.4 s against 0.3 s for the backdrop, so it carries
    // the completion.
    Slide(showPosition, kDelay, [this, onComplete = std::move(onComplete)] {
        UnlockInput();
        if (onComplete) onComplete();
    });
}

void BasePopup::Hide(std::function<void()> onComplete) {
    if (!active_) return;
    LockInput();
    if (playSound) playSound();
    Tween::Stop(TweenTargetRef(this), kTag);
    // Here the backdrop has the delay and ends last, at 0.4 s, so the popup turns inactive after
    // the content has left.
    Tween::Value(kFadeTime, kDelay)
        ->From(backdrop_)
        ->To(0.0f)
        ->OnUpdate([this](float v) { backdrop_ = v; })
        ->Target(TweenTargetRef(this))
        ->Tags({kTag})
        ->OnComplete([this, onComplete = std::move(onComplete)] {
            active_ = false;
            UnlockInput();
            if (onComplete) onComplete();
            if (auto close = std::move(onClose)) {
                // Cleared before the call, so a callback that sets a new onClose keeps it.
                onClose = nullptr;
                close();
            }
        })
        ->Start();
    Slide(hidePosition, 0.0f, nullptr);
}

void BasePopup::Slide(const engine::Vector3& to, float delay, std::function<void()> onDone) {
    engine::Vector3 from = position_;
    Tween::Value(kMoveTime, delay)
        ->Ease(Tween::EaseType::easeInOutQuad)
        ->OnUpdate([this, from, to](float t) { position_ = from + (to - from) * t; })
        ->Target(TweenTargetRef(this))
        ->Tags({kTag})
        ->OnComplete([onDone = std::move(onDone)] {
            if (onDone) onDone();
        })
        ->Start();
}

}  // namespace BookStore
