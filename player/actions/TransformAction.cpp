/*
 * Turns one Start into a set of tweens, one per target node, that drive position, rotation or
 * scale. Start drops tweens built earlier, has SetupTweens record each node's present value and
 * build new ones, hangs the repeat, reverse and completion callbacks on the last of them, and only
 * then starts them. The recorded values in initialVector are both the base for offsets and what
 * ResetState writes back. A null list means nothing is set up; StopTweens and completion bring it
 * back to null.
 */
#include "player/actions/TransformAction.h"

#include "engine/core/Transform.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Node.h"
#include "player/Scene.h"
#include "player/TweenRotate.h"
#include "player/actions/EaseTable.h"
#include "player/actions/TapAction.h"

namespace ViziVuzuza::Actions {

namespace {

// A record's 1.5707964 radians becomes 90 degrees.
constexpr float kDegreesPerRadian = 180.0f / 3.1415927f;

}  // namespace

// Tweens still running would go on changing the nodes with no action left to stop them.
TransformAction::~TransformAction() { StopTweens(); }

void TransformAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    transformType = HashtableExtensions::GetString(data, "transform_type");
    loop = HashtableExtensions::GetBool(data, "loop", false);
    pingPong = HashtableExtensions::GetBool(data, "ping_pong", false);
    isLocal = HashtableExtensions::GetBool(data, "is_local", true);
    isOffset = HashtableExtensions::GetBool(data, "is_offset", false);
    resetOnStop = HashtableExtensions::GetBool(data, "reset_on_stop", false);
    easeType = EaseTable::Read(data, id);
    const DataVector3 v = HashtableExtensions::Get<DataVector3>(data, "target_vector", DataVector3{0, 0, 0});
    targetVector = engine::Vector3(v.x, v.y, v.z);
    if (transformType == "rotation") targetVector = targetVector * kDegreesPerRadian;
}

// Only the settings part is assigned; the playing flag, the recorded values and the tweens stay
// this action's own.
void TransformAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    if (const auto* other = dynamic_cast<const TransformAction*>(&action))
        static_cast<TransformActionSettings&>(*this) = *other;
}

// An unknown kind reads as position, but SetupTweens returns before it gets here with one.
engine::Vector3 TransformAction::Read(const Node& node) const {
    if (transformType == "rotation") return node.localRotation();
    if (transformType == "scale") return node.transform().localScale();
    return node.transform().localPosition();
}

// Unlike Read, an unknown kind has no fallback: nothing is written.
void TransformAction::Write(Node& node, const engine::Vector3& value) const {
    if (transformType == "rotation")
        node.SetLocalRotation(value);
    else if (transformType == "scale")
        node.transform().SetLocalScale(value);
    else if (transformType == "position")
        node.transform().SetLocalPosition(value);
}

// The nodes are all checked before the list is made, so a null result leaves no half-built list
// behind.
std::vector<std::shared_ptr<Tween::Base>>* TransformAction::SetupTweens() {
    if (tweens) return tweens.get();
    for (const engine::Handle<Node>& target : targetNodes)
        if (!target.get()) return nullptr;
    tweens = std::make_unique<std::vector<std::shared_ptr<Tween::Base>>>(targetNodes.size());
    const bool rotation = transformType == "rotation", scale = transformType == "scale",
               position = transformType == "position";
    // An unknown kind gives a list of empty slots, which Start takes as nothing to wait for.
    if (!rotation && !scale && !position) return tweens.get();

    initialVector.clear();
    for (const engine::Handle<Node>& target : targetNodes) initialVector.push_back(Read(*target.get()));

    std::vector<std::string> tags{kTransformTag};
    if (scene) tags.push_back(scene->tweenSceneTag);
    const bool paused = scene && scene->IsPaused();
    for (size_t i = 0; i < targetNodes.size(); ++i) {
        Node* node = targetNodes[i].get();
        // With target_vector (2, 0, 0) and a node at (1, 0, 0), the goal is (3, 0, 0) as an offset
        // and (2, 0, 0) otherwise.
        const engine::Vector3 goal = isOffset ? targetVector + initialVector[i] : targetVector;
        std::shared_ptr<Tween::Base> tween;
        if (rotation) {
            // The 1 passed here and for the scale is only a first duration; Time(time) below sets
            // the real one.
            tween = TweenRotate::Rotate(node, 1, 0)->DisableAngleFixing()->To(goal)->From(node->localRotation());
        } else if (scale) {
            // A tap's bounce comes back to the rest scale first, so the scale starts from there.
            Tween::Finish(Tween::TargetRef(node), TapAction::kBounceTag);
            tween = Tween::Scale(Tween::TargetRef(node), 1, 0)->To(goal);
        } else {
            auto move = Tween::Move(Tween::TargetRef(node), time, 0)->SetLocal(isLocal)->To(goal);
            if (node->meshComponent) {
                const engine::Handle<Node> moved(node);
                // The render order is refreshed on each update of the move; the handle covers a
                // node that goes away on the way.
                move->OnUpdate([moved] {
                    if (Node* n = moved.get()) n->UpdateRenderOrder();
                });
            }
            tween = move;
        }
        tween->SetLoop(loop);
        tween->SetPingPong(pingPong);
        tween->Ease(easeType);
        tween->Time(time);
        tween->Tags(tags);
        if (paused) tween->Pause();
        (*tweens)[i] = std::move(tween);
    }
    return tweens.get();
}

