#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/physics/RaycastHit.h"
#include "engine/ui/BaseRaycaster.h"

namespace ViziVuzuza {
class Scene;
}

namespace ViziVuzuza::Components {

// The touch raycaster of a scene camera: asked by the pointer-event system for what lies under a
// pointer, it casts a physics ray from its camera and reports the mesh components of its own scene
// it hits, highest sorting order first, but only while that scene may take touches (the overlay,
// the overlay's popup, the current page, or the open popup; while a popup is open only the popup
// and the overlay's popup answer).
class PhysicsRaycaster2D : public engine::BaseRaycaster {
public:
    static constexpr int kNoEventMaskSet = -1;
    static constexpr int kMaxHits = 8;
    static constexpr int kNoCameraDepth = 16777215;

    // Book touches on or off as a whole (off while the host shows its rating or social page).
    static inline bool touchesEnabled = true;

    Scene* scene = nullptr;

    void Raycast(engine::PointerEventData& eventData, std::vector<engine::RaycastResult>& resultAppendList) override;
    // The camera on its own entity, else the main camera.
    engine::Camera* eventCamera() const override;
    int depth() const;
    int eventMask() const { return eventMask_; }
    void SetEventMask(int mask) { eventMask_ = mask; }
    // The camera's culling mask and the event mask; every layer without a camera.
    int finalEventMask() const;

    // Whether the primary pointer (the first finger, or the left mouse button) went down or came up
    // in this frame.
    static bool PrimaryPressedThisFrame();
    static bool PrimaryReleasedThisFrame();

    void Awake() override;

private:
    // Whether its scene may answer touches now.
    bool SceneAnswers() const;

    mutable engine::Camera* eventCamera_ = nullptr;
    int eventMask_ = kNoEventMaskSet;
    std::array<engine::RaycastHit, kMaxHits> hitsArray;
    std::vector<std::pair<engine::RaycastHit, int>> hits;
};

}  // namespace ViziVuzuza::Components
