#pragma once

#include <functional>
#include <string>

namespace engine {
class Entity;
}

namespace app {

// The app's splash: the splash video full screen on a white ground, over everything else, played
// by the shell's Splash; when it has ended (or could not play) its objects go and `next` runs.
class SplashScreen {
public:
    static constexpr int kSortingOrder = 32000;

    // The root of the splash's objects (it removes itself when done).
    static engine::Entity* Show(const std::string& video, std::function<void()> next);
};

}  // namespace app
