// Long headless runs: the GL backend must hand each frame's work to the driver, or the driver keeps
// every frame's commands and memory grows with the number of frames drawn.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>

#include "engine/render/Texture2D.h"
#include "tests/engine/render/RenderTestScene.h"
#include "testing/support/HeadlessGlTest.h"

// The sanitizer holds freed blocks back for a while (256 MB by default) before reusing them, which
// looks like growth; a small hold-back keeps the measure about what stays allocated.
extern "C" const char* __asan_default_options() { return "detect_leaks=0:quarantine_size_mb=4"; }

namespace engine {
namespace {

// Resident set size of this process in bytes.
long ResidentBytes() {
    long pages = 0, resident = 0;
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
    return resident * sysconf(_SC_PAGESIZE);
}

class GlFrameMemoryTest : public pbtest::HeadlessGlTest<320, 180> {};

TEST_F(GlFrameMemoryTest, MemoryStaysFlatOverThousandsOfHeadlessFrames) {
    test::RenderTestScene scene;
    Camera* camera = scene.OrthoCamera("camera", 5);
    camera->backgroundColor = Color(0.1f, 0.2f, 0.3f, 1);
    Texture2D picture(64, 64);
    picture.Fill({200, 120, 40, 255});
    picture.Apply();
    for (int i = 0; i < 32; ++i) {
        Material* m = scene.NewMaterial("ViziVuzuza/Default");
        m->SetMainTexture(&picture);
        scene.Draw("quad", scene.Quad(1, 1), m, {-6.0f + (i % 8) * 1.5f, -2.0f + (i % 3), 0}, i);
    }
    long at500 = 0;
    for (int frame = 1; frame <= 2000; ++frame) {
        Engine::Instance().Step(1.0f / 60.0f);
        if (frame == 500) at500 = ResidentBytes();
    }
    const long at2000 = ResidentBytes();
    std::printf("resident after 500 frames %ld KB, after 2000 %ld KB\n", at500 / 1024, at2000 / 1024);
    EXPECT_LT(at2000 - at500, 16L << 20) << "resident memory grew over 1,500 frames";
}

}  // namespace
}  // namespace engine
