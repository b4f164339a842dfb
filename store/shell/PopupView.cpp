/*
 * Mirrors the popup's state onto its drawn tree, reading the popup and never changing it.
 */
#include "store/shell/PopupView.h"

#include "engine/core/Entity.h"
#include "store/shell/BasePopup.h"

namespace BookStore {

void PopupView::Sync() {
    if (!popup) return;
    engine::Entity* tree = root.get();
    // Runs before the early return, or a closed popup's tree would never be switched off.
    if (tree && tree->activeSelf() != popup->active()) tree->SetActive(popup->active());
    if (!popup->active()) return;
    if (engine::CanvasGroup* group = backdrop.get()) group->SetAlpha(popup->backdrop());
    if (engine::RectTransform* panel = content.get()) {
        const engine::Vector3& at = popup->contentPosition();
        panel->SetAnchoredPosition({at.x, at.y});
    }
}

}  // namespace BookStore
