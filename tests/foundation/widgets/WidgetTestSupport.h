/*
 * Gives widget tests a newly reset engine holding an event system and a canvas, with helpers that
 * build rectangles, advance time and inject touches. The engine is one shared instance, so it is
 * reset both before and after a test. Time stands still until a test steps it; Touch steps one
 * frame itself.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasUpdateRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/PointerInputModule.h"
#include "engine/ui/RectTransform.h"

namespace widgettest {

// A screen canvas with an event system, stepped at 60 frames a second.
class WidgetTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Instance().Reset();
        engine::PointerInputModule::CreateEventSystem();
        canvas = engine::Entity::Create<engine::RectTransform>("Canvas");
        canvas->AddBehaviour<engine::Canvas>();
        canvas->AddBehaviour<engine::GraphicRaycaster>();
    }
    void TearDown() override { engine::Engine::Instance().Reset(); }

    static engine::Entity* MakeRect(const std::string& name, engine::Entity* parent, engine::Vector2 size,
                                    engine::Vector2 anchor = {0.5f, 0.5f}, engine::Vector2 pivot = {0.5f, 0.5f}) {
        engine::Entity* e = engine::Entity::Create<engine::RectTransform>(name, parent);
        auto* rt = e->transformAs<engine::RectTransform>();
        // Both anchors are one point, so the size delta is the whole size and not an addition to
        // the parent's.
        rt->SetAnchors(anchor, anchor);
        rt->SetPivot(pivot);
        rt->SetSizeDelta(size);
        return e;
    }
    static engine::RectTransform* RT(engine::Entity* e) { return e->transformAs<engine::RectTransform>(); }
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::Engine::Instance().Step(1.0f / 60);
    }
    // Rounds to the nearest whole frame: 0.1 s gives 6 frames even if the float product falls just
    // below 6.
    static void StepSeconds(float seconds) { Step(static_cast<int>(seconds * 60 + 0.5f)); }
    static void Touch(int id, engine::TouchPhase phase, engine::Vector2 p) {
        engine::Input::InjectTouch(id, phase, p);
        Step();
    }

    engine::Entity* canvas = nullptr;
};

}  // namespace widgettest
