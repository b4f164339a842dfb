/*
 * Runs the daily present, from deciding whether it shows to paying the coins and animating the
 * opening. Start and OnEnable lead into UpdateVisibility, which answers from the stored state or,
 * once the device clock has moved a day, asks the server for its time. OnTap pays out, stores the
 * moment and starts tweens that write the drawing fields. updateRequired limits the checks: it is
 * cleared when one begins and set again by the hourly tween or a tap.
 */
#include "store/shell/ui/Present.h"

#include "foundation/data/DateTime.h"
#include "foundation/prefs/Prefs.h"
#include "foundation/tween/Tween.h"

namespace BookStore::UI {

namespace {
constexpr const char* kAvailable = "present-available";
constexpr const char* kDateTime = "present-datetime";
constexpr const char* kTimestamp = "present-timestamp";
}  // namespace

// The tweens' callbacks use this pointer, so they must not run once the object is gone.
Present::~Present() { Tween::Stop(TweenTargetRef(this)); }

void Present::Show(bool value) {
    shown = value;
    if (hooks_.setShown) hooks_.setShown(value);
}

// Feeds onUpdate a linear 0 to 1 over `time` seconds after `delay`; callbacks that want easing
// apply it to that value themselves.
template <class F>
void Present::After(float delay, float time, F onUpdate) {
    Tween::Value(time, delay)->From(0)->To(1)->OnUpdate(std::move(onUpdate))->Ease(TweenEaseType::linear)->Target(TweenTargetRef(this))->Start();
}

void Present::Start() {
    lastTimestamp = Prefs::Get<double>(kTimestamp, 0.0);
    UpdateVisibility(nullptr);
    if (!available) Show(false);
}

void Present::OnEnable() {
    if (updateRequired) UpdateVisibility(nullptr);
    if (!available) Show(false);
}

void Present::UpdateVisibility(std::function<void(bool)> onComplete) {
    auto report = [onComplete](bool value) {
        if (onComplete) onComplete(value);
    };
    available = Prefs::Get<bool>(kAvailable, false);
    if (available || !updateRequired) {
        if (available) {
            Show(true);
            interactable = true;
        }
        report(available);
        return;
    }
    updateRequired = false;
    Show(false);
    // A tap can set updateRequired while the previous hourly tween still runs; stopping that one
    // keeps a single recheck pending.
    Tween::Stop(TweenTargetRef(this), "update");
    Tween::Value(kRecheckSeconds)
        ->Target(TweenTargetRef(this))
        ->Tags({"update"})
        ->OnComplete([this] {
            updateRequired = true;
            UpdateVisibility(nullptr);
        })
        ->Start();

    const int64_t now = hooks_.now ? hooks_.now() : DateTime::Now().UnixSecondsFloor();
    const Value stored = Prefs::Get(kDateTime);
    const bool firstCheck = !stored.IsDate();
    // With 86399 s since the stored device time the check ends here; at 86400 s it goes on to the
    // server.
    if (!firstCheck && now - stored.AsDate().UnixSecondsFloor() < static_cast<int64_t>(kDay)) {
        report(false);
        return;
    }
    if (!hooks_.serverTime) {
        report(false);
        return;
    }
    hooks_.serverTime(
        [this, report, now, firstCheck](double t) {
            // With no date stored yet, this check only starts the wait: the stored timestamp
            // becomes t, so the difference below is 0 and no present appears.
            if (firstCheck) {
                Prefs::Set(kTimestamp, Value(t));
                Prefs::Set(kDateTime, Value(DateTime::FromUnixSeconds(now)));
                Prefs::Save(false);
            }
            lastTimestamp = Prefs::Get<double>(kTimestamp, 0.0);
            if (t - lastTimestamp >= kDay) {
                lastTimestamp = t;
                // Kept now, not only at the opening: a present still waiting at the next start
                // is opened with this server time, so a restart never shortens the next wait.
                Prefs::Set(kTimestamp, Value(t));
                Prefs::Set(kAvailable, Value(true));
                Prefs::Save(false);
                updateRequired = false;
                available = true;
                // An earlier opening leaves alpha at 0 and scale at 1.5, so both are reset before
                // the parcel shows again.
                alpha = 1;
                scale = 1;
                Show(true);
                interactable = true;
            }
            report(available);
        },
        [report] { report(false); });
}

void Present::OnTap() {
    // The flag is cleared before any coins are paid, so a second tap during the animation ends
    // here.
    if (!available) return;
    updateRequired = true;
    available = false;
    const int64_t now = hooks_.now ? hooks_.now() : DateTime::Now().UnixSecondsFloor();
    Prefs::Set(kTimestamp, Value(lastTimestamp));
    Prefs::Set(kDateTime, Value(DateTime::FromUnixSeconds(now)));
    Prefs::Set(kAvailable, Value(false));
    Prefs::Save(false);
    interactable = false;

    const int coins = hooks_.random ? hooks_.random(kMinCoins, kMaxCoins) : kMinCoins;
    if (hooks_.addCoins) hooks_.addCoins(coins);
    labelText = coinImageText + std::to_string(coins);
    labelAlpha = 0;
    labelScale = 0.5f;
    labelRotation = 5;
    if (hooks_.playSound) hooks_.playSound();

    After(0.01f, 0.25f, [this](float v) { labelAlpha = v; });
    After(0.01f, 1.0f, [this](float v) { labelRotation = 5 + (-10 - 5) * TweenEase::easeInOutQuad(v); });
    After(0.01f, 1.0f, [this](float v) { labelScale = 0.5f + (0.8f - 0.5f) * TweenEase::easeInOutQuad(v); });
    After(0.75f, 0.25f, [this](float v) { labelAlpha = 1 - v; });
    // The tween overwrites alpha, so the fade works from the value at the tap; multiplying alpha
    // itself would compound with every update.
    const float startAlpha = alpha;
    After(0.1f, 0.25f, [this, startAlpha](float v) { alpha = startAlpha * (1 - v); });
    After(0.07f, 0.25f, [this](float v) { scale = 1 + 0.5f * TweenEase::easeInOutQuad(v); });
    // The longest tweens above end at 1.01 s, so hiding at 1.25 s does not cut them off.
    Tween::Value(kOpeningSeconds)->Target(TweenTargetRef(this))->OnComplete([this] { Show(false); })->Start();
}

}  // namespace BookStore::UI
