/*
 * Hooks three relays to the target's text component on Start and unhooks them by their stored
 * tokens. A target without such a component still fires "Start".
 */
#include "player/actions/UITextStateAction.h"

#include "player/Node.h"
#include "player/components/UITextComponent.h"

namespace ViziVuzuza::Actions {

UITextStateAction::~UITextStateAction() { StopPlaying(); }

void UITextStateAction::Start() {
    // Listening twice would make every event leave twice.
    StopPlaying();
    Node* node = targetNode.get();
    if (auto* text = node ? dynamic_cast<Components::UITextComponent*>(node->meshComponent) : nullptr) {
        const ActionHandle self = handle();
        // Builds a listener for one exit, given as a member pointer. It holds a handle, so an
        // event after the action is gone calls nothing.
        auto relay = [self](void (UITextStateAction::*exit)()) {
            return [self, exit] {
                if (auto* action = static_cast<UITextStateAction*>(self.get())) (action->*exit)();
            };
        };
        collapseToken_ = text->onCollapse.Add(relay(&UITextStateAction::OnCollapse));
        expandToken_ = text->onExpand.Add(relay(&UITextStateAction::OnExpand));
        completeToken_ = text->onCompleteAnimation.Add(relay(&UITextStateAction::OnComplete));
        text_ = text;
    }
    // Fired last, so a collapse or expansion set off by these relations is already heard.
    InvokeRelations("Start");
}

void UITextStateAction::StopPlaying() {
    // Without a live text box there is nothing to unhook, so repeated calls do no harm.
    if (Components::UITextComponent* text = text_.get()) {
        text->onCollapse.Remove(collapseToken_);
        text->onExpand.Remove(expandToken_);
        text->onCompleteAnimation.Remove(completeToken_);
    }
    text_.reset();
    collapseToken_ = expandToken_ = completeToken_ = 0;
}

}  // namespace ViziVuzuza::Actions
