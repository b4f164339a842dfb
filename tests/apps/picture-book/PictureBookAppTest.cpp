// The app as a user runs it, in process: options, folders, a book opened from a package built
// here, taps, the counted frames and the screenshot, on the null backend and on headless GL.
#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/picture-book/AppOptions.h"
#include "apps/picture-book/AppScript.h"
#include "apps/picture-book/PictureBookApp.h"
#include "apps/picture-book/PlayerTest.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "player/Scene.h"
#include <ctime>
#include <clocale>
#include "engine/core/Entity.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/input/Input.h"
#include "engine/io/Files.h"
#include "engine/render/RenderSystem.h"
#include "player/Node.h"
#include "player/Player.h"
#include "player/Project.h"
#include "testing/servers/TempFolder.h"
#include "tests/apps/picture-book/UserFolders.h"
#include "testing/servers/TestServer.h"
#include "tools/bookpack/BookPack.h"

namespace {

namespace fs = std::filesystem;
using app::AppOptions;
using app::PictureBookApp;
using engine::Rgba8;

// At 180 rows for the camera's 29 units a unit is about 6.2 pixels, and the 320 columns show about
// 51.6 units. PixelX and PixelY turn page points into pixels with these numbers, so a new size
// moves the points that go through them.
constexpr int kWidth = 320;
constexpr int kHeight = 180;
// The same id stands in TestBook's book.json twice, on the cut-out's node and in its tap action's
// object list, so the three change together.
constexpr int kCutOutNode = 12;

// A frame's worth of the page camera: 29 units over the frame height, centred.
constexpr float kPixelsPerUnit = kHeight / 29.0f;

// The edge colours share no channel apart from alpha, so a little of one edge mixed into the other
// shows up at once. The middle has some of all three channels, which leaves room for a darkening
// to be measured.
const Rgba8 kTop{0, 0, 255, 255}, kBottom{255, 0, 0, 255}, kMiddle{60, 90, 200, 255};

// Returns the inside of a JSON object without its braces, so that the caller can add the materials
// after it. Corners run from the bottom left round to the top left, with the texture corners in
// the same order, and two triangles share the diagonal from corner 0 to corner 2. Quad(8, 8) has
// its corners at -4 and 4.
std::string Quad(float w, float h) {
    std::ostringstream s;
    s << "\"vertices\": [{\"$v3\": [" << -w / 2 << ", " << -h / 2 << ", 0]}, {\"$v3\": [" << w / 2 << ", " << -h / 2
      << ", 0]}, {\"$v3\": [" << w / 2 << ", " << h / 2 << ", 0]}, {\"$v3\": [" << -w / 2 << ", " << h / 2
      << ", 0]}], \"uv0\": [{\"$v2\": [0, 0]}, {\"$v2\": [1, 0]}, {\"$v2\": [1, 1]}, {\"$v2\": [0, 1]}], "
         "\"indices\": [[0, 1, 2, 0, 2, 3]]";
    return s.str();
}

// Built from the iterator pair and not from a character pointer, because PNG data holds zero bytes
// that would otherwise end the string early.
std::string Png(const engine::Image& image) {
    const std::vector<uint8_t> bytes = engine::ImageCodec::EncodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

// A two-page book. Page 1: a full-screen picture, blue along its top rows, red along its bottom
// rows and a plain blue-grey between, and in the middle a cut-out: a white block standing on the
// bottom edge of a clear 16 x 16 picture (like a tree trunk), which an auto-started tap bounces.
// Page 2: the same picture alone.
class TestBook {
public:
    // Writes the two pictures and book.json under source, then runs the packer over them into
    // package. The constructor asserts nothing: the outcome stays in status and message, and the
    // fixture's Book() does the checking.
    explicit TestBook(const pbtest::TempFolder& temp) : package(temp / "package") {
        const std::string source = temp / "source";
        engine::Image background(16, 16, engine::TextureFormat::RGBA32);
        background.Fill(kMiddle);
        // Row 0 is the bottom of the picture, so rows 0 to 2 turn red and rows 13 to 15 blue. On
        // the page one picture row is 29.25 / 16, about 1.83 units or 11 pixels, so each coloured
        // band is some 34 pixels high.
        for (int x = 0; x < 16; ++x)
            for (int row = 0; row < 3; ++row) {
                background.SetPixel(x, row, kBottom);
                background.SetPixel(x, 15 - row, kTop);
            }
        engine::Image cutOut(16, 16, engine::TextureFormat::RGBA32);  // clear black
        // The block starts in row 0 on purpose. White touching the bottom edge is what would show
        // along the top edge if the texture repeated there.
        for (int y = 0; y < 10; ++y)
            for (int x = 4; x < 12; ++x) cutOut.SetPixel(x, y, {255, 255, 255, 255});
        temp.Write("source/background.png", Png(background));
        temp.Write("source/cutout.png", Png(cutOut));
        const std::string camera = R"({"id": 19, "name": "Camera", "position": {"$v3": [0, 0, -10]}, "components": {"camera": {}}})";
        // Slightly larger than the view: 52 by 29.25 units against about 51.6 by 29. The picture
        // therefore covers the frame right to its border, and less than one pixel of it is cut off
        // at the top and at the bottom.
        const std::string fullScreen = "\"components\": {\"mesh\": {" + Quad(52, 29.25f) +
                                       ", \"materials\": [{\"key\": \"background\"}]}}";
        // Both pages reuse the same camera and background text, each with its own background node
        // id. The cut-out lies at z -0.1, nearer to the camera at z -10 than the background, and
        // has render order 1. Its tap action scales it to 1.5 in 0.3 s, which the bounce test's
        // threshold of 1.2 depends on.
        temp.Write("source/book.json",
                   R"({"uuid": "app-test-book", "name": "App test", "scenes": [)"
                   R"({"id": 10, "name": "Page 1", "type": "scene2d", "nodes": [)" + camera +
                   R"(, {"id": 11, "name": "Background", )" + fullScreen +
                   R"(}, {"id": 12, "name": "CutOut", "position": {"$v3": [0, 0, -0.1]}, "render_order": 1, )"
                   R"("components": {"mesh": {)" + Quad(8, 8) + R"(, "materials": [{"key": "cutout"}]}}}], )"
                   R"("actions": [{"type": "TapTween", "id": 100, "autostart": true, "objects": [12], "animate": true, )"
                   R"("time": {"$f32": 0.3}, "scale": {"$v2": [1.5, 1.5]}}]}, )"
                   R"({"id": 20, "name": "Page 2", "type": "scene2d", "nodes": [)" + camera +
                   R"(, {"id": 21, "name": "Background", )" + fullScreen + "}]}]}");
        std::ostringstream out, err;
        // The packer runs inside the test process with the arguments its command line would get.
        // What it prints goes into the two streams, and the error text is kept for the failure
        // message.
        status = BookPack::Run({"build", source, package, "--lzf"}, out, err);
        message = err.str();
    }

    std::string package;
    int status = -1;
    std::string message;  // bookpack's complaints
};

// Gives each test its own temporary folder, with the user's folders redirected into it, and builds
// the book and the server only when a test asks for them. The folder is the first member, so it is
// destroyed last, after the server that reads the package from it.
class AppTest : public testing::Test {
protected:
    void SetUp() override {
        // Whatever the code under test does with the user's folders happens in here.
        pbtest::UseUserFoldersIn(temp);
    }
    void TearDown() override {
        // TearDown runs before the members are destroyed, so the redirection ends while the folder
        // it points into still exists.
        pbtest::ForgetUserFolders();
    }

    // Packs the test book once per test; its folder.
    const std::string& Book() {
        // The path doubles as the mark that packing was tried, and it is set even when packing
        // failed, so a second call does not pack again. The check is an EXPECT because ASSERT
        // needs a function returning void; a test with a broken package goes on and stops at its
        // own check that the book opened.
        if (package_.empty()) {
            book_.emplace(temp);
            EXPECT_EQ(book_->status, 0) << book_->message;
            package_ = book_->package;
        }
        return package_;
    }

    // Options that would pass as they stand; a test changes just what it is about. No data folder
    // is named here, so the app uses one of its own for the run, which disappears with it.
    AppOptions Headless(const std::string& backend, const std::string& book) const {
        AppOptions options;
        options.headless = true;
        options.backend = backend;
        options.book = book;
        options.width = kWidth;
        options.height = kHeight;
        options.assetsDir = std::string(PB_SOURCE_DIR) + "/assets";
        return options;
    }

    // The test book over HTTP, for the rest of the test.
    pbtest::TestServer& Serve() {
        // Book() comes first because the server's root has to be a finished package. The server
        // belongs to the fixture and so outlives an app that is a local of the test. A second call
        // in one test would replace the server and leave the earlier reference dangling.
        pbtest::TestServer::Options options;
        options.root = Book();
        server_ = std::make_unique<pbtest::TestServer>(options);
        EXPECT_TRUE(server_->Start());
        return *server_;
    }

    // Frame pixel of a page point in units.
    static int PixelX(float x) { return static_cast<int>(kWidth / 2.0f + x * kPixelsPerUnit); }
    // Rows count from the bottom, as in the frames that are read back. The cast drops the
    // fraction: y -2 gives 90 - 12.4 = 77.6, so row 77.
    static int PixelY(float y) { return static_cast<int>(kHeight / 2.0f + y * kPixelsPerUnit); }

    pbtest::TempFolder temp{"pb-app"};

private:
    std::optional<TestBook> book_;
    std::string package_;
    std::unique_ptr<pbtest::TestServer> server_;
};

// Starts an app and waits for its book; a test failure when either goes wrong.
bool Open(PictureBookApp& app) {
    // Reports through EXPECT and a return value, since a function returning bool cannot use
    // ASSERT. Callers wrap it in ASSERT_TRUE, so a test does not go on to use a player without a
    // book. After a failed start it returns at once and does not wait.
    std::string error;
    EXPECT_TRUE(app.Start(error)) << error;
    if (!error.empty()) return false;
    EXPECT_TRUE(app.WaitForBook(std::chrono::seconds(20))) << "the test book did not open";
    return app.bookState() == PictureBookApp::BookState::Open;
}

// --- Taps ---

// A click where the window shows the picture, as the window system reports it (SDL events on GL)
// or as the input layer receives it (the null backend has no window).
void Click(const std::string& backend, int x, int y, bool down) {
    if (backend == "null") {
        // Here the position goes in as it is, counted from the bottom; there is no window whose
        // rows would have to be turned round.
        engine::Input::InjectMouseButton(0, down, {static_cast<float>(x), static_cast<float>(y)});
        return;
    }
    // The braces zero the fields that are not set below. SDL_PushEvent copies the event into SDL's
    // queue, so this local may end with the call, and the click takes effect when a later Step
    // handles the queue. Row 77 from the bottom becomes window row 180 - 77 = 103.
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = kHeight - y;  // window rows grow downwards
    SDL_PushEvent(&e);
}

// Runs the same tap on both backends against one packed book. The picture's scale is followed
// frame by frame: it has to pass 1.2 times its start, then come back to it. Both halves matter, as
// a picture that stays enlarged would pass the first check alone.
TEST_F(AppTest, AClickOnABookPictureBouncesItThroughItsTapAction) {
    const std::string& book = Book();
    for (const std::string backend : {"null", "gl"}) {
        SCOPED_TRACE(backend);
        PictureBookApp app(Headless(backend, book));
        ASSERT_TRUE(Open(app));
        // These frames come between the opening of the book and the tap, so that the page's
        // autostarted tap action has time to begin listening.
        for (int i = 0; i < 3; ++i) app.Step();
        ViziVuzuza::Node* cutOut = app.player()->project->references.GetNode(kCutOutNode);
        ASSERT_NE(cutOut, nullptr);
        engine::Transform& transform = cutOut->entity()->transform();
        const float before = transform.localScale().x;

        // On the white block, which stands on the picture's lower half.
        const int x = PixelX(0), y = PixelY(-2);
        // Pixel (160, 77) lies in the white block, which reaches from 4 units below the centre to
        // 1 above. The button stays down for two frames before the release, so press and release
        // are seen in different frames as with a real finger.
        Click(backend, x, y, true);
        app.Step();
        app.Step();
        Click(backend, x, y, false);
        // Starts at the resting scale, so a picture that never grows leaves the ratio at 1 and
        // fails. The peak is collected over 20 frames because the test does not need to know in
        // which frame it falls; the action's 0.3 s is 18 frames at 60 a second.
        float largest = before;
        for (int i = 0; i < 20; ++i) {
            app.Step();
            largest = std::max(largest, transform.localScale().x);
        }
        EXPECT_GT(largest, before * 1.2f) << "the tapped picture did not bounce";
        for (int i = 0; i < 30; ++i) app.Step();
        EXPECT_FLOAT_EQ(transform.localScale().x, before) << "the bounce ends where it began";
    }
}

// --- What the page looks like ---

void ExpectNear(const Rgba8& p, const Rgba8& expected, int tolerance, const std::string& what) {
    // Compares each channel by itself and leaves alpha out.
    EXPECT_NEAR(p.r, expected.r, tolerance) << what;
    EXPECT_NEAR(p.g, expected.g, tolerance) << what;
    EXPECT_NEAR(p.b, expected.b, tolerance) << what;
}

TEST_F(AppTest, PicturesShowTheirOwnEdgesAndCutOutsHaveNoDarkRim) {
    PictureBookApp app(Headless("gl", Book()));
    ASSERT_TRUE(Open(app));
    for (int i = 0; i < 3; ++i) app.Step();
    // Reads the frame from the render system the running app draws with, so the app has to be
    // alive and must have stepped at least once. The two size checks come first because the
    // positions below are computed for exactly this size.
    const engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
    ASSERT_EQ(frame.width(), kWidth);
    ASSERT_EQ(frame.height(), kHeight);

    // The picture's top and bottom rows along the frame's top and bottom, not the other edge's.
    for (int x : {2, kWidth / 3, kWidth - 3})
        for (int row = 0; row < 3; ++row) {
            // Frame rows 0 to 2 and 177 to 179 fall in the outer half of the picture's edge row,
            // about 5.7 pixels deep, where linear filtering reaches past the edge. With a
            // repeating texture the outermost row would take nearly 40 percent of its colour from
            // the opposite edge, far beyond the tolerance of 3.
            ExpectNear(frame.GetPixel(x, kHeight - 1 - row), kTop, 3, "top row " + std::to_string(row) + " at x " + std::to_string(x));
            ExpectNear(frame.GetPixel(x, row), kBottom, 3, "bottom row " + std::to_string(row) + " at x " + std::to_string(x));
        }

    // The cut-out spans 8 units around the centre; its white block fills columns 4 to 11 of 16
    // and rows 0 to 9, so 2 units either side of the centre and from 4 below it to 1 above.
    // Around the block the white can only lighten the blue-grey behind: a darker pixel is the
    // clear pixels' black filtered in. Above it, up to the picture's top edge, the page shows
    // as it is (no line of the block's bottom row wrapped round to the top).
    auto expectNoDarker = [&](int x, int y, const std::string& what) {
        // One-sided on purpose, as lighter is allowed here. Adding 3 to the pixel gives the same
        // slack as the other colour checks, and the sum is an int, so a bright channel cannot wrap
        // round.
        const Rgba8 p = frame.GetPixel(x, y);
        EXPECT_GE(p.r + 3, kMiddle.r) << what << " at " << x << "," << y;
        EXPECT_GE(p.g + 3, kMiddle.g) << what << " at " << x << "," << y;
        EXPECT_GE(p.b + 3, kMiddle.b) << what << " at " << x << "," << y;
    };
    // The block's left edge at -2 units falls at column 147, and the loop covers columns 143 to
    // 151 around it. One cut-out pixel is half a unit, about 3 frame pixels, so the whole filtered
    // rim lies within the range.
    for (int x = PixelX(-2.6f); x <= PixelX(-1.4f); ++x) expectNoDarker(x, PixelY(-2), "left rim");
    for (int x = PixelX(1.4f); x <= PixelX(2.6f); ++x) expectNoDarker(x, PixelY(-2), "right rim");
    for (int y = PixelY(0.4f); y <= PixelY(1.6f); ++y) expectNoDarker(PixelX(0), y, "top rim");
    // Rows 102 to 113, from one unit above the block to just below the cut-out's upper edge at 4
    // units. The first row keeps two cut-out pixels away from the block, so none of its own soft
    // edge is counted. The upper rows are where a wrapped bottom row would appear.
    for (int y = PixelY(2); y < PixelY(4); ++y)
        ExpectNear(frame.GetPixel(PixelX(0), y), kMiddle, 3, "above the block at row " + std::to_string(y));
    // Guards the rim checks: without it a cut-out that was not drawn at all would pass them, as
    // the plain background is never darker than itself.
    ExpectNear(frame.GetPixel(PixelX(0), PixelY(-2)), {255, 255, 255, 255}, 3, "the block");
}

// --- Headless runs ---

TEST_F(AppTest, AHeadlessRunCountsItsFramesFromWhenTheBookOpened) {
    pbtest::TestServer& server = Serve();
    // The pictures come late: three frames on the stepped clock are over long before.
    server.SetDelay(std::chrono::milliseconds(400));
    // Only addresses with this part are held back, so the book itself opens quickly while its
    // background is still on the way. Three frames are 0.05 s on a 60 frame clock, against 0.4 s
    // for the picture. Counting from the start of the run would give a screenshot without the blue
    // edge.
    server.SetFault(pbtest::TestServer::Fault::Delay, "/background");
    AppOptions options = Headless("gl", server.Url());
    options.frames = 3;
    options.screenshot = temp / "shot.png";
    PictureBookApp app(options);
    // Run does the whole job: it starts the app, waits for the book, counts the frames, writes the
    // screenshot and returns the exit status. The app object is still there afterwards, so its
    // state can be checked.
    EXPECT_EQ(app.Run(), 0);
    EXPECT_EQ(app.bookState(), PictureBookApp::BookState::Open);
    const std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAll(temp / "shot.png");
    ASSERT_TRUE(bytes);
    const engine::ImageDecodeResult shot = engine::ImageCodec::Decode(*bytes);
    ASSERT_TRUE(shot.ok());
    ExpectNear(shot.image.GetPixel(kWidth / 2, kHeight - 1), kTop, 3, "the screenshot shows the page");
}

TEST_F(AppTest, AHeadlessRunWhoseBookNeverOpensSaysSoAndFails) {
    pbtest::TestServer& server = Serve();
    server.SetDelay(std::chrono::seconds(30));
    // Without a path the delay applies to whatever is requested, so the book cannot open before
    // the server's 30 s are over. The run has to give up by itself after 0.5 s.
    server.SetFault(pbtest::TestServer::Fault::Delay);
    AppOptions options = Headless("null", server.Url());
    options.openTimeoutSeconds = 0.5;
    options.screenshot = temp / "shot.png";
    // Capturing starts before the app exists and ends after the block has destroyed it, so
    // messages from its start and its shutdown are included. The time is taken before
    // server.Stop(), which keeps the server's own shutdown out of the measurement.
    testing::internal::CaptureStderr();
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    {
        PictureBookApp app(options);
        status = app.Run();
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const std::string said = testing::internal::GetCapturedStderr();
    server.Stop();
    EXPECT_EQ(status, 1);
    EXPECT_NE(said.find("picture-book: the book at " + server.Url() + " did not open within 0.5 s (--open-timeout)"),
              std::string::npos)
        << said;
    // Generous for a slow machine, yet far under the server's 30 s, so passing shows that the
    // timeout ended the run and not a late answer.
    EXPECT_LT(seconds, 10.0);
    EXPECT_FALSE(fs::exists(temp / "shot.png")) << "no screenshot of a book that is not there";
}

TEST_F(AppTest, HeadlessRunsKeepTheirSettingsOutOfTheUsersDataFolder) {
    const std::string userData = temp / "user-data/picture-book";
    std::string runFolder;
    {
        PictureBookApp app(Headless("null", Book()));
        ASSERT_TRUE(Open(app));
        // Kept as a string of its own, because the folder is looked for again after the app has
        // gone.
        runFolder = app.dataFolder();
        EXPECT_NE(runFolder.find("picture-book-data-"), std::string::npos) << runFolder;
        EXPECT_TRUE(fs::is_directory(runFolder));
        // Turning the page and stepping on gives the book occasion to write its settings; a run
        // that did nothing would prove little about where they go.
        app.player()->SwitchToPage(1);
        for (int i = 0; i < 10; ++i) app.Step();
    }
    EXPECT_FALSE(fs::exists(runFolder)) << "the run's own folder goes with it";
    // The order matters: is_empty throws for a path that does not exist, so existence is asked
    // first. A folder that was created but left empty is accepted.
    EXPECT_TRUE(!fs::exists(userData) || fs::is_empty(userData)) << "a headless run wrote into " << userData;

    // Named with --data, the folder is the user's to keep.
    AppOptions kept = Headless("null", Book());
    kept.dataDir = temp / "kept";
    {
        PictureBookApp app(kept);
        ASSERT_TRUE(Open(app));
        EXPECT_EQ(app.dataFolder(), kept.dataDir);
        for (int i = 0; i < 3; ++i) app.Step();
    }
    EXPECT_TRUE(fs::is_directory(kept.dataDir));
    EXPECT_FALSE(fs::is_empty(kept.dataDir)) << "the book's settings stay in the folder named";
}

// Calls the player's screenshot handler directly, so no rendered frame is needed and plain text
// can stand in for a picture. The source file is overwritten between the calls. The first photo
// can then only read "first" if its content was put away during the first call, under a number the
// second one does not reuse.
TEST_F(AppTest, APhotoTheBookTakesOfItsPageIsKeptInTheDataFolder) {
    AppOptions options = Headless("null", Book());
    options.dataDir = temp / "kept";
    PictureBookApp app(options);
    ASSERT_TRUE(Open(app));
    ASSERT_TRUE(app.player()->HasScreenshotHandler()) << "the app takes no photos: a book's photo action does nothing";
    temp.Write("taken.jpg", "first");
    app.player()->OnScreenshot(temp / "taken.jpg");
    temp.Write("taken.jpg", "second");
    app.player()->OnScreenshot(temp / "taken.jpg");
    // A missing photo reads as "none" and fails the comparison, where opening the empty optional
    // would end the test program.
    EXPECT_EQ(engine::Files::ReadText(temp / "kept/photos/photo-1.jpg").value_or("none"), "first");
    EXPECT_EQ(engine::Files::ReadText(temp / "kept/photos/photo-2.jpg").value_or("none"), "second") << "a second photo keeps the first";
}

// --- Options ---

TEST(AppOptionsTest, BadCommandLinesAreRefusedNamingTheOption) {
    // Each row is one command line and the complete message it must give; an empty message means
    // accepted. Rows sit at the limits: 0 frames is refused, seed -1 is refused. An option name is
    // not taken as another option's value, while -1 is, so it can be refused with a message that
    // quotes it. The first argument labels a failure, so a row needs at least one.
    const struct {
        std::vector<std::string> args;
        const char* error;  // empty: accepted
    } cases[] = {
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "--headless"}, "--frames needs a value"},
        {{"--frames", "0"}, "--frames takes a positive number, not 0"},
        {{"--screenshot", "x.jpg"}, ""},
        {{"--screenshot", "x.JPEG"}, ""},
        {{"--screenshot", "x.png"}, ""},
        {{"--screenshot", "x.bmp"}, "--screenshot writes .png or .jpg (.jpeg) files, not x.bmp"},
        {{"--screenshot", "shot"}, "--screenshot writes .png or .jpg (.jpeg) files, not shot"},
        {{"--open-timeout", "2.5"}, ""},
        {{"--open-timeout", "0"}, "--open-timeout takes a number of seconds above 0, not 0"},
        {{"--backend", "vulkan"}, "--backend is gl or null, not vulkan"},
        {{"--wait-open", "-1"}, "--wait-open takes a number of seconds above 0, not -1"},
        {{"--headless", "--script", "walk.script"}, ""},
        {{"--script", "walk.script"}, "--script, --shots-every, --page and --audio-out are for --headless runs"},
        {{"--headless", "--shots-every", "10"}, "--shots-every needs --screenshot PATH to name the series (PATH-0001.png ...)"},
        {{"--headless", "--shots-every", "0"}, "--shots-every takes a positive number of frames, not 0"},
        {{"--headless", "--audio-out", "run.mp3"}, "--audio-out writes a .wav file, not run.mp3"},
        {{"--locale", "pt-BR"}, ""},
        {{"--locale", "../x"}, "--locale takes a language code such as en or pt-BR, not ../x"},
        {{"--seed", "7"}, ""},
        {{"--seed", "-1"}, "--seed takes a number from 0 up, not -1"},
        {{"--seed", "dice"}, "--seed takes a number from 0 up, not dice"},
    };
    for (const auto& c : cases) {
        // Fresh for each row, so neither a value nor a message from the row before can carry over.
        AppOptions options;
        std::string error;
        const bool ok = AppOptions::Parse(c.args, options, error);
        EXPECT_EQ(ok, std::string(c.error).empty()) << c.args[0] << ": " << error;
        EXPECT_EQ(error, c.error) << c.args[0];
    }
    // The table shows only that 2.5 is accepted; this shows that the value arrives in the options
    // with its fraction.
    AppOptions timed;
    std::string error;
    ASSERT_TRUE(AppOptions::Parse({"--open-timeout", "2.5"}, timed, error));
    EXPECT_DOUBLE_EQ(timed.openTimeoutSeconds, 2.5);
}

TEST_F(AppTest, FoldersAndBackendsThatCannotWorkStopTheAppBeforeItDrawsAnything) {
    fs::create_directories(temp / "existing");
    temp.Write("a-file", "x");
    // Each row breaks or changes one thing in options that otherwise start, so an error can be
    // traced to that one thing. The messages are matched in part, because some contain the
    // temporary folder's path.
    const struct {
        const char* what;
        std::function<void(AppOptions&)> change;
        const char* environment;  // PB_RENDER_BACKEND, or null
        std::string error;        // a part of it; empty: starts
    } cases[] = {
        {"assets folder missing", [](AppOptions& o) { o.assetsDir = "/nonexistent"; }, nullptr,
         "--assets /nonexistent: no such folder"},
        {"screenshot under missing folders", [](AppOptions& o) { o.screenshot = "/no/such/dir/x.png"; }, nullptr,
         "--screenshot /no/such/dir/x.png: the folder /no/such does not exist"},
        {"screenshot under a file", [this](AppOptions& o) { o.screenshot = temp / "a-file/x.png"; }, nullptr,
         "a-file is not a folder"},
        {"screenshot in a new folder of an existing one",
         [this](AppOptions& o) { o.screenshot = temp / "existing/shots/x.png"; }, nullptr, ""},
        {"an unknown backend in the environment", [](AppOptions& o) { o.backend.clear(); }, "vulkan",
         "PB_RENDER_BACKEND is gl or null, not vulkan"},
        {"the environment's backend", [](AppOptions& o) { o.backend.clear(); }, "null", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Set before the app is built and removed after the block has destroyed it, so each row
        // begins without the variable. The rows that set it also clear the backend option, which
        // leaves the choice to the environment.
        if (c.environment) setenv("PB_RENDER_BACKEND", c.environment, 1);
        AppOptions options = Headless("null", Book());
        c.change(options);
        std::string error;
        {
            PictureBookApp app(options);
            EXPECT_EQ(app.Start(error), c.error.empty()) << error;
            if (c.error.empty()) {
                // Start writes the backend it settled on into the app's options. In the last row
                // the option was empty before, so "null" can only have come from the environment.
                EXPECT_EQ(app.options().backend, "null");
            }
        }
        unsetenv("PB_RENDER_BACKEND");
        if (!c.error.empty()) {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    // Start makes the last folder of the screenshot's path if its parent exists: existing/shots is
    // created. For /no/such/dir the parent /no/such is missing, so the row is refused and nothing
    // may be left on the disk.
    EXPECT_TRUE(fs::is_directory(temp / "existing/shots"));
    EXPECT_FALSE(fs::exists("/no/such"));
}

// Compares the type found in the file's bytes with the type its name promises, so a PNG written
// under a .jpg name fails. The .png round makes sure that the choice really follows the name.
TEST_F(AppTest, AScreenshotNamedJpgIsAJpeg) {
    for (const char* name : {"shot.jpg", "shot.png"}) {
        AppOptions options = Headless("gl", Book());
        options.frames = 2;
        options.screenshot = temp / name;
        {
            PictureBookApp app(options);
            ASSERT_EQ(app.Run(), 0) << name;
        }
        const std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAll(temp / name);
        ASSERT_TRUE(bytes) << name;
        EXPECT_EQ(engine::ImageCodec::Detect(*bytes), engine::ImageCodec::FileTypeOfName(name)) << name;
    }
}

}  // namespace

// --- Scripted runs ---

TEST(AppScriptTest, ABadLineIsRefusedNamingTheFileTheLineAndTheStep) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"wait 3\nwait 0.5s\n# a note\ntap 10 20\ntap 50% 50%\ndrag 0 0 10% 10%\ndrag 1 2 3 4 1s\nback\n"
         "page 2\npage The End\nscene Cover\nmenu\npopup Apples\nclose-popup\nscreenshot a.png\n"
         "expect scene Page 1\nexpect page 0\nexpect popup none\nmarker found Page-2\nmarker lost Page-2\n",
         ""},
        {"wait 3\nwait soon\n", "t.script:2: wait soon: wait takes a number of frames or seconds"},
        {"\n\ntap 5\n", "t.script:3: tap 5: tap takes X Y in pixels from the top left, or as X% Y%"},
        {"tap 50% 20", "t.script:1: tap 50% 20: tap takes both coordinates in pixels or both in %"},
        {"tap 150% 20%", "t.script:1: tap 150% 20%: tap takes X Y"},
        {"drag 1 2 3", "t.script:1: drag 1 2 3: drag takes X1 Y1 X2 Y2"},
        {"drag 1 2 3 4 0", "t.script:1: drag 1 2 3 4 0: drag's time is a number of frames or seconds above 0"},
        {"screenshot a.gif", "t.script:1: screenshot a.gif: screenshot writes .png or .jpg"},
        {"expect colour red", "t.script:1: expect colour red: expect takes"},
        {"expect page two", "t.script:1: expect page two: expect page takes a page number"},
        {"marker found Page-1 20 30", ""},
        {"marker seen Page-1", "t.script:1: marker seen Page-1: marker takes"},
        {"marker lost Page-1 20 30", "t.script:1: marker lost Page-1 20 30: marker takes"},
        {"jump 3", "t.script:1: jump 3: unknown step \"jump\""},
        {"back now", "t.script:1: back now: back takes nothing"},
        {"press SettingsButton\nanswer-gate\nexpect shell settings\nexpect shell none", ""},
        {"press", "t.script:1: press: press takes the name of a shell button"},
        {"answer-gate 123", "t.script:1: answer-gate 123: answer-gate takes nothing"},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::optional<app::AppScript> script = app::AppScript::Parse(c.text, "t.script", error);
        EXPECT_EQ(script.has_value(), std::string(c.error).empty()) << c.text << ": " << error;
        // rfind with position 0 matches only at the start of the message. An empty expectation
        // matches there whatever the message is, so for the accepted rows it is the check above
        // that decides.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "expected \"" << c.error << "\", got \"" << error << "\"";
    }
    std::string error;
    // A page name may hold spaces, as the whole rest of the line is taken. A name leaves index at
    // -1, which tells it from a page number, and 1.5 s become 90 frames at 60 a second.
    const std::optional<app::AppScript> named = app::AppScript::Parse("page The End\nwait 1.5s", "t", error);
    ASSERT_TRUE(named);
    EXPECT_EQ(named->steps()[0].name, "The End");
    EXPECT_EQ(named->steps()[0].index, -1);
    EXPECT_EQ(named->steps()[1].frames, 90);
}

