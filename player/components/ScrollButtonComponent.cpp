/*
 * Links a draggable handle to the content it scrolls and turns drags into a progress from 0 to 1.
 * Reset walks up the hierarchy to find the track and the owner, which may be a scroll area or a
 * text box. A drag remembers where it began and the progress at that moment, then hands new values
 * to the owner. A scroll area calls SetProgress back, so there the content moves first and the
 * handle follows.
 */
#include "player/components/ScrollButtonComponent.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/components/CameraComponent.h"
#include "player/components/MeshComponent.h"
#include "player/components/ScrollComponent.h"
#include "player/components/UITextComponent.h"

namespace ViziVuzuza::Components {

using engine::Vector3;

void ScrollButtonComponent::Reset() {
    BaseComponent::Reset();
    scrollPanel = nullptr;
    parentScroll = nullptr;
    textComponent = nullptr;
    bool expanded = false;
    // The walk stops at the first Scroll area. A text box does not stop it, so textComponent ends
    // up as the outermost one met on the way.
    for (engine::Transform* t = transform().parent(); t; t = t->parent()) {
        engine::Entity* e = t->entity();
        // Tested before the text box lookup of the same entity, so a text box that carries the
        // flag itself already gets the handle as its expanded one.
        if (const Node* ancestor = e->GetBehaviour<Node>(); ancestor && ancestor->data &&
                                                          HashtableExtensions::GetBool(*ancestor->data, "ui_text_expanded", false))
            expanded = true;
        if (ScrollComponent* scroll = e->GetBehaviour<ScrollComponent>()) {
            if (scroll->type == ScrollComponent::Type::ScrollPanel) {
                // Panels inside panels: the handle runs along the nearest one.
                if (!scrollPanel) scrollPanel = scroll;
                continue;
            }
            if (scroll->type == ScrollComponent::Type::Scroll) {
                scroll->scrollButton = this;
                scroll->UpdateScrollVisibility();
                parentScroll = scroll;
                break;
            }
        }
        if (UITextComponent* text = e->GetBehaviour<UITextComponent>()) {
            (expanded ? text->expandedScrollButton : text->scrollButton) = this;
            textComponent = text;
        }
    }
    if (textComponent) textComponent->UpdateScrollVisibility();
    if (node && node->meshComponent) node->meshComponent->SetColliderReferenceCount(1);
}

void ScrollButtonComponent::SetProgress(float value) {
    if (!scrollPanel) return;
    const float h = scrollPanel->Height();
    // Local y is measured from the middle of the track: on a height of 200, progress 0 gives 100,
    // 0.25 gives 50 and 1 gives -100.
    transform().SetLocalPosition(Vector3(0, h / 2 - h * std::clamp(value, 0.0f, 1.0f), 0));
}

void ScrollButtonComponent::OnBeginDrag(engine::PointerEventData& eventData) {
    // Measured in the parent's space, because the handle moves during the drag and its own space
    // would move with it.
    if (!ScrollComponent::TouchInParentSpace(node ? node->scene : nullptr, transform(), eventData, pressPosition)) return;
    pressProgress = parentScroll ? parentScroll->Progress() : (textComponent ? textComponent->progress : 0);
    scrolling = true;
}

void ScrollButtonComponent::OnDrag(engine::PointerEventData& eventData) {
    // A track of no height gives no way to measure the drag by.
    if (!scrolling || !scrollPanel || scrollPanel->Height() <= 0) return;
    Vector3 now;
    if (!ScrollComponent::TouchInParentSpace(node ? node->scene : nullptr, transform(), eventData, now)) return;
    // Dragging down lowers y but must raise progress, hence the minus: on a track 200 high, going
    // from y 40 to -10 adds 0.25.
    const float a = -(now.y - pressPosition.y) / scrollPanel->Height();
    const float value = std::clamp(pressProgress + a, 0.0f, 1.0f);
    if (parentScroll) parentScroll->SetProgress(value);
    else if (textComponent) textComponent->SetProgress(value, false);
}

void ScrollButtonComponent::OnEndDrag(engine::PointerEventData& eventData) {
    (void)eventData;
    scrolling = false;
}

}  // namespace ViziVuzuza::Components
