#include "player/PopupCanvas.h"

#include "engine/core/Entity.h"
#include "engine/ui/Canvas.h"

namespace ViziVuzuza {

void PopupCanvas::Release() {
    if (engine::Canvas* popup = canvas.get()) {
        popup->SetWorldCamera(nullptr);
        popup->entity()->SetActive(false);
    }
    if (engine::Canvas* behind = fadeCanvas.get()) behind->entity()->SetActive(false);
}

}  // namespace ViziVuzuza
