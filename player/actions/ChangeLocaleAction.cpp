#include "player/actions/ChangeLocaleAction.h"

namespace ViziVuzuza::Actions {

void ChangeLocaleAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    // A book being built has no pending language yet.
    Locale.reset();
    const Value* v = data.Get("locale");
    if (const std::string* s = v ? v->TryGet<std::string>() : nullptr) locale = *s;
}

void ChangeLocaleAction::Start() {
    InvokeRelations("Start");
    Locale = locale;
    Complete();
}

void ChangeLocaleAction::ResetAction() {
    BaseAction::ResetAction();
    Locale.reset();
}

}  // namespace ViziVuzuza::Actions
