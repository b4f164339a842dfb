#pragma once

#include <functional>

// The shell's UI hub, as far as the small UI utilities use it: the click sound of every shell
// button. The hub itself (for-parents group, scene flow) comes with the scene flow; until it sets
// `clickSoundPlayer`, a press is silent.
class UIController {
public:
    static void PlayClickSound();
    static inline std::function<void()> clickSoundPlayer;
};
