/*
 * Keeps one shown-or-hidden flag for the node's children and tweens them to match it. Taps and
 * direct calls meet in SetVisible, which ignores a value already in force. OnEnable writes the
 * hidden state at once, without tweens, so flag and children agree before the first change.
 */
#include "player/hud/PanelToggle.h"

#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "foundation/data/DataVectors.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Node.h"

namespace ViziVuzuza {

namespace {

// The node's child nodes, in record order.
std::vector<Node*> ChildNodes(const Node* node) {
    std::vector<Node*> out;
    if (!node) return out;
    for (BaseBehaviour* child : node->children)
        if (auto* n = dynamic_cast<Node*>(child)) out.push_back(n);
    return out;
}

engine::Vector3 RecordPosition(const Node& node) {
    if (!node.data) return {0, 0, 0};
    const DataVector3 p = HashtableExtensions::Get<DataVector3>(*node.data, "position", DataVector3());
    return {p.x, p.y, p.z};
}

}  // namespace

void PanelToggle::OnEnable() {
    HUDPanel::OnEnable();
    visible = false;
    for (Node* child : ChildNodes(node())) {
        if (type == Type::MoveFromCenter) child->transform().SetLocalPosition({0, 0, 0});
        child->SetOpacity(0);
    }
}

void PanelToggle::OnPointerClick(engine::PointerEventData& eventData) {
    (void)eventData;
    SetVisible(!visible);
}

void PanelToggle::SetVisible(bool value) {
    if (value == visible) return;
    // The flag changes even when the node has no children to animate.
    visible = value;
    const std::vector<Node*> children = ChildNodes(node());
    if (children.empty()) return;
    if (type == Type::MoveFromCenter)
        for (Node* child : children)
            Tween::Move(child->entity(), MoveTime)
                ->To(value ? RecordPosition(*child) : engine::Vector3(0, 0, 0))
                ->Tags({Tag})
                ->Start();
    // One child supplies the start opacity for the whole fade. With no meshComponent among the
    // children the fade is skipped, though moves begun above still run.
    const Node* first = nullptr;
    for (const Node* child : children)
        if (child->meshComponent) {
            first = child;
            break;
        }
    if (!first) return;
    // Ends a running fade so that two don't write opposing opacities; the new one starts from the
    // opacity reached so far.
    Tween::Stop(this);
    // Handles let the update skip a child destroyed mid-fade.
    std::vector<engine::Handle<Node>> fading(children.begin(), children.end());
    Tween::Value(FadeTime)
        ->From(first->opacity)
        ->To(value ? 1.0f : 0.0f)
        ->Ease(Tween::EaseType::linear)
        ->OnUpdate([fading](float opacity) {
            for (const auto& child : fading)
                if (child) child->SetOpacity(opacity);
        })
        ->Target(this)
        ->Tags({Tag})
        ->Start();
}

}  // namespace ViziVuzuza
