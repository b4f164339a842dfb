/*
 * Moves a node along a chain of splines, one tween per path. Start leads to PlayOnSpline, which
 * looks for the next path that has a spline and hands it to Play; the tween's completion calls
 * PlayOnSpline again with the neighbouring index. The tweens carry this action as their target,
 * which is how StopPlaying and the destructor end the chain.
 */
#include "player/actions/MoveByPathAction.h"

#include <algorithm>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Node.h"
#include "player/components/SplineComponent.h"

namespace ViziVuzuza::Actions {

MoveByPathAction::~MoveByPathAction() { Tween::Stop(Tween::TargetRef(this)); }

void MoveByPathAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    local = HashtableExtensions::GetBool(data, "local", false);
    loop = HashtableExtensions::GetBool(data, "loop", false);
    pingpong = HashtableExtensions::GetBool(data, "pingpong", false);
    flip = HashtableExtensions::GetBool(data, "flip", false);
    initialized = false;
}

void MoveByPathAction::StopPlaying() {
    BaseAction::StopPlaying();
    Tween::Stop(Tween::TargetRef(this));
}

void MoveByPathAction::Start() {
    // Ends a chain still running, so a restart never has two tweens moving the node.
    StopPlaying();
    InvokeRelations("Start");
    Node* moving = targetNode.get();
    if (!moving) return;
    if (loop && time <= 0.0f) {
        // Each pass would end within the frame it began in, for ever.
        engine::Log::Error("Move action " + std::to_string(id) +
                           ": a looping path needs a \"time\" above 0; the action does not run");
        return;
    }
    // Taken at the first Start only; a later one would read a rotation already turned by the path
    // and add to it again.
    if (!initialized) {
        initialRotation = moving->localRotation();
        initialized = true;
    }
    PlayOnSpline(0, false);
}

Components::SplineComponent* MoveByPathAction::SplineOf(int index) const {
    if (index < 0 || index >= static_cast<int>(targetNodes.size())) return nullptr;
    Node* path = targetNodes[static_cast<size_t>(index)].get();
    if (!path) return nullptr;
    for (Components::BaseComponent* c : path->components)
        if (auto* spline = dynamic_cast<Components::SplineComponent*>(c)) return spline;
    return nullptr;
}

void MoveByPathAction::PlayOnSpline(int index, bool reverse) {
    const int count = static_cast<int>(targetNodes.size());
    if (count == 0) return;
    // One search never needs more than a pass there and back plus a restart; a looping chain
    // whose paths all lack a spline ends after one fruitless pass.
    bool restarted = false;
    for (int step = 0; step <= 4 * count + 4; ++step) {
        // The way back has passed the first path. With three paths and pingpong the order is 0, 1,
        // 2, 2, 1, 0, and then index -1 arrives here.
        const bool atStart = reverse && index < 0;
        if (!atStart && index < count) {
            if (Components::SplineComponent* spline = SplineOf(index)) {
                Play(index, reverse, spline);
                return;
            }
            index += reverse ? -1 : 1;
            continue;
        }
        if (!atStart && pingpong) {
            index = count - 1;
            reverse = true;
            continue;
        }
        if (!loop) {
            Complete();
            return;
        }
        // A second restart within one search means no path could be played, so the chain ends
        // without Complete.
        if (restarted) return;
        restarted = true;
        index = 0;
        reverse = false;
    }
}

void MoveByPathAction::Play(int index, bool reverse, Components::SplineComponent* spline) {
    const engine::Vector3 reference = flip && reverse ? engine::Vector3(0, -1, 0) : engine::Vector3(0, 1, 0);
    const engine::Handle<Node> moving = targetNode;
    // Handles, not pointers, because node, spline and action may each be gone before the tween
    // ends.
    const engine::Handle<Components::SplineComponent> path(spline);
    const ActionHandle self = handle();
    const bool turn = local;
    const engine::Vector3 start = initialRotation;
    Tween::Value(time)
        ->From(reverse ? 1.0f : 0.0f)
        ->To(reverse ? 0.0f : 1.0f)
        ->Ease(Tween::EaseType::linear)
        ->OnUpdate([moving, path, turn, start, reference](float v) {
            Node* node = moving.get();
            Components::SplineComponent* s = path.get();
            // A lost spline skips the movement only; the tween runs on and its completion still
            // moves to the next path.
            if (!node || !s || !node->entity()) return;
            // Stays just short of the spline's end: with a total length of 200, v = 1 gives 199.8.
            const float index = s->LengthToIndex(s->totalLength * std::clamp(v, 0.0f, 0.999f));
            node->entity()->transform().SetPosition(s->GetPointAt(index));
            // Only z follows the path, added to the first rotation: a start of 10 and a path angle
            // of 30 give 40.
            if (turn)
                node->SetLocalRotation(
                    engine::Vector3(start.x, start.y, start.z + s->GetRotationAt(index, reference).eulerAngles().z));
        })
        ->Target(Tween::TargetRef(this))
        ->OnComplete([self, index, reverse] {
            auto* action = static_cast<MoveByPathAction*>(self.get());
            if (!action) return;
            if (reverse)
                action->PlayOnSpline(index - 1, true);
            else
                action->PlayOnSpline(index + 1, false);
        })
        ->Start();
}

}  // namespace ViziVuzuza::Actions
