#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace BookStore::UI {

// The daily present: once a day a parcel on the store screen gives the child 25 to 250 coins. A day
// must pass on the device clock and on the server's (86400 s since the last present's server time),
// so turning the device clock forward gives nothing. Kept in the default preference store:
// "present-available", "present-datetime" (device time of the last opening or first check) and
// "present-timestamp" (the server time of that moment).
//
// The server time of the last present is read back at start, so a present opened in a run that
// never asked the server (one already waiting at start) still stores the right server time.
class Present {
public:
    static constexpr double kDay = 86400;
    static constexpr float kRecheckSeconds = 3600;
    static constexpr int kMinCoins = 25;
    static constexpr int kMaxCoins = 250;
    static constexpr float kOpeningSeconds = 1.25f;

    struct Hooks {
        std::function<void(std::function<void(double)> onTime, std::function<void()> onFail)> serverTime;
        std::function<int64_t()> now;                 // device clock, Unix seconds
        std::function<int(int low, int high)> random;  // inclusive
        std::function<void(int)> addCoins;
        std::function<void()> playSound;  // at the sound-effects volume
        std::function<void(bool shown)> setShown;
    };

    explicit Present(Hooks hooks) : hooks_(std::move(hooks)) {}
    ~Present();
    Present(const Present&) = delete;
    Present& operator=(const Present&) = delete;

    std::string coinImageText = "<color=#ffb402>^</color> ";
    bool updateRequired = true;
    bool available = false;
    double lastTimestamp = 0;

    // What the drawing side shows: the parcel and the coin label over it.
    bool shown = false;
    bool interactable = false;
    float alpha = 1, scale = 1;
    float labelAlpha = 0, labelScale = 0.5f, labelRotation = 5;
    std::string labelText;

    void Start();
    void OnEnable();
    void UpdateVisibility(std::function<void(bool)> onComplete);
    void OnTap();

private:
    void Show(bool value);
    template <class F>
    void After(float delay, float time, F onUpdate);

    Hooks hooks_;
};

}  // namespace BookStore::UI
