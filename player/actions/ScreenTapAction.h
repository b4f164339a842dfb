#pragma once

#include <string_view>

#include "engine/core/Handle.h"
#include "engine/math/Vector2.h"
#include "player/actions/BaseAction.h"
#include "player/actions/InstantiateAction.h"

namespace ViziVuzuza::Actions {

// Watches the whole screen while active and turns a press, moves and the release of one finger
// (or the mouse) into "MouseDown", "MouseMove" and "MouseUp". Relations from these to the entry
// names "Return", "Update" and "Destroy" of an InstantiateAction spawn a copy under the finger,
// make the newest copy follow it and remove it on release.
class ScreenTapAction : public BaseAction {
public:
    // The depth in front of the page camera at which copies appear.
    static constexpr float kDepth = 20.0f;

    bool isActive = false;
    bool followOnMove = false;
    int fingerId = -1;
    engine::Handle<InstantiateAction::InstantiatedObject> instantiatedObject;
    engine::Vector2 mousePosition;

    void StopPlaying() override;
    void Start() override;
    void Update() override;

    void TouchDown();
    void TouchMove();
    void TouchUp();
    void DestroyInstantiate();
    void RunInstantiate(std::string_view exitPoint);

private:
    bool OverlayHeld() const;
    engine::Vector3 FingerInWorld() const;
};

}  // namespace ViziVuzuza::Actions
