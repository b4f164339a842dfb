/*
 * Enabling subscribes to the scroll view's centring event and clones one dot per content child; a
 * newly reported index then recolours the row, and disabling undoes both. The dots are counted
 * once, at enabling, so children added to the content later get no dot until the next enable.
 */
#include "foundation/widgets/ScrollRectDots.h"

#include <vector>

#include "engine/core/CloneMap.h"
#include "engine/core/Entity.h"
#include "engine/ui/Graphic.h"
#include "foundation/widgets/CustomScrollRect.h"

void ScrollRectDots::Awake() {
    // Fills only an empty field, so a template set beforehand wins. Without one, OnEnable still
    // subscribes but makes no dots.
    if (!dotPrefab && entity()->childCount() > 0) dotPrefab = entity()->GetChild(0);
}

void ScrollRectDots::OnEnable() {
    if (!scrollRect) return;
    // Kept apart from the public pointer, so OnDisable detaches from the view really subscribed to
    // even if scrollRect has changed since.
    subscribed_ = engine::Handle<CustomScrollRect>(scrollRect);
    token_ = scrollRect->onCenterOnChild.Add([this](int index) { OnCenterOnChild(index); });
    engine::RectTransform* content = scrollRect->content();
    if (!content || !dotPrefab) return;
    for (int i = 0; i < content->childCount(); ++i) {
        engine::Entity* dot = engine::Entity::Clone(dotPrefab, entity());
        if (!dot) continue;
        dot->transform().SetLocalScale(engine::Vector3(1, 1, 1));
        dot->transform().SetLocalRotation(engine::Quaternion::identity());
        dot->transform().SetLocalPosition(engine::Vector3(0, 0, 0));
        dot->SetActive(true);
    }
}

void ScrollRectDots::OnDisable() {
    if (CustomScrollRect* s = subscribed_.get(); s && token_) s->onCenterOnChild.Remove(token_);
    token_ = 0;
    subscribed_.reset();
    std::vector<engine::Entity*> copies;
    // Collected first and destroyed afterwards, so the index loop does not depend on when a
    // destroyed child leaves the container.
    for (int i = 0; i < entity()->childCount(); ++i) {
        engine::Entity* child = entity()->GetChild(i);
        if (child != dotPrefab) copies.push_back(child);
    }
    for (engine::Entity* e : copies) engine::Object::Destroy(e);
    // With -1 the first index reported after the next enable passes the equality test and colours
    // the new dots.
    activeIndex = -1;
}

void ScrollRectDots::Highlight(engine::Entity* dot, const engine::Color& c) {
    if (!dot) return;
    if (auto* g = dot->GetBehaviour<engine::Graphic>()) g->SetColor(c);
}

void ScrollRectDots::OnCenterOnChild(int index) {
    const int count = entity()->childCount();
    if (index == activeIndex || index < 0 || index >= count) return;
    // Dot i is child i + 1: the template comes first.
    for (int i = 0; i < count - 1; ++i) Highlight(entity()->GetChild(i + 1), i == index ? colorActive : color);
    activeIndex = index;
}

std::unique_ptr<engine::Behaviour> ScrollRectDots::Clone() const {
    auto copy = std::make_unique<ScrollRectDots>();
    copy->SetEnabled(enabled());
    copy->scrollRect = scrollRect;
    copy->dotPrefab = dotPrefab;
    copy->colorActive = colorActive;
    copy->color = color;
    // The handle is set in OnEnable and reset in OnDisable, so a set one means the original's
    // container may hold dots.
    copy->copiedLiveDots_ = static_cast<bool>(subscribed_);
    return copy;
}

void ScrollRectDots::RemapReferences(const engine::CloneMap& map) {
    scrollRect = map.Map(scrollRect);
    dotPrefab = map.Map(dotPrefab);
    if (!copiedLiveDots_ || !dotPrefab) return;
    copiedLiveDots_ = false;
    // The copied container still holds the dots the original made while enabled; left there they
    // would come before the copy's own and shift every index by the original's count.
    std::vector<engine::Entity*> stale;
    for (int i = 0; i < entity()->childCount(); ++i) {
        engine::Entity* child = entity()->GetChild(i);
        if (child != dotPrefab) stale.push_back(child);
    }
    for (engine::Entity* e : stale) engine::Object::DestroyImmediate(e);
}
