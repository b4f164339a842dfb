#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/image/ImageCodec.h"
#include "tests/foundation/data/OutsideTools.h"
#include "tests/foundation/data/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Every page of the sample books drawn headless at 1280 x 720, as the app's own tour walks them,
// against reference pictures kept small (a quarter across, a quarter down) in the sources.
// scripts/update-goldens writes the references again (PB_UPDATE_GOLDENS=1 makes this test write
// instead of compare).
constexpr int kWidth = 1280, kHeight = 720, kShrink = 4;
// Rasterisers differ a little at edges and in blending: a pixel counts as different when a channel
// is off by more than kChannel, and a page fails when more than kShare of its pixels are.
constexpr int kChannel = 40;
constexpr double kShare = 0.01;

const fs::path kGoldens = fs::path(PB_SOURCE_DIR) / "tests" / "samples" / "goldens";

std::vector<uint8_t> Bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The picture shrunk by averaging each kShrink x kShrink block, which also evens out edge noise.
engine::Image Shrink(const engine::Image& full) {
    engine::Image small(full.width() / kShrink, full.height() / kShrink, engine::TextureFormat::RGBA32);
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            int sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < kShrink; ++dy)
                for (int dx = 0; dx < kShrink; ++dx) {
                    const engine::Rgba8 p = full.GetPixel(x * kShrink + dx, y * kShrink + dy);
                    sum[0] += p.r;
                    sum[1] += p.g;
                    sum[2] += p.b;
                    sum[3] += p.a;
                }
            const int n = kShrink * kShrink;
            small.SetPixel(x, y, {static_cast<uint8_t>(sum[0] / n), static_cast<uint8_t>(sum[1] / n),
                                  static_cast<uint8_t>(sum[2] / n), static_cast<uint8_t>(sum[3] / n)});
        }
    return small;
}

// How many pixels differ beyond the tolerance; `difference` shows them (bright where they differ).
int Compare(const engine::Image& a, const engine::Image& b, engine::Image& difference) {
    difference = engine::Image(a.width(), a.height(), engine::TextureFormat::RGBA32);
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const engine::Rgba8 p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            const int d = std::max({std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
            differing += d > kChannel;
            const uint8_t shade = static_cast<uint8_t>(d > kChannel ? 255 : d * 3);
            difference.SetPixel(x, y, {shade, static_cast<uint8_t>(d > kChannel ? 0 : shade), 0, 255});
        }
    return differing;
}

// Walks the sample with the app's tour (a screenshot of every page) into a fresh folder; seeded, so
// the games' popups shuffle alike every run.
fs::path Tour(const std::string& sample, const fs::path& work) {
    const std::string command = "cd " + work.string() +
                                " && ASAN_OPTIONS=detect_leaks=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy "
                                "LP_NUM_THREADS=2 " PB_PICTURE_BOOK " --headless --size " +
                                std::to_string(kWidth) + "x" + std::to_string(kHeight) + " --seed 1 --book " PB_BINARY_DIR
                                "/samples/" + sample + " --script " PB_SOURCE_DIR "/samples/garden-walk/tour.script "
                                "--screenshot last.png";
    std::string output;
    EXPECT_EQ(RunCommand(command, output), 0) << output;
    return work / "build" / "tour";
}

class GoldenPages : public ::testing::TestWithParam<const char*> {};

TEST_P(GoldenPages, EveryPageLooksAsItsReferencePicture) {
    const std::string sample = GetParam();
    const bool update = std::getenv("PB_UPDATE_GOLDENS") != nullptr;
    TempDir work;
    const fs::path shots = Tour(sample, work.Path());
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(shots))
        if (entry.path().extension() == ".png") pages.push_back(entry.path());
    std::sort(pages.begin(), pages.end());
    ASSERT_FALSE(pages.empty()) << "the tour drew no page of " << sample;

    const fs::path goldens = kGoldens / sample;
    const fs::path differences = fs::path(PB_BINARY_DIR) / "tests" / "samples" / "golden-differences";
    // Rewritten whole, so that a page the book no longer has leaves no reference behind.
    if (update) fs::remove_all(goldens);
    for (const fs::path& page : pages) {
        const std::string name = sample + " page " + page.stem().string();
        SCOPED_TRACE(name);
        const engine::ImageDecodeResult shot = engine::ImageCodec::Decode(Bytes(page));
        ASSERT_TRUE(shot.ok()) << page << ": " << shot.message;
        ASSERT_EQ(shot.image.width(), kWidth);
        ASSERT_EQ(shot.image.height(), kHeight);
        const engine::Image small = Shrink(shot.image);
        const fs::path golden = goldens / page.filename();
        if (update) {
            fs::create_directories(goldens);
            ASSERT_TRUE(engine::ImageCodec::WritePng(small, golden.string())) << golden;
            continue;
        }
        if (!fs::exists(golden)) {
            ADD_FAILURE() << name << " has no reference picture " << golden << "; run scripts/update-goldens and look at it";
            continue;
        }
        const engine::ImageDecodeResult reference = engine::ImageCodec::Decode(Bytes(golden));
        ASSERT_TRUE(reference.ok()) << golden << ": " << reference.message;
        ASSERT_EQ(reference.image.width(), small.width()) << golden;
        ASSERT_EQ(reference.image.height(), small.height()) << golden;
        engine::Image difference;
        const int differing = Compare(small, reference.image, difference);
        const int allowed = static_cast<int>(kShare * small.width() * small.height());
        if (differing > allowed) {
            fs::create_directories(differences);
            const fs::path out = differences / (sample + "-" + page.stem().string() + "-difference.png");
            const fs::path drawn = differences / (sample + "-" + page.stem().string() + "-drawn.png");
            engine::ImageCodec::WritePng(difference, out.string());
            fs::copy_file(page, drawn, fs::copy_options::overwrite_existing);
            ADD_FAILURE() << name << " differs from " << golden << " in " << differing << " of "
                          << small.width() * small.height() << " pixels (at most " << allowed
                          << " may); the difference is in " << out << ", the page as drawn in " << drawn
                          << "; if the change is meant, run scripts/update-goldens";
        }
    }
    if (update) return;
    // A reference whose page the tour no longer draws: the book lost or renumbered its pages.
    if (fs::is_directory(goldens))
        for (const auto& entry : fs::directory_iterator(goldens))
            if (std::find_if(pages.begin(), pages.end(), [&](const fs::path& p) { return p.filename() == entry.path().filename(); }) ==
                pages.end())
                ADD_FAILURE() << "the reference " << entry.path() << " is for a page the tour of " << sample
                              << " no longer draws; run scripts/update-goldens";
}

