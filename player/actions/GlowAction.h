#pragma once

#include <memory>

#include "engine/math/Vector2.h"
#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Components {
class GlowMeshComponent;
}

namespace ViziVuzuza::Actions {

// What a run-time copy of a glow takes over from its original: each pair is (start, end).
struct GlowActionSettings {
    Tween::EaseType easeType = Tween::EaseType::linear;
    engine::Vector2 size{0, 0};
    engine::Vector2 center{0, 0};
    engine::Vector2 power{0.0001f, 0.0001f};  // each clamped to 0.0001 .. 1000
    engine::Vector2 opacity{1, 1};
    float interval = 0.0f;  // seconds between two runs of a looping glow
    bool loop = false;
    bool pingPong = false;
};

// Animates the glow of its node ("object", drawn by a glow mesh) over "time" seconds: "_Size",
// "_Center", "_Pow" and "_Opacity" of the mesh's own material copies go from their start to their
// end values along the record's ease (an overshooting ease stops at the ends). Looping glows run
// again after "interval" seconds and never complete. Stopping or completing puts the glow at rest.
class GlowAction : public BaseAction, public GlowActionSettings {
public:
    ~GlowAction() override;

    std::shared_ptr<Tween::Base> tween;  // the running glow or the pause between two runs

    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void StopPlaying() override;
    void Start() override;
    void Pause() override;
    void Unpause() override;
    // One run of the glow from its start values.
    void Play();

private:
    Components::GlowMeshComponent* Glow() const;
};

}  // namespace ViziVuzuza::Actions
