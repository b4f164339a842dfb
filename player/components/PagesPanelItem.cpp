/*
 * Draws one page thumbnail as a textured rectangle, lights it while its scene is the current one,
 * and switches to that scene on a tap. The panel sets node, panelComponent and sceneId, then calls
 * Initialize, and hands over textures as they load. The position and time stored on pointer down
 * decide at the click whether the gesture was a tap. Pointer handlers may change the highlight,
 * but Update sets it again from the current scene.
 */
#include "player/components/PagesPanelItem.h"

#include "engine/core/Entity.h"
#include "engine/core/Time.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/PointerEventData.h"
#include "player/BookContext.h"
#include "player/Node.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/components/PagesPanelComponent.h"
#include "player/render/MaterialPool.h"

namespace ViziVuzuza::Components {

using engine::Vector2;
using engine::Vector3;

PagesPanelItem::~PagesPanelItem() = default;

// Each item needs its own material because picture and highlight differ between thumbnails. The
// rectangle is centred on the entity, so w = 10 and h = 8 span x from -5 to 5 and y from -4 to 4.
// The collider takes the same arrays, so touches match what is drawn.
void PagesPanelItem::Initialize(float w, float h) {
    material = std::make_unique<engine::Material>(MaterialPool::FindShader("PagesPanelItem"));
    const Vector3 vertices[] = {{-w / 2, -h / 2, 0}, {-w / 2, h / 2, 0}, {w / 2, h / 2, 0}, {w / 2, -h / 2, 0}};
    const Vector2 uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    const int32_t triangles[] = {0, 1, 2, 2, 3, 0};
    mesh = std::make_unique<engine::Mesh>();
    mesh->SetVertices(vertices);
    mesh->SetUVs(0, uv);
    mesh->SetColor(engine::Color32(255, 255, 255, 255));
    mesh->SetTriangles(std::span<const int32_t>(triangles));
    entity()->AddBehaviour<engine::MeshFilter>(mesh.get());
    meshRenderer = entity()->AddBehaviour<engine::MeshRenderer>();
    engine::Material* own = material.get();
    meshRenderer->SetSharedMaterials(std::span<engine::Material* const>(&own, 1));
    if (panelComponent) meshRenderer->SetSortingOrder(panelComponent->sortingOrder);
    if (panelComponent) entity()->layer = panelComponent->entity()->layer;
    entity()->AddBehaviour<engine::MeshCollider>()->SetMesh(vertices, triangles, uv);
}

void PagesPanelItem::SetRenderSortingOrder(int order) {
    if (meshRenderer) meshRenderer->SetSortingOrder(order);
}

void PagesPanelItem::SetImageTexture(engine::Texture* texture) {
    if (material) material->SetMainTexture(texture);
}

void PagesPanelItem::SetButtonTexture(engine::Texture* texture) {
    if (material) material->SetTexture("_ButtonTex", texture);
}

// active_ holds the last value, so the call made on each Update reaches the material only when
// something changes.
void PagesPanelItem::SetActive(bool value) {
    if (value == active_) return;
    active_ = value;
    if (material) material->SetFloat("_Active", value ? 1.0f : 0.0f);
}

Scene* PagesPanelItem::GetScene() const { return node ? node->scene : nullptr; }

// Uses the panel's sortingOrder through its override: 5 there gives 6 here, whatever
// SetRenderSortingOrder put on the renderer.
int PagesPanelItem::GetSortingOrder() const {
    // Before the panel behind it.
    return (panelComponent ? panelComponent->GetSortingOrder() : 0) + 1;
}

void PagesPanelItem::OnPointerDown(engine::PointerEventData& eventData) {
    SetActive(true);
    pressPosition = eventData.position;
    pressTime = engine::Time::realtimeSinceStartup();
}

void PagesPanelItem::OnPointerUp(engine::PointerEventData& eventData) {
    (void)eventData;
    SetActive(false);
}

void PagesPanelItem::OnPointerEnter(engine::PointerEventData& eventData) {
    (void)eventData;
    SetActive(false);
}

void PagesPanelItem::OnPointerExit(engine::PointerEventData& eventData) {
    (void)eventData;
    SetActive(false);
}

void PagesPanelItem::OnBeginDrag(engine::PointerEventData& eventData) {
    (void)eventData;
    SetActive(false);
}

void PagesPanelItem::OnPointerClick(engine::PointerEventData& eventData) {
    // A press that moved too far or lasted too long is dropped, so letting go of a dragged strip
    // over a thumbnail does not change the page.
    if ((eventData.position - pressPosition).Magnitude() > TapDistance) return;
    if (engine::Time::realtimeSinceStartup() - pressTime > TapTime) return;
    const Project* book = node ? node->project : nullptr;
    Scene* target = book ? book->SceneById(sceneId) : nullptr;
    BookContext* context = node ? node->context : nullptr;
    if (!target || !context || !context->controller) return;
    context->controller->SwitchToScene(target, nullptr, false);
}

void PagesPanelItem::Update() {
    const BookContext* context = node ? node->context : nullptr;
    const Scene* current = context && context->controller ? context->controller->GetCurrentScene() : nullptr;
    SetActive(current && current->id == sceneId);
}

}  // namespace ViziVuzuza::Components
