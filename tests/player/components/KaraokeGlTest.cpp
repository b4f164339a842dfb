// Read-along text drawn by the real GL backend on the headless context: the word being spoken is
// the one in the highlight colour.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/image/Image.h"
#include "engine/render/RenderSystem.h"
#include "player/components/AudioComponent.h"
#include "player/components/KaraokeComponent.h"
#include "tests/player/components/ComponentTestSupport.h"
#include "testing/support/HeadlessGlTest.h"

namespace {

using namespace component_test;
using ViziVuzuza::AssetsManager;
using HighlightType = ViziVuzuza::Components::KaraokeComponent::HighlightType;

// The frame is 16:9, the same shape as the 1280 x 720 screen the fixture sets, so the page keeps
// its landscape size.
constexpr int kWidth = 128;
constexpr int kHeight = 72;

class KaraokeGlTest : public pbtest::HeadlessGlTest<kWidth, kHeight, ComponentFixture> {
protected:
    // Assumes the page camera at zoom 1, centred on the origin: 29 units fill 72 pixels, about
    // 2.48 pixels per unit. World x = -4 gives 64 - 9.93 = 54.07, truncated to pixel 54.
    engine::Rgba8 ColourAt(const engine::Image& frame, float x, float y) {
        const float perUnit = kHeight / 29.0f;
        return frame.GetPixel(static_cast<int>(kWidth / 2.0f + x * perUnit), static_cast<int>(kHeight / 2.0f + y * perUnit));
    }
};

// Two words side by side, each a 6 x 4 quad of a white picture, the word's index in "uv1".
Value TwoWords() {
    // Both words share one submesh and one material, so the index in "uv1" is all that tells them
    // apart when drawn.
    return T({{"shader", "Karaoke"},
              {"vertices", Vectors3({{-7, -2, 0}, {-7, 2, 0}, {-1, 2, 0}, {-1, -2, 0}, {1, -2, 0}, {1, 2, 0}, {7, 2, 0}, {7, -2, 0}})},
              {"uv0", Vectors2({{0, 0}, {0, 1}, {1, 1}, {1, 0}, {0, 0}, {0, 1}, {1, 1}, {1, 0}})},
              {"uv1", Vectors2({{0, 0}, {0, 0}, {0, 0}, {0, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 0}})},
              {"indices", L({Ints({0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7})})},
              {"materials", L({T({{"key", "words"}})})}});
}

TEST_F(KaraokeGlTest, TheWordBeingSpokenIsDrawnInTheHighlightColour) {
    stub->Put("words", {1, 1, 1, 1});
    // Three seconds of mono sound at 48000 samples per second. It outlasts the last timing, so 2.5
    // s is still within the clip but after both words.
    stub->PutAsset("voice", AssetsManager::Type::Audio, engine::AudioClip::Create("voice", 48000 * 3, 1, 48000, false));
    // Entries match the words by position: the first covers 0 to 1 s for word 0, the second 1 to 2
    // s for word 1.
    Value timings = L({T({{"from", F(0)}, {"to", F(1)}}), T({{"from", F(1)}, {"to", F(2)}})});
    Value node = NodeRec(10, T({{"mesh", TwoWords()},
                                {"audio", T({{"key", "voice"}})},
                                {"karaoke", T({{"highlight_color", Value(DataColor32{255, 0, 0, 255})}, {"timings", timings}})}}));
    ASSERT_TRUE(Open(Book({SceneRec(100, "scene2d", {{"nodes", L({CameraNode(150), node})}})})));
    Show(player->project->scenes[0]);
    Node* n = N(10);
    n->karaokeComponent->highlightType = HighlightType::Word;
    n->audioComponent->Play(false);
    Frame();

    const engine::Rgba8 white{255, 255, 255, 255}, red{255, 0, 0, 255};
    // Each time lies in the middle of its interval, so one frame's advance cannot cross into the
    // next word. At 2.5 s no timing applies and both words return to white.
    struct Step {
        float at;  // seconds into the narration
        engine::Rgba8 first, second;
    } steps[] = {{0.5f, red, white}, {1.5f, white, red}, {2.5f, white, white}};
    for (const Step& s : steps) {
        SCOPED_TRACE("at " + std::to_string(s.at) + " s");
        // After the seek a frame must run before reading back, since the highlight and the picture
        // are brought up to date by stepping the engine.
        n->audioComponent->audioSource->SetTime(s.at);
        Frame();
        const engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
        // The x values -4 and 4 are the centres of the two quads, well away from their edges.
        for (auto [x, expected] : {std::pair{-4.0f, s.first}, std::pair{4.0f, s.second}}) {
            const engine::Rgba8 p = ColourAt(frame, x, 0);
            EXPECT_NEAR(p.r, expected.r, 2) << "word at x " << x;
            EXPECT_NEAR(p.g, expected.g, 2) << "word at x " << x;
            EXPECT_NEAR(p.b, expected.b, 2) << "word at x " << x;
        }
    }
}

}  // namespace
