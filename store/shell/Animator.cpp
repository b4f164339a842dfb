/*
 * Runs one named state at a time, its progress driven by a tween. Play is the single way into a
 * state: the first state added, enabling, a matching bool and the end of a non-looping state all
 * lead there. Transitions are searched in the order they were added, and the first match wins.
 */
#include "store/shell/Animator.h"

#include <utility>

#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "foundation/tween/Tween.h"

void Animator::AddState(State state) {
    const bool first = states_.empty();
    states_.push_back(std::move(state));
    if (first && isActiveAndEnabled()) Play(states_.front().name);
}

void Animator::AddTransition(Transition transition) { transitions_.push_back(std::move(transition)); }

const Animator::State* Animator::Find(const std::string& name) const {
    for (const State& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

void Animator::Play(const std::string& name) {
    const State* state = Find(name);
    if (!state) {
        engine::Log::Error("Animator on " + entity()->name + ": no state named \"" + name + "\"");
        return;
    }
    if (tween_) tween_->Stop();
    current_ = name;
    progress_ = 0;
    if (state->apply) state->apply(0);
    // Copied because state points into states_, which a later AddState may reallocate while the
    // tween still runs.
    auto apply = state->apply;
    auto tween = Tween::Value(state->time)->From(0)->To(1)->OnUpdate([this, apply](float t) {
        progress_ = t;
        if (apply) apply(t);
    });
    tween->Ease(Tween::EaseType::linear)->Target(TweenTargetRef(this))->SetLoop(state->loop);
    if (!state->loop) tween->OnComplete([this] { Ended(); });
    tween_ = tween;
    tween->Start();
}

void Animator::Ended() {
    for (const Transition& t : transitions_)
        if (t.parameter.empty() && (t.from.empty() || t.from == current_)) {
            Play(t.to);
            return;
        }
}

void Animator::SetBool(const std::string& name, bool value) {
    bools_[name] = value;
    // Parameters are tested only here: a value set while another state is current is not looked at
    // again on entering t.from.
    for (const Transition& t : transitions_)
        if (t.parameter == name && t.value == value && (t.from.empty() || t.from == current_) && t.to != current_) {
            Play(t.to);
            return;
        }
}

bool Animator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void Animator::OnEnable() {
    // Enabling again replays the current state from progress 0, since OnDisable stopped its tween
    // but kept current_.
    if (current_.empty() && !states_.empty()) Play(states_.front().name);
    else if (!current_.empty()) Play(current_);
}

void Animator::OnDisable() {
    if (tween_) tween_->Stop();
}

void Animator::OnDestroy() {
    if (tween_) tween_->Stop();
    tween_.reset();
}
