#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/GlContext.h"

namespace pbtest {

// A suite that draws with the real GL backend: one headless context of Width x Height for the
// whole suite (making one costs more than most tests), and for each test a reset engine and a
// fresh backend with the frame at that size. Goes with pb_test(... GL), whose environment picks
// the offscreen driver and caps the rasteriser threads. Base is the fixture the suite otherwise builds
// on: its SetUp runs on the reset engine before the backend goes in, its TearDown before it goes.
template <int Width, int Height, class Base = testing::Test>
class HeadlessGlTest : public Base {
protected:
    static void SetUpTestSuite() {
        engine::GlContextOptions options;
        options.width = Width;
        options.height = Height;
        options.headless = true;
        context_ = engine::GlContext::Create(options).release();
    }
    static void TearDownTestSuite() {
        engine::RenderSystem::Instance().SetBackend(nullptr);
        delete context_;
        context_ = nullptr;
    }
    // A fixture's own SetUp calls this first and stops when it failed (no context).
    void SetUp() override {
        ASSERT_NE(context_, nullptr) << "no GL ES 3.0 context";
        engine::Engine::Instance().Reset();
        Base::SetUp();
        if (testing::Test::HasFatalFailure()) return;
        auto backend = std::make_unique<engine::GlBackend>(context_, false);
        gl_ = backend.get();
        engine::RenderSystem::Instance().SetBackend(std::move(backend));
        engine::RenderSystem::Instance().SetFrameSize(Width, Height);
    }
    void TearDown() override {
        Base::TearDown();
        engine::RenderSystem::Instance().SetBackend(nullptr);
        engine::Shader::ClearGlobals();
        gl_ = nullptr;
    }

    static inline engine::GlContext* context_ = nullptr;
    engine::GlBackend* gl_ = nullptr;
};

}  // namespace pbtest
