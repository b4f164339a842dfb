#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/RectTransform.h"

namespace uitest {

// A fresh world for each test.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Engine::Instance().Reset(); }
    void TearDown() override { engine::Engine::Instance().Reset(); }

    static engine::Entity* MakeRect(const std::string& name, engine::Entity* parent, engine::Vector2 size,
                                engine::Vector2 anchorMin = {0.5f, 0.5f}, engine::Vector2 anchorMax = {0.5f, 0.5f},
                                engine::Vector2 pivot = {0.5f, 0.5f}) {
        engine::Entity* e = engine::Entity::Create<engine::RectTransform>(name, parent);
        auto* rt = e->transformAs<engine::RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        return e;
    }
    static engine::RectTransform* RT(engine::Entity* e) { return e->transformAs<engine::RectTransform>(); }
    static void Update() { engine::CanvasUpdateRegistry::PerformUpdate(); }
};

// Left edge of a child measured from its parent's left edge, and top edge from the parent's top
// (the way layout groups place them).
inline float LeftInset(engine::RectTransform* child) {
    auto* parent = child->parentRect();
    return child->localPosition().x + child->rect().x - parent->rect().x;
}
inline float TopInset(engine::RectTransform* child) {
    auto* parent = child->parentRect();
    return (parent->rect().y + parent->rect().height) - (child->localPosition().y + child->rect().y + child->rect().height);
}

}  // namespace uitest
