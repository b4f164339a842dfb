/*
 * Builds UI entities in code: Rect creates an entity on a RectTransform and lays it out, and Label
 * puts a text on such a rectangle.
 */
#include "apps/picture-book/UiParts.h"

#include "engine/core/Entity.h"
#include "engine/ui/RectTransform.h"

namespace app {

engine::Entity* UiParts::Rect(const std::string& name, engine::Entity* parent, engine::Vector2 anchorMin,
                              engine::Vector2 anchorMax, engine::Vector2 pivot, engine::Vector2 position,
                              engine::Vector2 size) {
    engine::Entity* e = engine::Entity::Create<engine::RectTransform>(name, parent);
    auto* rt = e->transformAs<engine::RectTransform>();
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return e;
}

engine::Text* UiParts::Label(engine::Entity* parent, const std::string& text, int size, engine::TextAnchor alignment,
                             const std::string& name, float inset) {
    // Anchors at 0 and 1 make the size relative to the parent's: an inset of 20 in a parent 300
    // wide gives 280, 10 off each side of the centred pivot.
    engine::Entity* e = Rect(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-inset, 0});
    auto* label = e->AddBehaviour<engine::Text>();
    label->SetText(text);
    label->SetFontSize(size);
    label->SetAlignment(alignment);
    label->SetRaycastTarget(false);
    return label;
}

}  // namespace app
