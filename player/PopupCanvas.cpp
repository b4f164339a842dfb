/*
 * Shows and hides the host scene's popup canvas and the fade canvas behind it together, switching
 * both on with a camera in Bind and both off in Release.
 */
#include "player/PopupCanvas.h"

#include "engine/core/Entity.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"

namespace ViziVuzuza {

void PopupCanvas::Release() {
    // The handles are weak and may be unset, so each canvas is checked separately.
    if (engine::Canvas* popup = canvas.get()) {
        popup->SetWorldCamera(nullptr);
        popup->entity()->SetActive(false);
    }
    if (engine::Canvas* behind = fadeCanvas.get()) behind->entity()->SetActive(false);
}

void PopupCanvas::Bind(engine::Camera* camera) {
    if (!camera) {
        Release();
        return;
    }
    for (engine::Canvas* c : {canvas.get(), fadeCanvas.get()}) {
        if (!c) continue;
        c->SetWorldCamera(camera);
        c->entity()->SetActive(true);
    }
}

void PopupCanvas::SetFade(float alpha) {
    if (engine::CanvasGroup* group = fade.get()) group->SetAlpha(alpha);
}

}  // namespace ViziVuzuza
