// A "video" node drawn by the real GL backend and read back: its picture until it plays, then
// the video's frames as the clock moves, and its picture again on the next visit to the page.
#include <gtest/gtest.h>

#include "engine/image/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/video/VideoPlayer.h"
#include "player/components/VideoComponent.h"
#include "tests/player/components/ComponentGlTest.h"
#include "tests/player/components/VideoBookSupport.h"

namespace {

using namespace component_test;
using ViziVuzuza::Components::VideoComponent;

using VideoComponentGlTest = ComponentGlTest<128, 72>;

TEST_F(VideoComponentGlTest, TheNodeShowsItsPictureThenTheVideoFramesThenItsPictureAgain) {
    pbtest::TempFolder folder("pb-video-gl");
    stub->Put("poster", {0, 1, 0, 1});
    ASSERT_TRUE(OpenVideoFolder(*player, folder, pbtest::MakeVideoClip({}), "clip.mp4"));
    ASSERT_TRUE(Open(Book({SceneRec(100, "scene2d",
                                    {{"nodes", L({CameraNode(150), VideoNode(10, 20, 15, "poster", "clip")})}})})));
    Show(player->project->scenes[0]);
    Frame();
    auto centre = [&] {
        return ColourAt(engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32), 0, 0);
    };
    engine::Rgba8 before = centre();
    EXPECT_LT(before.r, 8);
    EXPECT_GT(before.g, 247) << "the poster before the video plays";

    auto* video = dynamic_cast<VideoComponent*>(Mesh(10));
    ASSERT_TRUE(video);
    ASSERT_TRUE(video->Play());
    struct Moment {
        float seconds;  // clock after this step
        int red;        // the steps clip's frame then: red 25 per frame, green 100, blue 200
    };
    const Moment moments[] = {{0.0f, 0}, {0.3f, 75}, {0.7f, 175}};
    float at = 0;
    for (const Moment& m : moments) {
        Frame(m.seconds - at);
        at = m.seconds;
        const engine::Rgba8 c = centre();
        EXPECT_NEAR(c.r, m.red, 8) << "at " << m.seconds << " s";
        EXPECT_NEAR(c.g, 100, 8) << "at " << m.seconds << " s";
        EXPECT_NEAR(c.b, 200, 8) << "at " << m.seconds << " s";
    }
    video->Reset();
    Frame();
    const engine::Rgba8 after = centre();
    EXPECT_GT(after.g, 247) << "the poster is back after a new visit";
    EXPECT_LT(after.r, 8);
}

}  // namespace