// The app in a real window (an X server of its own under xvfb-run) on the GL backend draws the
// cover as the headless run does: what a reader sees is what the golden pages check.
TEST(WindowedApp, TheCoverInAWindowLooksAsTheHeadlessOne) {
    std::string output;
    if (RunCommand("command -v xvfb-run", output) != 0) GTEST_SKIP() << "xvfb-run is missing (scripts/setup installs xvfb)";
    TempDir work;
    const std::string app = "ASAN_OPTIONS=detect_leaks=0 SDL_AUDIODRIVER=dummy LP_NUM_THREADS=2 ";
    const std::string options = " --book " PB_BINARY_DIR "/samples/garden-walk --size " + std::to_string(kWidth) + "x" +
                                std::to_string(kHeight) + " --frames 60 --backend gl --screenshot ";
    ASSERT_EQ(RunCommand(app + "SDL_VIDEODRIVER=offscreen " PB_PICTURE_BOOK " --headless" + options +
                             (work / "headless.png").string(), output), 0) << output;
    ASSERT_EQ(RunCommand(app + "xvfb-run -a -s '-screen 0 " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                             "x24' " PB_PICTURE_BOOK + options + (work / "window.png").string(), output), 0)
        << output;
    const engine::ImageDecodeResult headless = engine::ImageCodec::Decode(Bytes(work / "headless.png"));
    const engine::ImageDecodeResult window = engine::ImageCodec::Decode(Bytes(work / "window.png"));
    ASSERT_TRUE(headless.ok() && window.ok()) << headless.message << window.message;
    ASSERT_EQ(window.image.width(), kWidth) << "the window is not the size asked for";
    ASSERT_EQ(window.image.height(), kHeight);
    engine::Image difference;
    const engine::Image small = Shrink(window.image);
    const int differing = Compare(small, Shrink(headless.image), difference);
    EXPECT_LE(differing, static_cast<int>(kShare * small.width() * small.height()))
        << "the windowed cover differs from the headless one in " << differing << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Samples, GoldenPages, ::testing::Values("garden-walk", "feature-tour"),
                         [](const auto& info) { return std::string(info.param) == "garden-walk" ? "GardenWalk" : "FeatureTour"; });

}  // namespace
