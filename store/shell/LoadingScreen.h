#pragma once

#include <functional>

namespace Orchel {

// The shell's full-screen loading fade: up while the shell starts, switches books or changes the
// UI language. Opacity runs 0..1 on a tween tagged "loading" targeting this screen; a show that
// interrupts a hide (or the reverse) takes over from the current opacity, and the interrupted
// caller's completion is dropped (a stopped tween does not complete).
class LoadingScreen {
public:
    static constexpr float kShowTime = 0.3f;
    static constexpr float kHideDelay = 0.1f;
    static constexpr float kHideTime = 0.7f;

    LoadingScreen() = default;
    ~LoadingScreen();
    LoadingScreen(const LoadingScreen&) = delete;
    LoadingScreen& operator=(const LoadingScreen&) = delete;

    void Show(std::function<void()> onComplete = nullptr);
    void Hide(std::function<void()> onComplete = nullptr);

    float opacity() const { return opacity_; }
    // Active from a Show until a Hide has faded out completely.
    bool active() const { return active_; }
    // Told each opacity change and each activation change, for whoever draws the screen.
    std::function<void(float opacity, bool active)> onChange;

private:
    void Fade(float to, float time, float delay, std::function<void()> onDone);
    void SetOpacity(float value);

    float opacity_ = 0.0f;
    bool active_ = false;
};

}  // namespace Orchel
