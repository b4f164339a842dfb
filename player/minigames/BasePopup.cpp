#include "player/minigames/BasePopup.h"

#include "player/Player.h"
#include "player/Scene.h"
#include "player/actions/CustomCompleteAction.h"

namespace ViziVuzuza::Popups {

void BasePopup::PopupComplete() {
    if (!scene) return;
    {
        Actions::BaseAction::Scope scope;
        for (size_t i = 0; i < scene->allSceneActions.size(); ++i) {
            auto* hook = dynamic_cast<Actions::CustomCompleteAction*>(scene->allSceneActions[i]);
            if (hook && !hook->destroyed() && hook->isActive) {
                hook->Complete();
                return;
            }
        }
    }
    if (scene->player) scene->player->HidePopup([] {}, true);
}

std::optional<std::string> BasePopup::GetAudioKey(const Value& value) const {
    if (const std::string* s = value.TryGet<std::string>()) return *s;
    const TablePtr& table = value.AsTable();
    if (!table) return std::nullopt;
    if (scene && scene->player) {
        if (const Value* v = table->Get(scene->player->locale))
            if (const std::string* s = v->TryGet<std::string>(); s && !s->empty()) return *s;
    }
    if (const Value* v = table->Get("default"))
        if (const std::string* s = v->TryGet<std::string>()) return *s;
    return std::nullopt;
}

}  // namespace ViziVuzuza::Popups