// With no nodes, or while already playing, the call is ignored and not even "Start" fires.
void TransformAction::Start() {
    if (targetNodes.empty() || playing) return;
    Scope scope;
    playing = true;
    InvokeRelations("Start");
    if (destroyed()) return;
    // An influence action may have called SetupTweens already. Dropping that list makes the next
    // call build afresh from the nodes' present values.
    StopTweens();
    std::vector<std::shared_ptr<Tween::Base>>* made = SetupTweens();
    if (!made) return;  // a node is gone: nothing runs until a stop or reset

    std::shared_ptr<Tween::Base> last;
    for (const std::shared_ptr<Tween::Base>& tween : *made)
        if (tween) last = tween;
    if (!last) {
        Complete();
        return;
    }
    // The callbacks below hold a handle, not the bare pointer, so one that comes after the action
    // is gone finds null and does nothing.
    const ActionHandle self = handle();
    if (loop) {
        last->OnRepeat([self] {
            auto* action = static_cast<TransformAction*>(self.get());
            if (!action) return;
            // The nodes are put back before the relations fire, so whatever "Repeat" starts sees
            // them at their initial values.
            action->ResetState();
            action->InvokeRelations("Repeat");
        });
    } else {
        // Lets the next Start through. A looping action gets no such callback and counts as
        // playing until it is stopped or reset.
        last->OnFinal([self] {
            if (auto* action = static_cast<TransformAction*>(self.get())) action->playing = false;
        });
        const Tween::Base* ending = last.get();
        // With three nodes, the third tween's end finishes the first two. The list is taken from
        // the action first, so it is already null when Complete fires its relations, and a restart
        // from there builds its own.
        last->OnComplete([self, ending] {
            auto* action = static_cast<TransformAction*>(self.get());
            if (!action) return;
            // The others share the duration: they are at their ends too, give or take a frame.
            if (auto list = std::move(action->tweens))
                for (const std::shared_ptr<Tween::Base>& tween : *list)
                    if (tween && tween.get() != ending) tween->Finish();
            action->Complete();
        });
    }
    if (pingPong)
        last->OnReverse([self] {
            if (BaseAction* action = self.get()) action->InvokeRelations("Reverse");
        });
    // Held here: a tween of time 0 completes inside its Start, and completion drops the list.
    const std::vector<std::shared_ptr<Tween::Base>> starting = *made;
    for (const std::shared_ptr<Tween::Base>& tween : starting)
        if (tween) tween->Start();
}

// Both sizes bound the loop because targetNodes and initialVector can be rewritten separately from
// outside. Nodes that are gone are skipped.
void TransformAction::ResetState() {
    for (size_t i = 0; i < targetNodes.size() && i < initialVector.size(); ++i)
        if (Node* node = targetNodes[i].get()) Write(*node, initialVector[i]);
}

void TransformAction::Stop() {
    // The sizes differ when the action has nodes but never set up its tweens; there is then no
    // recorded value to go back to.
    if (resetOnStop && initialVector.size() == targetNodes.size()) ResetState();
    BaseAction::Stop();
}

void TransformAction::StopTweens() {
    // Stopping runs each tween's final callback, which may look at the list: take it first.
    std::unique_ptr<std::vector<std::shared_ptr<Tween::Base>>> list = std::move(tweens);
    if (!list) return;
    for (const std::shared_ptr<Tween::Base>& tween : *list)
        if (tween) tween->Stop();
}

void TransformAction::StopPlaying() {
    BaseAction::StopPlaying();
    playing = false;
    StopTweens();
}

void TransformAction::ResetAction() {
    BaseAction::ResetAction();
    playing = false;
}

}  // namespace ViziVuzuza::Actions
