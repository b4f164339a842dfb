#pragma once

#include "engine/image/Image.h"
#include "engine/input/Screen.h"
#include "testing/support/HeadlessGlTest.h"
#include "tests/player/components/ComponentTestSupport.h"

namespace component_test {

// A page drawn headless at Width x Height through the page camera at zoom 1 (29 units over the
// frame height), with the screen the same size.
template <int Width, int Height>
class ComponentGlTest : public pbtest::HeadlessGlTest<Width, Height, ComponentFixture> {
protected:
    void SetUp() override {
        pbtest::HeadlessGlTest<Width, Height, ComponentFixture>::SetUp();
        if (this->HasFatalFailure()) return;
        engine::Screen::SetSize(Width, Height);
    }
    // The frame's pixel at a world point of the page.
    static engine::Rgba8 ColourAt(const engine::Image& frame, float x, float y) {
        const float perUnit = Height / 29.0f;
        return frame.GetPixel(static_cast<int>(Width / 2.0f + x * perUnit), static_cast<int>(Height / 2.0f + y * perUnit));
    }
};

}  // namespace component_test
