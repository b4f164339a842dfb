#pragma once

#include <cstdint>
#include <memory>

#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// What a run-time copy of a volume action takes over.
struct VolumeActionSettings {
    int32_t soundActionId = -1;  // record "action": the audio action to fade
    float volume = 1.0f;         // where the fade ends
};

// Fades an audio action's Volume ("Volume") linearly to "volume" over "time" seconds (at once for
// 0), held with the scene's other tweens while a popup covers it. The audio action keeps the volume
// reached when the fade is stopped. Exits: "Start"; "Complete" when the fade ends.
class VolumeAction : public BaseAction, public VolumeActionSettings {
public:
    std::shared_ptr<Tween::Base> tween;  // the running fade

    ~VolumeAction() override;

    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void StopPlaying() override;
    void Start() override;
};

}  // namespace ViziVuzuza::Actions
