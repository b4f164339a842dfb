/*
 * Builds a button object for each qualifying popup scene and keeps them in a map by scene id,
 * through which later calls find their button. Initialize must run before the other calls have an
 * effect, and Unload ends that period by dropping the map. Each state change here sets the
 * button's flags or texture first and then calls UpdateState to redraw it.
 */
#include "player/hud/PopupButtons.h"

#include <string>
#include <vector>

#include "engine/core/Entity.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "player/Player.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/hud/PopupButton.h"

namespace ViziVuzuza {

void PopupButtons::Initialize() {
    // The map exists from here on even without a book; lookups then search an empty map.
    buttons.emplace();
    const Project* book = player ? player->project : nullptr;
    if (!book) return;
    for (Scene* scene : book->scenes) {
        if (!scene || scene->type != Scene::Type::Popup || !scene->data || !scene->data->Get("popup-button")) continue;
        engine::Entity* object =
            engine::Entity::Create<engine::RectTransform>("popup-" + std::to_string(scene->id), entity());
        object->layer = entity()->layer;
        object->transform().SetLocalScale({1, 1, 1});
        object->transform().SetLocalPosition({0, 0, 0});
        // Stays hidden until SetTexture delivers a picture.
        object->SetActive(false);
        auto* layout = object->AddBehaviour<engine::LayoutElement>();
        layout->SetMinWidth(ButtonSize);
        layout->SetMinHeight(ButtonSize);
        auto* button = object->AddBehaviour<PopupButton>();
        button->player = player;
        button->popup = scene;
        (*buttons)[scene->id] = button;
    }
}

void PopupButtons::Unload() {
    // Children are gathered before the first is destroyed, so the index walk doesn't depend on
    // when Destroy shortens the child list.
    std::vector<engine::Entity*> children;
    for (int i = 0; i < transform().childCount(); ++i) children.push_back(transform().GetChild(i)->entity());
    for (engine::Entity* child : children) engine::Object::Destroy(child);
    buttons.reset();
}

PopupButton* PopupButtons::Find(int32_t sceneId) const {
    if (!buttons) return nullptr;
    auto it = buttons->find(sceneId);
    return it == buttons->end() ? nullptr : it->second;
}

void PopupButtons::SetTexture(int32_t sceneId, engine::Texture* texture) {
    PopupButton* button = Find(sceneId);
    if (!button) return;
    button->SetTexture(texture);
    button->UpdateState();
    // A null texture hides the button again, while its map entry and flags remain.
    button->entity()->SetActive(texture != nullptr);
}

void PopupButtons::ResetAll() {
    if (!buttons) return;
    for (auto& [id, button] : *buttons) {
        button->SetPassed(false);
        // Disabling also blocks clicks, so a button passed on an earlier page can't open its popup
        // until SetEnabled is called again.
        button->SetDisabled(true);
        button->UpdateState();
    }
}

void PopupButtons::SetEnabled(int32_t sceneId) {
    if (PopupButton* button = Find(sceneId)) {
        button->SetDisabled(false);
        button->UpdateState();
    }
}

void PopupButtons::SetPassed(int32_t sceneId) {
    if (PopupButton* button = Find(sceneId)) {
        button->SetPassed(true);
        button->UpdateState();
    }
}

}  // namespace ViziVuzuza
