#include "player/actions/ResetSceneAction.h"

#include "foundation/tween/Tween.h"

namespace ViziVuzuza::Actions {

ResetSceneAction::~ResetSceneAction() { Tween::Stop(Tween::TargetRef(this)); }

void ResetSceneAction::Start() {
    const ActionHandle self = handle();
    Tween::Delay(kDelay, [self] {
        BaseAction* action = self.get();
        if (BookContext::Controller* c = action ? action->controller() : nullptr) c->ResetScene();
    })
        ->Target(Tween::TargetRef(this))
        ->Start();
}

}  // namespace ViziVuzuza::Actions