TEST_F(AppTest, AScriptWalksTheBookTapsItsPicturesAndWritesScreenshots) {
    // Script taps count from the top left: 60% of 180 is row 108 from the top, 72 from the bottom,
    // about 2.9 units below the centre and so on the white block. The script names page 2 by its
    // title and page 0 by its number, which covers both ways of asking for a page.
    temp.Write("walk.script",
               "wait 3\n"
               "expect page 0\n"
               "tap 50% 60%          # on the cut-out: it bounces\n"
               "screenshot " + (temp / "page1.png") + "\n"
               "page Page 2\n"
               "expect scene Page 2\n"
               "expect page 1\n"
               "screenshot " + (temp / "page2.png") + "\n"
               "pages " + (temp / "tour") + "\n"
               "page 0\n"
               "expect popup none\n");
    AppOptions options = Headless("gl", Book());
    options.script = temp / "walk.script";
    options.screenshot = temp / "end.png";
    // The series takes its names from the screenshot option, end-0001.png and so on, next to the
    // final end.png.
    options.shotsEvery = 5;
    PictureBookApp app(options);
    EXPECT_EQ(app.Run(), 0);
    for (const char* shot : {"page1.png", "page2.png", "end.png", "end-0001.png", "tour/00.png", "tour/01.png"}) {
        const std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAll(temp / shot);
        ASSERT_TRUE(bytes) << shot;
        const engine::ImageDecodeResult image = engine::ImageCodec::Decode(*bytes);
        ASSERT_TRUE(image.ok()) << shot;
        EXPECT_EQ(image.image.width(), kWidth) << shot;
        // The two pages share their background, so one check of the blue top row serves every
        // file, whichever page it shows.
        ExpectNear(image.image.GetPixel(kWidth / 2, kHeight - 1), kTop, 3, shot);
    }
    // The page tour shows the book's pages in turn, so the script's later "page 0" is what makes
    // this 0.
    EXPECT_EQ(app.player()->GetCurrentPageIndex(), 0);
}

