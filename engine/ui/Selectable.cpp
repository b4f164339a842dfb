/*
 * Folds press, hover, selection and interactability into one state and shows it as a tint or a
 * swapped sprite on the target graphic. Event handlers record their flag and call
 * EvaluateAndTransition, which derives the state and hands it to DoStateTransition. The selection
 * itself is held by the EventSystem: Select only asks for it, and hasSelection_ follows through
 * OnSelect and OnDeselect, or is picked up in OnEnable.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/CloneMap.h"
#include "engine/core/Entity.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/UIImage.h"

namespace engine {

void Selectable::SetInteractable(bool v) {
    if (interactable_ == v) return;
    interactable_ = v;
    // A control that can no longer be used gives up the selection, but only if it is the one
    // holding it. interactable_ is already false here, so a transition run during the deselection
    // sees Disabled.
    if (!v && hasSelection_ && EventSystem::current() &&
        EventSystem::current()->currentSelectedGameObject() == entity()) {
        EventSystem::current()->SetSelectedGameObject(nullptr);
    }
    EvaluateAndTransition(false);
}

void Selectable::SetColors(const ColorBlock& c) {
    colors_ = c;
    // Changed settings are shown without a fade, since the state itself has not changed.
    EvaluateAndTransition(true);
}

void Selectable::SetTargetGraphic(Graphic* g) {
    targetGraphic_ = Handle<Graphic>(g);
    EvaluateAndTransition(true);
}

UIImage* Selectable::image() const { return dynamic_cast<UIImage*>(targetGraphic_.get()); }

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::AllowsInteraction(entity()); }

Selectable::SelectionState Selectable::currentSelectionState() const {
    // The order is the priority: a control both pressed and selected shows as pressed. Disabled
    // hides the other flags without clearing them, so they show again once interaction is allowed.
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    EventSystem* system = EventSystem::current();
    // A request made while the selection is already changing is dropped rather than nested inside
    // that change.
    if (!system || system->alreadySelecting()) return;
    system->SetSelectedGameObject(entity());
}

void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (!entity() || !entity()->activeInHierarchy()) return;
    switch (transition) {
        case Transition::ColorTint: {
            Color c = colors_.normalColor;
            switch (state) {
                case SelectionState::Normal: c = colors_.normalColor; break;
                case SelectionState::Highlighted: c = colors_.highlightedColor; break;
                case SelectionState::Pressed: c = colors_.pressedColor; break;
                case SelectionState::Selected: c = colors_.selectedColor; break;
                case SelectionState::Disabled: c = colors_.disabledColor; break;
            }
            if (Graphic* g = targetGraphic_.get())
                g->CrossFadeColor(c * colors_.colorMultiplier, instant ? 0 : colors_.fadeDuration, true, true);
            break;
        }
        case Transition::SpriteSwap: {
            // Stays empty for Normal, so the sprite of an earlier state is not left on the image.
            std::shared_ptr<Sprite> s;
            switch (state) {
                case SelectionState::Highlighted: s = spriteState.highlightedSprite; break;
                case SelectionState::Pressed: s = spriteState.pressedSprite; break;
                case SelectionState::Selected: s = spriteState.selectedSprite; break;
                case SelectionState::Disabled: s = spriteState.disabledSprite; break;
                default: break;
            }
            if (UIImage* img = image()) img->SetOverrideSprite(s);
            break;
        }
        case Transition::None:
            break;
    }
}

void Selectable::EvaluateAndTransition(bool instant) {
    // OnDisable does not go through this check; it calls DoStateTransition directly, which asks
    // only for an entity active in the hierarchy.
    if (!IsActive()) return;
    DoStateTransition(currentSelectionState(), instant);
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // Selecting comes first, so the transition below ends on Pressed rather than Selected. The
    // press is recorded even when interaction is blocked, and shows if it becomes allowed while
    // the button is held.
    if (IsInteractable()) Select();
    pointerDown_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    pointerDown_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    EvaluateAndTransition(false);
}

void Selectable::Awake() {
    // A graphic assigned beforehand wins; otherwise the one on the same entity is used.
    if (!targetGraphic_) targetGraphic_ = Handle<Graphic>(entity()->GetBehaviour<Graphic>());
}

void Selectable::OnEnable() {
    // OnDisable cleared the flag, yet the EventSystem may already hold this entity as selected, so
    // the flag is read back from there.
    if (EventSystem* system = EventSystem::current(); system && system->currentSelectedGameObject() == entity())
        hasSelection_ = true;
    EvaluateAndTransition(true);
}

void Selectable::OnDisable() {
    // Without this, a press or hover from before the switch-off would show again on the next
    // enable.
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    // Back to the plain look while switched off.
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::CopySelectableTo(Selectable& copy) const {
    copy.SetEnabled(enabled());
    // Fields are set directly, not through the setters, so no transition runs on the copy. Press,
    // hover and selection stay with the source.
    copy.interactable_ = interactable_;
    copy.transition = transition;
    copy.colors_ = colors_;
    copy.spriteState = spriteState;
    copy.targetGraphic_ = targetGraphic_;
}

void Selectable::RemapReferences(const CloneMap& map) { targetGraphic_ = map.Map(targetGraphic_); }

}  // namespace engine
