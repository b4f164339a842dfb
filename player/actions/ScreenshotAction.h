#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// Captures the screen into a JPEG file in the temporary cache folder and hands its path to the
// host's screenshot hook; "Start", then "Complete" once handed over. Without a host hook only
// "Start" fires. A Start while a capture runs only fires "Start".
class ScreenshotAction : public BaseAction {
public:
    static constexpr const char* kFileName = "/screenshot.jpg";

    // Put on the scene camera's object: after the camera's next rendered frame it reads the whole
    // screen (24-bit RGB), writes it to `path` as JPEG and sets isDone; once only.
    class MakeScreenshot : public engine::Behaviour {
    public:
        std::string path;
        bool isDone = false;
        void Start() override;

    private:
        engine::Routine Capture();
    };

    ~ScreenshotAction() override;
    void Start() override;
    void Update() override;

    MakeScreenshot* makeScreenshot() const { return makeScreenshot_.get(); }

private:
    engine::Handle<MakeScreenshot> makeScreenshot_;
};

}  // namespace ViziVuzuza::Actions
