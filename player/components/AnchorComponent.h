#pragma once

#include <string>

#include "engine/core/Handle.h"
#include "engine/math/Rect.h"
#include "player/ScreenOrientationManager.h"
#include "player/components/BaseComponent.h"

namespace ViziVuzuza::Components {

// Keeps a node near a screen edge ("anchor"): shifts it from its record position by an amount that
// follows the screen's aspect ratio (none at 16:9) and, with "safe_area", by the inset of the
// device's safe area at that edge, so overlay buttons stay by the edges of wide and narrow screens.
//
// Recomputes at every scene entry (Reset), on enabling, on orientation changes and when the safe
// area changes.
class AnchorComponent : public BaseComponent {
public:
    using ScreenOrientation = ScreenOrientationManager::ScreenOrientation;

    std::string side;  // "left", "right", "top", "bottom"; empty anchors nothing
    float zoom = 0.0f;
    bool safeAreaEnabled = false;
    engine::Rect safeArea;

    // The aspect shift of a landscape screen of that long/short ratio (portrait: its negative).
    static float AspectOffset(float longOverShort);
    // The screen's safe area in pixels (the whole screen unless the device has insets).
    static engine::Rect GetSafeArea();

    void Initialize(const TablePtr& data) override;
    void Reset() override;
    void UpdatePosition(ScreenOrientation orientation);

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    bool HasSceneCamera() const;
    ScreenOrientation CurrentOrientation() const;
    ScreenOrientationManager* Manager() const;
    int orientationToken_ = 0;
    engine::Handle<ScreenOrientationManager> listened_;
};

}  // namespace ViziVuzuza::Components
