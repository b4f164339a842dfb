#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/math/Color32.h"
#include "engine/render/Camera.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"
#include "player/ScreenOrientationManager.h"
#include "player/components/BaseComponent.h"

namespace engine {
class Camera;
}
namespace ViziVuzuza {
class BookContext;
class Scene;
}

namespace ViziVuzuza::Components {

class PhysicsRaycaster2D;

// A scene's own camera ("camera" in a node's components): its layer, depth, culling mask and
// clearing follow the scene's type, its orthographic size the zoom, and for popup scenes it slides
// and fades the popup in and out and publishes the popup's clip rectangle to the shaders. Its
// touch raycaster hangs on the camera's object. While enabled it follows the player's screen
// orientation manager: on a portrait screen the half-height grows by the screen's long-to-short
// ratio, so the page shows across what a landscape screen shows from top to bottom.
class CameraComponent : public BaseComponent {
public:
    using ScreenOrientation = ScreenOrientationManager::ScreenOrientation;

    static constexpr float DEFAULT_ZOOM = 14.5f;
    static constexpr float POPUP_ZOOM = 17.5f;
    static constexpr float HUD_POPUP_ZOOM = 15.8f;
    static constexpr float kPopupSlide = -40.0f;
    static constexpr float kHudPopupSlide = -36.3f;
    static constexpr float kPopupTime = 0.5f;
    static constexpr const char* kZoomTag = "zoom-animate";

    // Camera set-up of one kind of scene.
    struct Setup {
        int layer;
        float depth;
        uint32_t cullingMask;
        bool clears;  // solid background; otherwise draws over what is there
    };
    static Setup SetupFor(int sceneType);

    engine::Camera* renderCamera = nullptr;
    ScreenOrientation screenOrientation = ScreenOrientation::Portrait;
    ScreenOrientation defaultScreenOrientation = ScreenOrientation::Portrait;
    PhysicsRaycaster2D* raycaster = nullptr;
    float zoom = -1.0f;
    float initialZoom = 1.0f;
    engine::Color32 backgroundColor{0, 0, 0, 255};
    bool isTouchDown = false;  // a press on an overlay scene's object is held (OnPointer)
    bool isOrthographic = true;
    engine::Vector3 initialCameraPosition;
    bool positionUpdateRequired = false;
    // The popup's fade, 0 (clear) to 1, driven by the slide.
    float fadeAlpha = 0.0f;

    void Initialize(const TablePtr& data) override;
    void Reset() override;
    // What the scene's raycaster saw this frame: a press that hit an object of an overlay scene
    // holds the touch, the release lets it go.
    void OnPointer(bool pressedOnOverlayObject, bool released) {
        if (pressedOnOverlayObject) isTouchDown = true;
        if (released) isTouchDown = false;
    }

    float Zoom() const { return zoom; }
    void SetZoom(float value);
    void UpdateZoom(bool animated);
    void OpenPopup(std::function<void()> onComplete);
    void HidePopup(std::function<void()> onComplete);
    // For a perspective camera node of a book with a 3D flip book, which has no camera of its own.
    void UpdatePosition();

    // The popup's clip rectangle in normalised device coordinates (x min, y min, x max, y max) for a
    // point of the view (0..1) and the screen's long-to-short side ratio.
    static engine::Vector4 PopupClipRect(float viewportX, float viewportY, float ratio, bool fullscreen);

    void LateUpdate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The player's manager, or none (then the screen counts as landscape).
    ScreenOrientationManager* OrientationManager() const;
    engine::EventSubscription orientationListener_;
    void UpdateClipRect();
    // The popup's fade in (or out) and, but for the overlay, its slide into (or out of) place; the
    // completion follows the slide.
    void AnimatePopup(bool opening, float time, bool overlay, std::function<void()> onComplete);
    // The popup's fade, and the popup canvas's fade behind it.
    void SetFadeAlpha(float alpha);
    // What the book hands its objects, through the camera's node; none outside a book.
    const BookContext* Context() const;
    engine::Handle<engine::Camera> cameraHandle_;  // the camera's object may be destroyed first
    Scene* OwnScene() const;
};

}  // namespace ViziVuzuza::Components
