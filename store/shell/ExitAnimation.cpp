#include "store/shell/ExitAnimation.h"

#include "engine/core/Entity.h"
#include "store/shell/Animator.h"

void ExitAnimation::Awake() { _animator = entity()->GetBehaviour<Animator>(); }

void ExitAnimation::Start() {
    if (!_animator) _animator = entity()->GetBehaviour<Animator>();
    if (_animator) _animator->SetBool("Sad", true);
}

// Each time the popup shows again the face starts happy and saddens anew.
void ExitAnimation::OnEnable() {
    if (!_animator) return;
    _animator->SetBool("Sad", false);
    _animator->SetBool("Sad", true);
}
