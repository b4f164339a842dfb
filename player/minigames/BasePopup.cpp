#include "player/minigames/BasePopup.h"

#include "player/BookContext.h"
#include "player/Scene.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Popups {

void BasePopup::PopupComplete() {
    if (!scene) return;
    {
        Actions::BaseAction::Scope scope;
        for (size_t i = 0; i < scene->allSceneActions.size(); ++i) {
            Actions::BaseAction* hook = scene->allSceneActions[i];
            if (hook && !hook->destroyed() && hook->TakesPopupCompletion()) {
                hook->Complete();
                return;
            }
        }
    }
    if (scene->context && scene->context->controller) scene->context->controller->HidePopup([] {}, true);
}

std::optional<std::string> BasePopup::GetAudioKey(const Value& value) const {
    if (const std::string* s = value.TryGet<std::string>()) return *s;
    const TablePtr& table = value.AsTable();
    if (!table) return std::nullopt;
    if (scene && scene->context) {
        if (const Value* v = table->Get(scene->context->locale))
            if (const std::string* s = v->TryGet<std::string>(); s && !s->empty()) return *s;
    }
    if (const Value* v = table->Get("default"))
        if (const std::string* s = v->TryGet<std::string>()) return *s;
    return std::nullopt;
}

}  // namespace ViziVuzuza::Popups
