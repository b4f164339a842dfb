#pragma once

#include <cstdint>

#include "engine/core/Handle.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza {
class BaseBehaviour;
}

namespace ViziVuzuza::Actions {

// Moves the node "object" under the node or scene "object2" (the action's own scene when that id
// names neither), keeping where it stands on screen, then completes. Every reset puts it back under
// the parent it had when the book was prepared.
class SetParentAction : public BaseAction {
public:
    int32_t object2id = -1;

    void Initialize(const Hashtable& data) override;
    void Initialize(const BaseAction& action) override;
    void Prepare() override;
    void Start() override;
    void ResetAction() override;

    BaseBehaviour* initialParent() const { return initialParent_.get(); }

private:
    // Takes the node out of its parent's children and appends it to the new parent's.
    static void Reparent(Node& node, BaseBehaviour& newParent);
    // Visibility from the new parent chain, the scene's hierarchy numbers and its drawing order.
    void Refresh(Node& node) const;

    engine::Handle<BaseBehaviour> initialParent_;
};

}  // namespace ViziVuzuza::Actions