TEST_F(AppTest, AFailingScriptStepStopsTheRunNamingItsLine) {
    // These scripts all parse; what fails is a step against the running book. "Page 2" does exist
    // but is an ordinary scene, so asking for it as a popup is refused.
    const struct {
        const char* text;
        const char* said;
    } cases[] = {
        {"wait 2\npage 7\n", "walk.script:2: page 7: the book has pages 0 to 1"},
        {"expect scene Cover\n", "walk.script:1: expect scene Cover: the scene shown is \"Page 1\""},
        {"popup Page 2\n", "walk.script:1: popup Page 2: the book has no popup scene named \"Page 2\""},
        {"close-popup\n", "walk.script:1: close-popup: no popup is open"},
    };
    for (const auto& c : cases) {
        temp.Write("walk.script", c.text);
        AppOptions options = Headless("null", Book());
        options.script = temp / "walk.script";
        testing::internal::CaptureStderr();
        int status = 0;
        {
            PictureBookApp app(options);
            status = app.Run();
        }
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 1) << c.text;
        // A search within the text, as other messages may be printed around this one. The expected
        // part begins with file and line, which shows that the run stopped at the right step.
        EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
}

TEST_F(AppTest, AudioOutKeepsTheRunsSoundAsAWavFileSoundToolsRead) {
    AppOptions options = Headless("null", Book());
    options.frames = 60;
    options.page = "Page 2";
    options.audioOut = temp / "run.wav";
    {
        PictureBookApp app(options);
        ASSERT_EQ(app.Run(), 0);
        EXPECT_EQ(app.player()->GetCurrentPageIndex(), 1) << "--page goes to the page first";
    }
    // python3's wave module, not our own reader.
    const std::string command = "python3 -c \"import wave, sys; w = wave.open(sys.argv[1]); "
                                "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\" " +
                                (temp / "run.wav") + " > " + (temp / "wav.txt");
    // A status other than 0 means that python3 is missing or could not read the file, so the test
    // stops before it looks at numbers that were never written.
    ASSERT_EQ(std::system(command.c_str()), 0);
    int channels = 0, width = 0, rate = 0, frames = 0;
    // These frames are sound frames, one sample for each channel, and not the app's drawn ones: 60
    // drawn frames are 1 s, or 48000 sound frames. The sample width is in bytes, so 2 means 16
    // bits.
    std::istringstream(*engine::Files::ReadText(temp / "wav.txt")) >> channels >> width >> rate >> frames;
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(width, 2);
    EXPECT_EQ(rate, 48000);
    // The 60 counted frames at least, and before them the shell's start (0.3 s, the loading
    // screen's 0.3 s fade in, the catalogue read on the loader's one-second tick, 0.5 s, the 0.8 s
    // fade out) and the first page's and the asked page's transitions (each under 1.5 s).
    EXPECT_GE(frames, 48000);
    // The times named above come to at most 2.9 s for the shell and 3 s for the two transitions;
    // with the counted second that makes 6.9 s, which leaves about a second to spare below 8.
    EXPECT_LT(frames, 48000 * 8);
}

