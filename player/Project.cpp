/*
 * Builds the book's scenes from its record and derives the page list from them. Initialize works
 * in two passes: it first creates each scene and collects the pages, then prepares the actions,
 * which may refer to scenes later in the record. UpdatePages can also run again later, and it
 * passes the new list on to the state table and the overlay.
 */
#include "player/Project.h"

#include "engine/core/Log.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/BookContext.h"
#include "player/Scene.h"
#include "player/actions/BaseAction.h"

namespace ViziVuzuza {

void Project::Initialize() {
    project = this;
    if (!data) return;
    const Hashtable& record = *data;
    uuid = HashtableExtensions::GetString(record, "uuid");
    type = HashtableExtensions::GetString(record, "type") == "3d" ? ProjectType::ThreeD : ProjectType::TwoD;
    IsAugmentedReality = HashtableExtensions::GetBool(record, "augmented", false);

    scenes.clear();
    children.clear();
    if (ListPtr list = HashtableExtensions::GetList(record, "scenes")) {
        scenes.reserve(list->Count());
        for (size_t i = 0; i < list->Count(); ++i) {
            // A bad entry leaves no gap: if the second of three records is not a table, records 0
            // and 2 end up at positions 0 and 1 of the scene list.
            const TablePtr& sceneRecord = (*list)[i].AsTable();
            if (!sceneRecord) {
                engine::Log::Error("Scene record " + std::to_string(i) + " skipped: not a table");
                continue;
            }
            Scene* built = CreateChild<Scene>(sceneRecord);
            scenes.push_back(built);
            children.push_back(built);
            // When several scenes share one of these types, the last in record order is kept.
            if (built->type == Scene::Type::HUDPopup) hudPopupScene = built;
            if (built->type == Scene::Type::HUD) hudScene = built;
            if (built->type == Scene::Type::MainMenu) mainMenuScene = built;
            built->UpdateHierarchyOrder();
        }
    }

    UpdatePages();

    // Only now does every target exist, in every scene.
    Actions::BaseAction::Scope scope;
    for (Scene* s : scenes)
        for (Actions::BaseAction* action : s->actions)
            if (!action->destroyed()) action->Prepare();
    unknownKinds.Flush();
}

Scene* Project::SceneById(int32_t sceneId) const {
    for (Scene* s : scenes)
        if (s && s->id == sceneId) return s;
    return nullptr;
}

void Project::UpdatePages() {
    ++pagesVersion;
    pages.clear();
    // An enabled main menu or HUDPopup scene counts as a page too, so page indexes can differ from
    // scene positions: with scenes HUD, menu, story, the story is page 1.
    for (Scene* s : scenes)
        if (s->isEnabled && s->type != Scene::Type::HUD) pages.push_back(s);
    if (context && context->state) {
        // A new array is made for each rebuild, so one handed out earlier is not changed under its
        // holder.
        auto ids = std::make_shared<IntArray>();
        ids->reserve(pages.size());
        for (Scene* page : pages) ids->push_back(page->id);
        context->state->Set("pages", Value(std::move(ids)));
    }
    // The overlay's next and previous buttons follow the new page list.
    if (context && context->controller) context->controller->UpdateHudState();
}

}  // namespace ViziVuzuza
