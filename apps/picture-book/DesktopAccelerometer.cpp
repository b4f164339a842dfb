#include "apps/picture-book/DesktopAccelerometer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "foundation/prefs/Prefs.h"

namespace app {

std::optional<DesktopAccelerometer::Mode> DesktopAccelerometer::Parse(std::string_view name) {
    if (name == "off") return Mode::Off;
    if (name == "mouse") return Mode::Mouse;
    return std::nullopt;
}

const char* DesktopAccelerometer::Name(Mode mode) { return mode == Mode::Mouse ? "mouse" : "off"; }

engine::Vector3 DesktopAccelerometer::FromMouse(engine::Vector2 mouse, int width, int height) {
    using engine::Mathf;
    const float u = width > 0 ? Mathf::Clamp01(mouse.x / static_cast<float>(width)) : 0.5f;
    const float v = height > 0 ? Mathf::Clamp01(mouse.y / static_cast<float>(height)) : 0.5f;
    const float roll = (2.0f * u - 1.0f) * kRollDegrees * Mathf::Deg2Rad;
    const float pitch = (kRestingPitchDegrees + (2.0f * v - 1.0f) * kPitchDegrees) * Mathf::Deg2Rad;
    // Rolled to the right the device's right edge rises: gravity runs towards its left (-x).
    return {-std::sin(roll), -std::sin(pitch) * std::cos(roll), -std::cos(pitch) * std::cos(roll)};
}

DesktopAccelerometer::Mode DesktopAccelerometer::Choose(const std::optional<Mode>& option) {
    // Read now, from the data folder this run uses.
    const std::shared_ptr<Prefs::Data> store = Prefs::Load(kStoreId);
    if (option) {
        if (store->Get(kPreferenceKey, "") != Name(*option)) {
            store->Set(kPreferenceKey, Value(std::string(Name(*option))));
            store->Save();
        }
        return *option;
    }
    return Parse(store->Get(kPreferenceKey, "off")).value_or(Mode::Off);
}

void DesktopAccelerometer::Start(Mode mode, int frameWidth, int frameHeight) {
    Stop();
    mode_ = mode;
    if (mode != Mode::Mouse) return;
    // Fed as the window's events are, so the reading lands in the frame about to run.
    token_ = engine::Engine::Instance().onPollEvents.Add([frameWidth, frameHeight] {
        // Before the mouse first moves it stands in the middle: no tilt.
        const engine::Vector3 mouse = engine::Input::mousePosition();
        const engine::Vector2 at = engine::Input::mousePresent()
                                       ? engine::Vector2(mouse.x, mouse.y)
                                       : engine::Vector2(frameWidth * 0.5f, frameHeight * 0.5f);
        engine::Input::FeedAcceleration(FromMouse(at, frameWidth, frameHeight));
    });
}

void DesktopAccelerometer::Stop() {
    if (token_) engine::Engine::Instance().onPollEvents.Remove(token_);
    token_ = 0;
}

}  // namespace app
