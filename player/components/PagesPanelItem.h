#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/ui/EventInterfaces.h"
#include "player/components/IPhysicsRaycastable.h"

namespace engine {
class MeshRenderer;
class Texture;
}  // namespace engine

namespace ViziVuzuza {
class Node;
}

namespace ViziVuzuza::Components {

class PagesPanelComponent;

// One page thumbnail of a pages panel: a quad of its own with the page picture inside the panel's
// face, lit up while its page is shown or while pressed. A quick tap (at most 10 pixels and a
// quarter of a second) goes to its page; drags pass on to the panel.
class PagesPanelItem : public engine::Behaviour,
                       public IPhysicsRaycastable,
                       public engine::IPointerDownHandler,
                       public engine::IPointerUpHandler,
                       public engine::IPointerEnterHandler,
                       public engine::IPointerExitHandler,
                       public engine::IPointerClickHandler,
                       public engine::IBeginDragHandler {
public:
    static constexpr float TapDistance = 10;
    static constexpr float TapTime = 0.25f;
    static constexpr const char* ShaderName = "ViziVuzuza/PagesPanelItem";

    Node* node = nullptr;
    int32_t sceneId = 0;
    PagesPanelComponent* panelComponent = nullptr;
    std::unique_ptr<engine::Material> material;
    std::unique_ptr<engine::Mesh> mesh;
    engine::MeshRenderer* meshRenderer = nullptr;
    float pressTime = 0;
    engine::Vector2 pressPosition;

    ~PagesPanelItem() override;

    // The quad (w x h), its material, renderer and touch collider.
    void Initialize(float width, float height);
    void SetRenderSortingOrder(int order);
    void SetImageTexture(engine::Texture* texture);
    void SetButtonTexture(engine::Texture* texture);
    bool Active() const { return active_; }
    void SetActive(bool value);

    Scene* GetScene() const override;
    int GetSortingOrder() const override;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnBeginDrag(engine::PointerEventData& eventData) override;
    // The current page stays lit; a press lights it until the next frame.
    void Update() override;

private:
    bool active_ = false;
};

}  // namespace ViziVuzuza::Components
