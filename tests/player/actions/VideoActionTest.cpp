// The "Video" action plays its node's video on the node's mesh: the page's picture gives way to
// the video's frames, the end completes the action, and stopping, pausing and leaving the page
// behave as a reader expects.
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/video/VideoPlayer.h"
#include "player/actions/VideoAction.h"
#include "player/components/VideoComponent.h"
#include "tests/player/actions/ActionPageFixture.h"
#include "tests/player/components/VideoBookSupport.h"

namespace {

using namespace action_test;
using ViziVuzuza::Actions::VideoAction;
using ViziVuzuza::Components::VideoComponent;

// The tests open a one-node page, drive action 50 by method name, move time on with Seconds and
// read the fired events from `trace`. Take empties the trace as it reads it, so each expectation
// covers just the events since the one before.
class VideoActionTest : public ActionPageFixture {
protected:
    // A page with the one-second "steps" clip on node 10 (poster "poster") and a Video action 50
    // on it; `more` adds keys to the action's record.
    Scene* OpenVideoPage(const std::vector<std::pair<Value, Value>>& more = {}, Value node = Value()) {
        stub->Put("poster", {0, 1, 0, 1});
        if (!OpenVideoFolder(*player, folder, pbtest::MakeVideoClip({}), "clip.mp4")) return nullptr;
        if (node.IsNull()) node = VideoNode(10, 8, 6, "poster", "clip");
        return OpenPage({node}, {ObjectActionRecord("Video", 50, 10, 0, more)});
    }
    VideoComponent* Video() { return dynamic_cast<VideoComponent*>(Mesh(10)); }
    // The texture node 10 draws with now.
    engine::Texture* Shown() {
        MeshComponent* mesh = Mesh(10);
        // Cloned materials are asked before the shared ones, since a mesh that has clones draws
        // with those. Just the first material slot counts here.
        if (!mesh->materialsClone.empty()) return mesh->materialsClone[0]->mainTexture();
        return mesh->materials.empty() ? nullptr : mesh->materials[0]->mainTexture();
    }

    pbtest::TempFolder folder{"pb-video-book"};
};

TEST_F(VideoActionTest, StartingPlaysTheVideoOnTheNodeAndItsEndCompletesTheAction) {
    ASSERT_TRUE(OpenVideoPage());
    engine::Texture* poster = Shown();
    ASSERT_TRUE(poster);
    Action<VideoAction>(50)->InvokeMethod("Start");
    EXPECT_EQ(trace.Take(), "Start>In");
    VideoComponent* video = Video();
    ASSERT_TRUE(video && video->videoPlayer);
    EXPECT_TRUE(video->IsPlaying());
    EXPECT_EQ(Shown(), video->videoPlayer->texture()) << "the mesh shows the video, not its poster";
    Seconds(0.5f);
    // Half a second into the one-second clip is frame 5, and the last frame is 9: ten frames at
    // ten a second.
    EXPECT_EQ(video->videoPlayer->frame(), 5);
    EXPECT_EQ(trace.Take(), "");
    // 0.5 + 0.6 = 1.1 seconds, a tenth past the end of the clip.
    Seconds(0.6f);
    EXPECT_EQ(trace.Take(), "Complete>In");
    EXPECT_FALSE(video->IsPlaying());
    EXPECT_EQ(video->videoPlayer->frame(), 9) << "the last frame stays up";
    EXPECT_EQ(Shown(), video->videoPlayer->texture());
}

TEST_F(VideoActionTest, StoppingStopsTheVideoAndALoopingOneNeverCompletes) {
    ASSERT_TRUE(OpenVideoPage({{"loop", true}}));
    Action<VideoAction>(50)->InvokeMethod("Start");
    // Two and a half rounds of the clip, so a loop taken for an end would have fired Complete by
    // now.
    Seconds(2.5f);
    EXPECT_EQ(trace.Take(), "Start>In");
    EXPECT_TRUE(Video()->IsPlaying());
    Action<VideoAction>(50)->InvokeMethod("Stop");
    EXPECT_EQ(trace.Take(), "Stop>In");
    EXPECT_FALSE(Video()->IsPlaying());
    // Stop rewinds to the first frame, while reaching the end keeps frame 9 up.
    EXPECT_EQ(Video()->videoPlayer->frame(), 0);
}

TEST_F(VideoActionTest, APopupOverThePageHoldsTheVideoUntilThePageIsBack) {
    Scene* page = OpenVideoPage();
    ASSERT_TRUE(page);
    Action<VideoAction>(50)->InvokeMethod("Start");
    Seconds(0.3f);
    Action<VideoAction>(50)->Pause();
    const int64_t held = Video()->videoPlayer->frame();
    // Longer than the whole clip: a video that ran on behind the popup would have added Complete
    // to the trace.
    Seconds(1.5f);
    EXPECT_EQ(Video()->videoPlayer->frame(), held);
    EXPECT_EQ(trace.Take(), "Start>In");
    Action<VideoAction>(50)->Unpause();
    Seconds(0.2f);
    EXPECT_GT(Video()->videoPlayer->frame(), held);
}

TEST_F(VideoActionTest, EnteringThePageAgainStopsTheVideoAndBringsThePictureBack) {
    Scene* page = OpenVideoPage();
    ASSERT_TRUE(page);
    engine::Texture* poster = Shown();
    Action<VideoAction>(50)->InvokeMethod("Start");
    Seconds(0.3f);
    // Reset is called on the component itself; action 50 is not told.
    Video()->Reset();
    EXPECT_FALSE(Video()->IsPlaying());
    EXPECT_EQ(Shown(), poster);
}

struct Missing {
    const char* name;
    Value node;
    const char* logged;
};

TEST_F(VideoActionTest, ATargetWithoutAPlayableVideoStillStartsAndSaysWhatIsMissing) {
    // The folder holds just clip.mp4, so the third case names a file that cannot be found.
    const Missing cases[] = {
        {"plain mesh", NodeRec(10, T({{"mesh", QuadMesh(8, 6, "poster")}})), "has no video"},
        {"no file named", VideoNode(10, 8, 6, "poster", ""), "has no \"video\" file"},
        {"file not in the book", VideoNode(10, 8, 6, "poster", "elsewhere.mp4"), "elsewhere.mp4"},
    };
    for (const Missing& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        ASSERT_TRUE(OpenVideoPage({}, c.node));
        // Cleared after the page is open, so the message must come from Start itself.
        log.Clear();
        Action<VideoAction>(50)->InvokeMethod("Start");
        EXPECT_EQ(trace.Take(), "Start>In");
        EXPECT_TRUE(log.Contains(c.logged));
        Seconds(1.5f);
        EXPECT_EQ(trace.Take(), "");
    }
}

}  // namespace
