/*
 * Gives popup games their common ground: ending the popup, reading the scene record, subscribing
 * to assets and joining the drawing order. The helpers reach the book's services through the scene
 * and its context, and do nothing or return null when a link in that chain is absent, so a game
 * may call them without checking first.
 */
#include "player/minigames/BasePopup.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/BookContext.h"
#include "player/assets/AssetsManager.h"
#include "player/render/RenderOrderManager.h"
#include "player/Scene.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza::Popups {

void BasePopup::PopupComplete() {
    if (!scene) return;
    {
        Actions::BaseAction::Scope scope;
        // The first live action that takes the completion gets it alone. The return then skips
        // HidePopup, leaving the closing of the popup to that action.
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
        // An empty locale entry counts as missing: with locale "en", a table holding "en" as ""
        // and "default" as "a" yields "a". The "default" entry may itself be empty, which
        // RegisterAudio filters out.
        if (const Value* v = table->Get(scene->context->locale))
            if (const std::string* s = v->TryGet<std::string>(); s && !s->empty()) return *s;
    }
    if (const Value* v = table->Get("default"))
        if (const std::string* s = v->TryGet<std::string>()) return *s;
    return std::nullopt;
}

const Hashtable& BasePopup::Record() const {
    // The shared empty table lets a reference be returned without a scene or record, so lookups
    // simply find nothing.
    static const Hashtable empty;
    return scene && scene->data ? *scene->data : empty;
}

AssetsManager* BasePopup::Assets() const { return scene && scene->context ? scene->context->assetsManager : nullptr; }

AudioManager* BasePopup::Audio() const { return scene && scene->context ? scene->context->audioManager : nullptr; }

void BasePopup::RegisterTexture(const std::string& key,
                                std::function<void(const std::shared_ptr<engine::Texture2D>&)> onUpdate) {
    AssetsManager* assets = Assets();
    if (!assets || key.empty()) return;
    assets->Register<engine::Texture2D>(scene, key, [onUpdate = std::move(onUpdate)](const std::shared_ptr<engine::Texture2D>& texture) {
        // Clamping comes before the callback, so the game receives the texture ready to draw. A
        // null delivery is still passed on, letting the game drop its picture.
        if (texture) texture->SetWrapMode(engine::TextureWrapMode::Clamp);
        if (onUpdate) onUpdate(texture);
    });
}

void BasePopup::RegisterAudio(const Value& setting, std::function<void(const std::shared_ptr<engine::AudioClip>&)> onUpdate) {
    AssetsManager* assets = Assets();
    const std::optional<std::string> key = GetAudioKey(setting);
    if (!assets || !key || key->empty()) return;
    assets->Register<engine::AudioClip>(scene, *key, std::move(onUpdate));
}

void BasePopup::RegisterRenderOrder(IRenderOrder& order) {
    if (scene && scene->context && scene->context->renderOrderManager) scene->context->renderOrderManager->Register(&order);
}

void BasePopup::UnRegisterRenderOrder(IRenderOrder& order) {
    if (scene && scene->context && scene->context->renderOrderManager) scene->context->renderOrderManager->UnRegister(&order);
}

void BasePopup::LogRefusedBoard(const std::string& reason) const {
    const std::string kind = HashtableExtensions::GetString(Record(), "popup");
    // Without a scene the message carries id 0 and an empty kind.
    engine::Log::Error("Popup scene " + std::to_string(scene ? scene->id : 0) + " (\"" + kind + "\"): " + reason +
                       "; the game is left out until the record is mended");
}

}  // namespace ViziVuzuza::Popups
