#pragma once

#include <optional>
#include <string_view>

#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace app {

// The desktop has no accelerometer, so the 3D book's front view would never tilt. This setting
// stands one in: off (no readings at all, the view holds still), or simulated from the mouse, whose
// place in the window says how the reader holds the device: the middle is a device held at 30
// degrees (no tilt), left and right roll it 30 degrees (the view turns that way), up and down
// pitch it 30 degrees more or less (the view looks up; the rig never looks further down). The
// reading is what a device held so would measure, gravity in units of g on its x, y and z axes.
//
// Chosen by --accelerometer off|mouse, which is also kept as the default for later runs (the key
// "desktop_accelerometer" of the app's settings store "picture-book" in the data folder), else that
// stored choice, else off.
class DesktopAccelerometer {
public:
    enum class Mode { Off, Mouse };
    static constexpr const char* kStoreId = "picture-book";
    static constexpr const char* kPreferenceKey = "desktop_accelerometer";
    static constexpr float kRollDegrees = 30.0f;
    static constexpr float kRestingPitchDegrees = 30.0f;
    static constexpr float kPitchDegrees = 30.0f;

    static std::optional<Mode> Parse(std::string_view name);
    static const char* Name(Mode mode);

    // The reading for a mouse at `mouse` (frame pixels from the lower left) in a frame of
    // width x height; a mouse outside the frame counts at its edge, an empty frame as the middle.
    static engine::Vector3 FromMouse(engine::Vector2 mouse, int width, int height);

    // The mode of this run: the option's when given (and then stored as the preference), else
    // the stored preference, else Off. A stored value that is no mode counts as Off.
    static Mode Choose(const std::optional<Mode>& option);

    // While on, feeds the frame's reading before each frame's input is applied; Stop (or the
    // object going) ends it.
    void Start(Mode mode, int frameWidth, int frameHeight);
    void Stop();
    ~DesktopAccelerometer() { Stop(); }
    Mode mode() const { return mode_; }

private:
    Mode mode_ = Mode::Off;
    int token_ = 0;
};

}  // namespace app
