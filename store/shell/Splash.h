#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"

namespace engine {
class Entity;
class VideoPlayer;
}  // namespace engine

// The app's first level: plays the splash video and then hands over to the next level. The video
// is prepared and started first; its plane is shown 0.4 s later (so the first frames are up before
// anything appears); when it has played through, `next` runs, by default the next level in the
// app's start-up order.
//
// A splash that cannot play (no file, a broken file) must not keep the app from starting: it logs
// the reason and hands over at once.
class Splash : public engine::Behaviour {
public:
    static constexpr float kShowPlaneDelay = 0.4f;

    engine::Entity* videoPlane = nullptr;      // hidden until the video runs
    engine::VideoPlayer* videoPlayer = nullptr;
    std::string androidSplashClip;             // the video file this platform plays
    // What follows the splash; unset, the next level is loaded.
    std::function<void()> next;

    void Start() override;
    bool finished() const { return finished_; }

private:
    engine::Routine Run();
    void Finish();

    bool finished_ = false;
};
