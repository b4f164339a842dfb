#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"
#include "foundation/tween/Tween.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Actions {

class ComponentAction;

// Each Start makes one more working copy of an interactive element: every node the sub-graph
// under a component action ("action") acts on, with their subtrees, and a copy of that sub-graph
// wired to the copied nodes. A copy (a group) goes when its own root copy calls "Destroy", when
// its "delay" runs out, or when the action stops. The copied actions belong to their group, which
// hands them the frame updates and the pauses of the page.
class InstantiateGroupAction : public BaseAction {
public:
    struct InstantiateGroup {
        std::shared_ptr<Tween::Base> destroyTimer;
        BaseAction* baseAction = nullptr;  // the copy of the root component
        std::vector<engine::Handle<Node>> nodes;
        std::vector<ActionHandle> actions;
        // Stops the copies (no relations fire), takes the nodes down and frees the copies once
        // no relation chain runs through them.
        void Destroy();
    };

    int32_t actionId = -1;
    bool spawnAtScane = false;
    float delay = -1.0f;
    ActionHandle action;  // the root component, looked up at each Start
    std::vector<engine::Handle<Node>> nodesToClone;
    std::vector<engine::Handle<Node>> subNodesToClone;
    bool nodesPrepared = false;
    std::unique_ptr<std::vector<std::shared_ptr<InstantiateGroup>>> groups;  // oldest first

    ~InstantiateGroupAction() override;

    void Initialize(const Hashtable& data) override;
    void InvokeMethod(std::string_view name) override;
    void StopPlaying() override;
    void Start() override;
    void Update() override;
    void Pause() override;
    void Unpause() override;

    void PrepareNodes();
    void Instantiate();
    // Maps every descendant of a copied node to the node it was copied from.
    void ExtractNodes(std::vector<std::pair<Node*, Node*>>& map, Node* node);
    BaseAction* CloneAction(const std::vector<std::pair<Node*, Node*>>& nodesMap,
                            std::vector<std::pair<BaseAction*, BaseAction*>>& actionsMap, BaseAction* parentAction,
                            BaseAction* source);
    void Destroy();

    // A fresh action of the first copyable kind `source` is, or none.
    static std::unique_ptr<BaseAction> NewOfKind(const BaseAction& source);

private:
    // Every copied action of every group, for the frame's steps.
    std::vector<BaseAction*> GroupActions() const;
};

}  // namespace ViziVuzuza::Actions
