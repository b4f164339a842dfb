#pragma once

#include "engine/core/Behaviour.h"

class Animator;

// The face on the exit popup: it turns sad when the popup comes up ("Sad" on its animator).
class ExitAnimation : public engine::Behaviour {
public:
    void Awake() override;
    void Start() override;
    void OnEnable() override;

    Animator* _animator = nullptr;
};
