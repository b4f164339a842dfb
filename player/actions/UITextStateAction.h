#pragma once

#include "engine/core/Handle.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Components {
class UITextComponent;
}

namespace ViziVuzuza::Actions {

// Relays the text box "object": its collapse, expand and animation end leave through "Collapsed",
// "Expanded" and "Complete". Listens from Start until StopPlaying; a second Start listens once,
// not twice.
class UITextStateAction : public BaseAction {
public:
    ~UITextStateAction() override;
    void StopPlaying() override;
    void Start() override;

    void OnCollapse() { InvokeRelations("Collapsed"); }
    void OnExpand() { InvokeRelations("Expanded"); }
    void OnComplete() { InvokeRelations("Complete"); }

private:
    engine::Handle<Components::UITextComponent> text_;
    int collapseToken_ = 0, expandToken_ = 0, completeToken_ = 0;
};

}  // namespace ViziVuzuza::Actions
