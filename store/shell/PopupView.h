#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace BookStore {

class BasePopup;

// Draws a store popup: each frame the popup's drawn tree is shown while the popup is up, its
// dimming backdrop takes the popup's backdrop opacity and its content panel the popup's content
// position (canvas units). It sits on an object that stays active, so it can bring the tree back.
class PopupView : public engine::Behaviour {
public:
    BasePopup* popup = nullptr;  // outlives the view
    engine::Handle<engine::Entity> root;
    engine::Handle<engine::CanvasGroup> backdrop;
    engine::Handle<engine::RectTransform> content;

    void LateUpdate() override { Sync(); }
    void Sync();
};

}  // namespace BookStore
