#include "player/actions/HideShowAction.h"

#include <string>
#include <vector>

#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/actions/ComponentAction.h"

namespace ViziVuzuza::Actions {

HideShowAction::~HideShowAction() {
    // The fades call back through a handle; stopping them keeps the nodes from being left mid-fade
    // by an action that is gone.
    StopFades();
}

void HideShowAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    const std::string type = HashtableExtensions::GetString(data, "action_type");
    if (type == "hide")
        actionType = ActionType::Hide;
    else if (type == "show")
        actionType = ActionType::Show;
    else if (type == "hideAndShow")
        actionType = ActionType::Toggle;
}

void HideShowAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    if (const auto* other = dynamic_cast<const HideShowAction*>(&action))
        static_cast<HideShowActionSettings&>(*this) = *other;
}

void HideShowAction::Awake() {
    BaseAction::Awake();
    // Inside a component the action starts only when the component's port says so, and a timed
    // fade should be seen: neither is applied ahead of the page.
    if (!autoStart || !Immediate() || dynamic_cast<const ComponentAction*>(parent)) return;
    for (const engine::Handle<Node>& target : targetNodes) {
        Node* node = target.get();
        if (!node) continue;
        if (actionType == ActionType::Hide)
            node->SetVisible(false);
        else if (actionType == ActionType::Toggle)
            node->SetVisible(!node->Visible());
    }
}

void HideShowAction::StopFades() {
    for (const engine::Handle<Node>& target : targetNodes)
        if (Node* node = target.get()) Tween::Stop(Tween::TargetRef(node), kOpacityTag);
}

void HideShowAction::StopPlaying() {
    StopFades();
    isPlaying = false;
}

void HideShowAction::Start() {
    Scope scope;
    StopFades();
    InvokeRelations("Start");
    if (destroyed()) return;
    ++run_;
    countdown_ = 0;
    const std::vector<engine::Handle<Node>> targets = targetNodes;  // a relation may rewrite the list
    for (const engine::Handle<Node>& target : targets)
        if (Node* node = target.get(); node && Fade(node)) ++countdown_;
    // Nothing left to wait for (an immediate change, or no node to fade): done now. Waiting for
    // fades that were never started would leave the action unfinished for good.
    if (countdown_ == 0) Complete();
}

bool HideShowAction::Fade(Node* node) {
    if (!node->Visible()) node->SetOpacity(0.0f);
    float goal = 0.0f;
    switch (actionType) {
        case ActionType::Show:
            node->SetVisible(true);
            goal = 1.0f;
            break;
        case ActionType::Hide:
            goal = 0.0f;
            break;
        case ActionType::Toggle:
            goal = node->Opacity() > 0.5f ? 0.0f : 1.0f;
            if (goal == 1.0f) node->SetVisible(true);
            break;
    }
    // A hide ends invisible; a toggle to clear only when it faded there (at once it stays visible).
    const bool hideAtEnd = actionType == ActionType::Hide || (actionType == ActionType::Toggle && goal == 0.0f);
    if (Immediate()) {
        node->SetOpacity(goal);
        if (actionType == ActionType::Hide) node->SetVisible(false);
        return false;
    }

    isPlaying = true;
    const engine::Handle<Node> faded(node);
    const ActionHandle self = handle();
    const uint32_t run = run_;
    std::vector<std::string> tags{kOpacityTag};
    if (scene) tags.push_back(scene->tweenSceneTag);
    auto fade = Tween::Value(time)
                    ->From(node->Opacity())
                    ->To(goal)
                    ->OnUpdate([faded](float v) {
                        if (Node* n = faded.get()) n->SetOpacity(v);
                    })
                    ->Tags(std::move(tags))
                    ->Target(Tween::TargetRef(node))
                    ->OnComplete([faded, self, run, hideAtEnd] {
                        if (Node* n = faded.get(); n && hideAtEnd) n->SetVisible(false);
                        auto* action = static_cast<HideShowAction*>(self.get());
                        if (!action || action->run_ != run) return;
                        action->FadeEnded();
                    });
    if (scene && scene->IsPaused()) fade->Pause();
    fade->Start();
    return true;
}

void HideShowAction::FadeEnded() {
    if (--countdown_ > 0) return;
    isPlaying = false;
    Complete();
}

void HideShowAction::Stop() {
    if (!isPlaying) return;
    BaseAction::Stop();
}

}  // namespace ViziVuzuza::Actions
