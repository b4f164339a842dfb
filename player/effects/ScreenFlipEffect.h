#pragma once

#include "engine/core/Handle.h"
#include "player/effects/BaseEffect.h"

namespace ViziVuzuza {

class ScreenFlip;

// The 2D page curl: forward, the old screen curls away from the new page; backward, the new page
// curls in over the old screen. The curl itself is the ScreenFlip of the loaded engine scene,
// looked up at every PreProcess; without one this effect behaves as the plain effect, every phase
// completing at once. A forward switch takes the wait to the end of the frame, 0.1 s and 0.75 s
// of curl; the overlay goes at PostProcess.
class ScreenFlipEffect : public BaseEffect {
public:
    static constexpr float CurlDelay = 0.1f;

    ScreenFlip* screenFlip() const { return screenFlip_.get(); }

    void PreProcess(Callback onComplete) override;
    void Process(Callback onComplete) override;
    void PostProcess(Callback onComplete) override;

    // The first ScreenFlip in the loaded levels, inactive objects included; none when there is none.
    static ScreenFlip* FindScreenFlip();

private:
    engine::Handle<ScreenFlip> screenFlip_;
};

}  // namespace ViziVuzuza
