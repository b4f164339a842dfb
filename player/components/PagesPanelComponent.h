#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/EventInterfaces.h"
#include "player/components/MeshComponent.h"

namespace engine {
class Texture2D;
class Transform;
}  // namespace engine

namespace ViziVuzuza::Components {

class PagesPanelItem;

// The pages panel ("pages_panel"): a strip of page thumbnails, one per scene of the book that has
// one, of which those of enabled scenes show, packed without gaps, the current scene's lit. The
// reader drags the strip along its axis (a rubber band of half the overshoot past the ends,
// inertia after release) and taps a thumbnail to go to its page; a drag on the strip stops the
// page's swipe gestures.
//
// Life: Initialize makes the strip once; every enable lays it out again; Reset keeps an anchored
// strip to the screen side; Update lays out when the pages or the current scene changed and
// moves the strip while it is moving.
class PagesPanelComponent : public MeshComponent,
                            public engine::IBeginDragHandler,
                            public engine::IDragHandler,
                            public engine::IEndDragHandler,
                            public engine::IPointerClickHandler {
public:
    bool updateRequired = false;
    bool anchored = false;
    engine::Vector2 size;
    engine::Vector2 step;
    engine::Vector2 start;
    bool horizontal = false;
    std::vector<PagesPanelItem*> items;
    engine::Transform* scroller = nullptr;
    Scene* currentScene = nullptr;
    engine::Vector3 pressPosition;
    engine::Vector3 startPosition;
    engine::Vector3 scrollTargetPosition;
    engine::Vector3 speed;
    engine::Rect scrollArea;
    bool scrolling = false;

    // Builds the strip; the panel has no mesh of its own.
    void Initialize(const TablePtr& data) override;
    void Reset() override;
    int32_t RendererSortingOrder() const override;
    void SetRendererSortingOrder(int32_t value) override;
    void OnEnable() override;

    PagesPanelItem* CreateThumbnail(int index, int32_t sceneId);
    // Shows the thumbnails of enabled scenes, packed in book order, and lights the current one.
    void Layout();

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override { (void)eventData; }
    void Update() override;

    // The place of the n-th shown thumbnail on the strip.
    engine::Vector3 SlotPosition(int n) const;

private:
    // The touch point in the panel's local space; false without a scene camera.
    bool LocalPoint(const engine::PointerEventData& eventData, engine::Vector3& out) const;
    // The length of the strip the camera shows, along its axis.
    float VisibleLength() const;
    int axis() const { return horizontal ? 0 : 1; }

    std::shared_ptr<engine::Texture2D> buttonTexture_;
    uint32_t pagesSeen_ = 0;
};

}  // namespace ViziVuzuza::Components
