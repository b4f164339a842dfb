#pragma once

#include <memory>

#include "engine/math/Vector3.h"
#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

// What a run-time copy of a camera action takes over from its original.
struct CameraActionSettings {
    float targetZoom = 1.0f;
    engine::Vector3 targetVector;  // the goal local position
    engine::Vector3 targetRotate;  // Euler angles as the engine takes them, applied negated
    Tween::EaseType easeType = Tween::EaseType::linear;
};

// Moves, zooms and (for the 3D book's camera, which draws through the book rather than a camera
// of its own) turns its camera node ("object") over "time" seconds on unscaled time. Completes with
// the move; the zoom runs linearly and the turn with the same ease, both to their ends. Each Start
// replaces the node's running camera tweens.
class CameraAction : public BaseAction, public CameraActionSettings {
public:
    static constexpr const char* kCameraTag = "camera-action";

    ~CameraAction() override;

    std::shared_ptr<Tween::Base> moveTween, zoomTween, rotateTween;  // each null when not running
    // This move holds the 3D book's camera (BookContext::cameraMoving raised by one until it ends).
    bool flipBookMove = false;

    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void StopPlaying() override;
    void Start() override;
};

}  // namespace ViziVuzuza::Actions
