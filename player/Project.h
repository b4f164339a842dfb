#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "player/BaseBehaviour.h"
#include "player/ReferenceTable.h"
#include "player/UnknownKindsLog.h"

namespace ViziVuzuza {

namespace Actions {
class PopupAction;
}
class Scene;

// The book: its scenes, the page list and the table through which actions and components find
// each other by record id.
class Project : public BaseBehaviour {
public:
    static constexpr const char* ClassName = "Project";

    enum class ProjectType : int32_t { TwoD = 0, ThreeD = 1 };

    std::string uuid;
    std::vector<Scene*> scenes;  // record order
    std::vector<Scene*> pages;
    // Counts the page list's rebuilds, so views of it (the pages panel) see when to lay out again.
    uint32_t pagesVersion = 0;
    Scene* mainMenuScene = nullptr;
    Scene* hudScene = nullptr;
    Scene* hudPopupScene = nullptr;
    // The popup action that opened the popup now shown; written and cleared by that action.
    Actions::PopupAction* currentPopupAction = nullptr;
    ReferenceTable references;
    // Component and action kinds of this book the player does not know, logged once per kind.
    UnknownKindsLog unknownKinds;
    ProjectType type = ProjectType::TwoD;
    bool IsAugmentedReality = false;

    bool Is3D() const { return type == ProjectType::ThreeD; }
    bool Is2D() const { return type == ProjectType::TwoD; }

    // Scenes in record order, then the page list, then every action's Prepare.
    void Initialize() override;
    // The enabled scenes other than the overlay, in record order; the state table learns their ids.
    void UpdatePages();
    // The first scene with that record id. Not through `references`: a node or action that shares
    // the id may hold that entry.
    Scene* SceneById(int32_t sceneId) const;
};

}  // namespace ViziVuzuza
