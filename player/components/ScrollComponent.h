#pragma once

#include <string>

#include "engine/math/Vector3.h"
#include "engine/ui/EventInterfaces.h"
#include "player/components/MeshComponent.h"

namespace engine {
class BoxCollider;
class Transform;
}

namespace ViziVuzuza::Components {

class ScrollButtonComponent;

// A scrolling window on a page ("scroll"): the Scroll kind draws a content several window heights
// tall through the "ScrollText" shader, which shifts it by "_Scroll" and clips it to the window;
// the reader drags it (a rubber band of half the overshoot past the ends, inertia after release)
// and a scroll handle below it follows. The ScrollPanel kind is the track a handle runs along,
// the ScrollButton kind the handle's picture; neither scrolls.
//
// Life: Initialize once; every scene entry Resets (range and clipping from the record, a window
// collider, back to the top); Update carries the inertia.
class ScrollComponent : public MeshComponent,
                        public engine::IBeginDragHandler,
                        public engine::IDragHandler,
                        public engine::IEndDragHandler {
public:
    enum class Type { Scroll = 0, ScrollPanel = 1, ScrollButton = 2 };
    // The record's "type"; anything else is Scroll.
    static Type TypeFromString(std::string_view text);

    Type type = Type::Scroll;
    ScrollButtonComponent* scrollButton = nullptr;
    float heightScale = 1;
    float minValue = 0;
    float maxValue = 0;
    bool scrolling = false;
    engine::Vector3 pressPosition;
    float pressProgress = 0;
    float prevProgress = 0;
    float speed = 0;

    float Width() const { return width_; }
    float Height() const { return height_; }
    float Progress() const { return progress_; }
    // 0 the top of the content, 1 its bottom; past the ends the content shows half the overshoot.
    void SetProgress(float value);
    // The handle's track shows only when there is something to scroll.
    void UpdateScrollVisibility();

    void Initialize(const TablePtr& data) override;
    void Reset() override;
    void CreateColliderMesh() override;
    std::string GetShaderName(const Hashtable& data) override;
    void CreateMesh(const TablePtr& data) override;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;
    void Update() override;

    // A touch's screen point on the scene's plane (the render camera, depth 0), in the space of
    // the parent of `t`; false without a scene camera.
    static bool TouchInParentSpace(const Scene* scene, const engine::Transform& t,
                                   const engine::PointerEventData& eventData, engine::Vector3& out);

private:

    float width_ = 0;
    float height_ = 0;
    float progress_ = 0;
    engine::BoxCollider* boxCollider_ = nullptr;
};

}  // namespace ViziVuzuza::Components