// --- The developer host ---

TEST(PlayerTestHost, TypedBookIdsStayOneSegmentBelowTheServersBuildsFolder) {
    // The rows cover a server with and without a final slash, the low resolution suffix, and ids
    // that would change the path if copied as typed. A slash, question mark or hash in the id is
    // percent-encoded, and so are the dots of "..", which would otherwise climb out of the folder.
    // The accented id shows that the encoding goes byte by byte, two bytes for each letter in
    // UTF-8.
    const struct {
        const char* server;
        const char* id;
        bool low;
        const char* address;
    } cases[] = {
        {"https://dev.example:8443", "forest-7", false, "https://dev.example:8443/builds/out/forest-7"},
        {"https://dev.example:8443/", "forest-7", true, "https://dev.example:8443/builds/out/forest-7-lowres"},
        {"http://127.0.0.1:9", "a b/c?d#e", false, "http://127.0.0.1:9/builds/out/a%20b%2Fc%3Fd%23e"},
        {"http://127.0.0.1:9", "..", false, "http://127.0.0.1:9/builds/out/%2E%2E"},
        {"http://127.0.0.1:9", "\xc3\xa9t\xc3\xa9", false, "http://127.0.0.1:9/builds/out/%C3%A9t%C3%A9"},
    };
    for (const auto& c : cases) EXPECT_EQ(app::PlayerTest::ServerBookAddress(c.server, c.id, c.low), c.address) << c.id;
}

