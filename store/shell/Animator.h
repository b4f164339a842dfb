#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

class TweenBase;

// A small state machine for the shell's drawn characters: named states, each a motion of some
// seconds (looping or once) applied through a callback with its progress 0..1 on a tween, and
// transitions taken when a bool parameter gets the value they wait for. A state that ends (not
// looping) goes on by its transition with no parameter, when it has one.
class Animator : public engine::Behaviour {
public:
    struct State {
        std::string name;
        float time = 1.0f;
        bool loop = true;
        std::function<void(float progress)> apply;
    };
    struct Transition {
        std::string from;       // "" for any state
        std::string to;
        std::string parameter;  // "" when taken as `from` ends
        bool value = true;
    };

    void AddState(State state);
    void AddTransition(Transition transition);
    // Starts a state from its beginning; an unknown name is logged and changes nothing.
    void Play(const std::string& name);
    void SetBool(const std::string& name, bool value);
    bool GetBool(const std::string& name) const;

    const std::string& currentState() const { return current_; }
    float progress() const { return progress_; }

    void OnDisable() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    const State* Find(const std::string& name) const;
    void Ended();

    std::vector<State> states_;
    std::vector<Transition> transitions_;
    std::map<std::string, bool> bools_;
    std::string current_;
    float progress_ = 0.0f;
    std::shared_ptr<TweenBase> tween_;
};
