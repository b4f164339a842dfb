/*
 * Shows a tooltip through the book's controller and completes after a delay of its own. Two
 * callbacks share the flag "visible" and the delay: the controller's one, run when the bubble
 * goes, clears the flag and stops the delay, while the delay's end completes the action. Both
 * reach the action through a handle, so they do nothing once it is gone.
 */
#include "player/actions/HintAction.h"

#include "foundation/data/HashtableExtensions.h"
#include "foundation/tween/Tween.h"
#include "player/Scene.h"

namespace ViziVuzuza::Actions {

// The tween target is this object's address, so everything started on it must end with it,
// whatever its tag.
HintAction::~HintAction() { Tween::Stop(Tween::TargetRef(this)); }

void HintAction::Initialize(const Hashtable& data) {
    BaseAction::Initialize(data);
    if (const Value* t = data.Get("text"); t && scene) text = scene->GetLocale(*t).value_or("");
    // An entry for the current locale wins over "text": with locale "de", a string in
    // locales.de.text replaces it, while a missing or non-string one leaves it as read above.
    if (TablePtr locales = HashtableExtensions::GetTable(data, "locales"); locales && context)
        if (TablePtr entry = HashtableExtensions::GetTable(*locales, context->locale))
            if (const Value* localized = entry->Get("text"); localized && localized->TryGet<std::string>())
                text = *localized->TryGet<std::string>();
    font = HashtableExtensions::GetString(data, "font");
    size = HashtableExtensions::GetInt(data, "size", 20);
    width = HashtableExtensions::GetInt(data, "width", 0);
    height = HashtableExtensions::GetInt(data, "height", 0);
    const DataColor32 c = HashtableExtensions::Get<DataColor32>(data, "color", DataColor32{255, 255, 255, 255});
    color = engine::Color32(c.r, c.g, c.b, c.a);
    hasBorder = HashtableExtensions::GetBool(data, "has_border", false);
    const std::string where = HashtableExtensions::GetString(data, "position");
    // Any other name keeps the position the action already has, by default 0.
    if (where == "top") position = 0;
    if (where == "bottom") position = 1;
    popupHint = scene && (scene->type == Scene::Type::Popup || scene->type == Scene::Type::HUDPopup);
}

void HintAction::Initialize(const BaseAction& action) {
    BaseAction::Initialize(action);
    if (const auto* other = dynamic_cast<const HintAction*>(&action)) static_cast<HintActionSettings&>(*this) = *other;
}

void HintAction::StopWait() { Tween::Stop(Tween::TargetRef(this), kWaitTag); }

void HintAction::Start() {
    BookContext::Controller* c = controller();
    // With the bubble up, or without a controller, only the relations below fire.
    if (!visible && c) {
        const ActionHandle self = handle();
        BookContext::Controller::HintLook look{width, height, color, font, size, hasBorder};
        // Set before showing: the bubble tells the tooltip it replaces at once, and that may be this one.
        visible = true;
        c->ShowHint(popupHint, look, position, text, time, [self] {
            if (auto* hint = static_cast<HintAction*>(self.get())) {
                hint->visible = false;
                hint->StopWait();
            }
        });
        // A delay left from an earlier showing would complete this one too soon.
        StopWait();
        std::vector<std::string> tags{kWaitTag};
        if (scene) tags.push_back(scene->tweenSceneTag);
        auto wait = Tween::Delay(time, [self] {
            if (BaseAction* hint = self.get()) hint->Complete();
        });
        wait->Target(Tween::TargetRef(this))->Tags(std::move(tags));
        if (scene && scene->paused) wait->Pause();
        wait->Start();
    }
    // Fired last: "visible" is already set if a relation starts this action again, and no member
    // is used afterwards if one destroys it.
    InvokeRelations("Start");
}

void HintAction::Stop() {
    // Only a bubble still marked as this action's is hidden; otherwise the call could take away
    // another tooltip's.
    if (visible)
        if (BookContext::Controller* c = controller()) c->HideHint(popupHint);
    BaseAction::Stop();
}

void HintAction::StopPlaying() {
    BaseAction::StopPlaying();
    StopWait();
}

}  // namespace ViziVuzuza::Actions
