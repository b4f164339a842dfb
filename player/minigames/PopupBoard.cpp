/*
 * Makes the canvas and rectangles that a popup game is laid out on. Build creates the root under
 * the scene's entity and leaves it inactive; Rect then adds children that take over its layer, and
 * AttachCamera can be repeated whenever the board is shown.
 */
#include "player/minigames/PopupBoard.h"

#include "engine/core/Entity.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectTransform.h"
#include "player/Constants.h"
#include "player/Scene.h"
#include "player/components/CameraComponent.h"

namespace ViziVuzuza::Popups {

engine::Canvas* PopupBoard::Build(Scene& scene, const char* name, engine::Vector2 designSize, float worldUnitsPerDesignUnit) {
    engine::Entity* entity = engine::Entity::Create<engine::RectTransform>(name, scene.entity());
    entity->layer = static_cast<int>(Constants::Layer::Popup);
    auto* rect = entity->transformAs<engine::RectTransform>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(designSize);
    rect->SetLocalPosition(engine::Vector3::zero());
    // Scaling the root lets children keep design units: at 0.038, a width of 100 spans 3.8 world
    // units.
    rect->SetLocalScale(engine::Vector3(worldUnitsPerDesignUnit, worldUnitsPerDesignUnit, worldUnitsPerDesignUnit));
    auto* canvas = entity->AddBehaviour<engine::Canvas>();
    canvas->SetRenderMode(engine::Canvas::RenderMode::WorldSpace);
    entity->AddBehaviour<engine::GraphicRaycaster>();
    AttachCamera(scene, *canvas);
    // The caller activates the board once it is filled, as PipePopup does after Create succeeds.
    entity->SetActive(false);
    return canvas;
}

void PopupBoard::AttachCamera(Scene& scene, engine::Canvas& board) {
    // Without a scene camera the canvas keeps the camera it had.
    if (scene.sceneCamera && scene.sceneCamera->renderCamera) board.SetWorldCamera(scene.sceneCamera->renderCamera);
}

engine::Entity* PopupBoard::Rect(const char* name, engine::Entity* parent, engine::Vector2 position, engine::Vector2 size) {
    engine::Entity* entity = engine::Entity::Create<engine::RectTransform>(name, parent);
    entity->layer = parent ? parent->layer : static_cast<int>(Constants::Layer::Popup);
    auto* rect = entity->transformAs<engine::RectTransform>();
    rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect->SetPivot({0.5f, 0.5f});
    rect->SetSizeDelta(size);
    // With anchors and pivot at the middle, this is the offset between the two centres; {0, 0}
    // centres the child.
    rect->SetAnchoredPosition(position);
    rect->SetLocalScale(engine::Vector3::one());
    return entity;
}

}  // namespace ViziVuzuza::Popups
