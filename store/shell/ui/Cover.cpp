/*
 * Turns pointer events into a tap or a long press: pressing starts a timer that calls LongTap, and
 * release, leaving, disabling or destruction cancels it. A click opens the book.
 */
#include "store/shell/ui/Cover.h"

#include "foundation/tween/Tween.h"
#include "store/shell/ui/Book.h"

namespace BookStore::UI {

void Cover::OnPointerDown(engine::PointerEventData&) {
    // A repeated press starts afresh, so two timers never run together.
    StopTimer();
    timing_ = true;
    // On the unscaled clock: a paused book does not stop a parent's long press.
    Tween::Value(LONG_TAP_DURATION)
        ->Target(TweenTargetRef(this))
        ->RealTime()
        ->OnComplete([this] {
            timing_ = false;
            LongTap();
        })
        ->Start();
}

void Cover::OnPointerUp(engine::PointerEventData&) { StopTimer(); }
void Cover::OnPointerExit(engine::PointerEventData&) { StopTimer(); }
void Cover::OnDisable() { StopTimer(); }
void Cover::OnDestroy() { StopTimer(); }

void Cover::OnPointerClick(engine::PointerEventData&) {
    if (book) book->OpenBook();
}

void Cover::StopTimer() {
    timing_ = false;
    Tween::Stop(TweenTargetRef(this));
}

}  // namespace BookStore::UI
