#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace engine {
class Camera;
class Canvas;
class CanvasGroup;
class Entity;
class RectTransform;
}  // namespace engine

namespace ViziVuzuza {

// The canvases and mini-game boards popups use, set up by the host scene. The scene camera brings
// the popup canvas and its fade up when a popup opens; each popup kind activates its board, builds
// on it and deactivates it again.
class PopupCanvas : public engine::Behaviour {
public:
    // Held weakly: the host's scene owns them.
    engine::Handle<engine::Canvas> canvas;
    engine::Handle<engine::Canvas> fadeCanvas;     // behind the popup, holding the dimming fade
    engine::Handle<engine::CanvasGroup> fade;      // the dimming fade
    engine::Handle<engine::RectTransform> window;  // the popup window area
    engine::Handle<engine::Entity> jigsaw;
    engine::Handle<engine::Entity> pipe;
    engine::Handle<engine::Entity> matchGame;
    engine::Handle<engine::Entity> maze;

    // When the book closes: the popup canvas gives up its camera, and it and the fade canvas are
    // put away.
    void Release();
    // Both canvases draw through camera and show; none releases them.
    void Bind(engine::Camera* camera);
    void SetFade(float alpha);
};

}  // namespace ViziVuzuza
