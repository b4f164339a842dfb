#include "player/actions/ResetSceneAction.h"

#include "engine/core/Entity.h"
#include "foundation/tween/Tween.h"
#include "player/Project.h"

namespace ViziVuzuza::Actions {

ResetSceneAction::~ResetSceneAction() { Tween::Stop(Tween::TargetRef(this)); }

void ResetSceneAction::Start() {
    const ActionHandle self = handle();
    Tween::Delay(kDelay, [self] {
        BaseAction* action = self.get();
        // A book closed meanwhile is not restarted: its tree is switched off before it goes.
        const bool open = action && action->project && action->project->entity() &&
                          action->project->entity()->activeInHierarchy();
        if (BookContext::Controller* c = open ? action->controller() : nullptr) c->ResetScene();
    })
        ->Target(Tween::TargetRef(this))
        ->Start();
}

}  // namespace ViziVuzuza::Actions