TEST(PlayerTestHost, TheBuildTimeReadsAsStrftimeWritesItInTheCLocale) {
    // strftime takes the month's name from the LC_TIME locale of the whole process, so it is fixed
    // here for the comparison.
    std::setlocale(LC_TIME, "C");
    for (const int64_t t : {int64_t{0}, int64_t{1073001600}, int64_t{1767225599}, int64_t{951782400}}) {
        const std::time_t tt = static_cast<std::time_t>(t);
        std::tm parts{};
        // Broken down in UTC, so the expected text does not depend on the time zone of the
        // machine.
        gmtime_r(&tt, &parts);
        char expected[64];
        std::strftime(expected, sizeof expected, "%b %d %H:%M:%S %Y", &parts);
        EXPECT_EQ(app::PlayerTest::FormatBuildTime(t), expected);
    }
}

TEST_F(AppTest, TheDeveloperHostOpensListsJumpsAndClosesBooks) {
    AppOptions options = Headless("null", Book());
    options.dev = true;
    PictureBookApp app(options);
    std::string error;
    ASSERT_TRUE(app.Start(error)) << error;
    // Belongs to the app, which has to outlive its use here. The pointer is checked because
    // everything below goes through it.
    app::PlayerTest* host = app.developerHost();
    ASSERT_NE(host, nullptr);
    auto steps = [&](int n) {
        for (int i = 0; i < n; ++i) app.Step();
    };
    steps(2);
    EXPECT_TRUE(host->uiGo->activeSelf());
    EXPECT_FALSE(host->uiBook->activeSelf());

    // An empty id field opens the shipped book.
    host->LoadBook();
    // Loading goes on while the app steps, so the test steps until it is done, for at most 600
    // frames or 10 s of app time. First the book has to be there, then the page's own loading has
    // to end; the panels are looked at only after both.
    for (int i = 0; i < 600 && !app.player()->Loaded(); ++i) app.Step();
    ASSERT_TRUE(app.player()->Loaded());
    for (int i = 0; i < 600 && app.player()->loading; ++i) app.Step();
    steps(40);  // the half-second fade
    EXPECT_TRUE(host->uiBook->activeSelf());
    EXPECT_FALSE(host->uiGo->activeSelf());
    EXPECT_EQ(app.player()->state->Get("id")->AsString(), "out");
    EXPECT_TRUE(app.player()->developerMode);

    // One entry per scene; the current scene's cannot be clicked.
    host->ShowContents();
    // The wrapper also holds the button that opens the contents, so that one is left out. What
    // remains must match the scenes in number and order: entry 0 is named 10, the id of the book's
    // first scene.
    std::vector<engine::Entity*> entries;
    for (int i = 0; i < host->contentsWrapper->childCount(); ++i)
        if (host->contentsWrapper->GetChild(i) != host->contentsButton) entries.push_back(host->contentsWrapper->GetChild(i));
    ASSERT_EQ(entries.size(), app.player()->project->scenes.size());
    EXPECT_EQ(entries[0]->name, "10");
    EXPECT_FALSE(entries[0]->GetBehaviour<engine::Button>()->interactable());
    EXPECT_TRUE(entries[1]->GetBehaviour<engine::Button>()->interactable());
    // Calls the click handler itself, without a simulated tap. The two steps after it let the page
    // change begin; otherwise the loop could find loading still false and stop at once.
    entries[1]->GetBehaviour<engine::Button>()->onClick();
    steps(2);
    for (int i = 0; i < 600 && app.player()->loading; ++i) app.Step();
    EXPECT_EQ(app.player()->GetCurrentPageIndex(), 1);
    EXPECT_FALSE(host->contents->activeSelf());

    // The host's hooks answer the book while it is open, and only then.
    bool done = false;
    // No frame is stepped before the check, so the answer has to come during the call itself.
    app.player()->Rate([&done] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_TRUE(app.player()->IsRated());

    host->UnloadBook();
    steps(60);
    EXPECT_FALSE(app.player()->Loaded());
    EXPECT_TRUE(host->uiGo->activeSelf());
    EXPECT_FALSE(app.player()->IsRated()) << "the hooks go with the book";

    // A folder that holds no book brings the start panel back.
    host->inputField->SetText((temp / "no-book-here/").c_str());
    // The folder exists but is empty, so what fails is the search for a book in it. LoadBook reads
    // the field when it is called, so the text has to be set first.
    fs::create_directories(temp / "no-book-here");
    host->LoadBook();
    steps(60);
    EXPECT_FALSE(app.player()->Loaded());
    EXPECT_TRUE(host->uiGo->activeSelf());
}
