// The single-book app as a family runs it: the book opens inside the shell behind its loading
// screen, the back key walks the shell's chain, the grown-ups' popups fade and slide in behind the
// parents' gate with the input off while they move, a language chosen in the parents section
// reopens the book in it, and every screen is drawn for 16:9 and 4:3 alike.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "apps/picture-book/AppOptions.h"
#include "apps/picture-book/AppScript.h"
#include "apps/picture-book/PictureBookApp.h"
#include "apps/picture-book/SingleBookShell.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/MessageReceiver.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/net/Reachability.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/Project.h"
#include "player/actions/ChangeLocaleAction.h"
#include "store/Preferences.h"
#include "store/UserPreferences.h"
#include "store/shell/AlertPopup.h"
#include "store/shell/ConnectionErrorPopup.h"
#include "store/shell/ExitPopup.h"
#include "store/shell/ForParentsPopup.h"
#include "store/shell/LoadingScreen.h"
#include "store/shell/ParentsGatePopup.h"
#include "store/shell/SceneController.h"
#include "store/shell/SettingsPopup.h"
#include "store/shell/SingleStore.h"
#include "testing/servers/TempFolder.h"
#include "tests/apps/picture-book/UserFolders.h"
#include "tools/bookpack/BookPack.h"

namespace {

namespace fs = std::filesystem;
using app::AppOptions;
using app::PictureBookApp;
using app::SingleBookShell;
using engine::Rgba8;

// Far apart in both red and green, 230 against 40 and 40 against 200, so a single channel is
// enough to tell which language's picture is shown.
const Rgba8 kRed{230, 40, 40, 255}, kGreen{40, 200, 60, 255};

std::string Png(Rgba8 colour) {
    engine::Image image(8, 8, engine::TextureFormat::RGBA32);
    image.Fill(colour);
    const std::vector<uint8_t> bytes = engine::ImageCodec::EncodePng(image);
    return std::string(bytes.begin(), bytes.end());
}

// The inside of a mesh object for one full-screen picture, 52 by 29.25 units, a little more than
// the camera shows. The material key is the picture's file name without its ending, so "red"
// stands for red.png.
std::string Quad(const std::string& material) {
    return R"("vertices": [{"$v3": [-26, -14.625, 0]}, {"$v3": [26, -14.625, 0]}, {"$v3": [26, 14.625, 0]}, )"
           R"({"$v3": [-26, 14.625, 0]}], "uv0": [{"$v2": [0, 0]}, {"$v2": [1, 0]}, {"$v2": [1, 1]}, {"$v2": [0, 1]}], )"
           R"("indices": [[0, 1, 2, 0, 2, 3]], "materials": [{"key": ")" + material + R"("}])";
}

// A receiver of the book's named method that tells the app it heard it ("Heard", with the name).
std::string Echo(int id, const std::string& method) {
    // Makes two linked actions: the receiver under id, and under id + 1 the message that its
    // completion starts. Calls therefore need ids at least two apart, as with 100 and 102 below.
    return R"({"type": "ReceiverMessage", "id": )" + std::to_string(id) + R"(, "autostart": true, "method": ")" + method +
           R"(", "relations": [{"out": "Complete", "action": )" + std::to_string(id + 1) + R"(, "in": "Start"}]}, )"
           R"({"type": "SendMessage", "id": )" + std::to_string(id + 1) + R"(, "method": "Heard", "argument": ")" + method + R"("})";
}

// Two pages whose picture is red in English and green in German (the first page answers the
// shell's back-key methods), and a popup scene.
class ShellBook {
public:
    // Writes the sources and packs them in one go. The result is left in status and message for
    // the fixture to check, as a constructor cannot use ASSERT.
    explicit ShellBook(const pbtest::TempFolder& temp) : package(temp / "shell-book") {
        temp.Write("shell-source/red.png", Png(kRed));
        temp.Write("shell-source/green.png", Png(kGreen));
        const std::string camera = R"({"id": 9, "name": "Camera", "position": {"$v3": [0, 0, -10]}, "components": {"camera": {}}})";
        // The mesh is keyed by language, so the same node shows the red picture in "en" and the
        // green one in "de". Reopening the book in the other language is therefore visible in a
        // single pixel.
        const std::string picture = R"("components": {"mesh": {"en": {)" + Quad("red") + R"(}, "de": {)" + Quad("green") + "}}}";
        // The two method names have to be spelled exactly as the shell sends them, since the
        // receivers match on the text. "Peek" is a popup that does not fill the screen and holds
        // nothing but a camera.
        temp.Write("shell-source/book.json",
                   R"({"uuid": "shell-test-book", "name": "Shell test", "locale": "en", "scenes": [)"
                   R"({"id": 10, "name": "Page 1", "type": "scene2d", "nodes": [)" + camera +
                   R"(, {"id": 11, "name": "Picture", )" + picture + R"(}], "actions": [)" + Echo(100, "BackButtonAction") + ", " +
                   Echo(102, "MenuBackButtonActiAction") + R"(]}, )"
                   R"({"id": 20, "name": "Page 2", "type": "scene2d", "nodes": [)" + camera +
                   R"(, {"id": 21, "name": "Picture", )" + picture + R"(}]}, )"
                   R"({"id": 30, "name": "Peek", "type": "popup", "popup": "custom", "fullscreen": false, "nodes": [)" + camera +
                   "]}]}");
        std::ostringstream out, err;
        status = BookPack::Run({"build", temp / "shell-source", package, "--lzf"}, out, err);
        message = err.str();
    }
    std::string package;
    int status = -1;
    std::string message;
};

// Packs a fresh book for each test and gives the helpers that drive the app: Open starts it, Play
// runs script lines on it and Frames lets time pass. An ASSERT that fails in SetUp keeps the test
// body from running, so tests may take the book for granted.
class ShellApp : public testing::Test {
protected:
    void SetUp() override {
        pbtest::UseUserFoldersIn(temp);
        book.emplace(temp);
        ASSERT_EQ(book->status, 0) << book->message;
    }
    void TearDown() override {
        // The override is shared by the whole process, so it is taken back even after a test that
        // failed halfway.
        engine::Reachability::SetOverride(std::nullopt);
        pbtest::ForgetUserFolders();
    }
    AppOptions Headless(const std::string& backend, int width = 320, int height = 180) const {
        AppOptions options;
        options.headless = true;
        options.backend = backend;
        options.book = book->package;
        options.width = width;
        options.height = height;
        options.assetsDir = std::string(PB_SOURCE_DIR) + "/assets";
        return options;
    }
    static bool Open(PictureBookApp& app) {
        std::string error;
        EXPECT_TRUE(app.Start(error)) << error;
        EXPECT_TRUE(app.WaitForBook(std::chrono::seconds(20))) << "the book did not open";
        return app.bookState() == PictureBookApp::BookState::Open;
    }
    // Plays script lines on the app; a test failure names the failing line.
    static void Play(PictureBookApp& app, const std::string& lines) {
        std::string error;
        const std::optional<app::AppScript> script = app::AppScript::Parse(lines, "test", error);
        // ASSERT leaves only this helper, not the test that called it. After a bad line the test
        // goes on, so its later checks may fail as well; the first failure is the one to read.
        ASSERT_TRUE(script) << error;
        EXPECT_TRUE(script->Run(app, error)) << error;
    }
    static void Frames(PictureBookApp& app, float seconds) {
        // Steps in sixtieths of a second until the time is used up, so 0.5 s is about 30 frames.
        // Rounding in the sum can add one frame, and for that reason the tests look well before or
        // well after a movement's end.
        for (float t = 0; t < seconds; t += 1.0f / 60) app.Step();
    }

    pbtest::TempFolder temp{"pb-shell"};
    std::optional<ShellBook> book;
};

// ---- start-up ----

TEST_F(ShellApp, TheBookOpensBehindTheLoadingScreenOnlineOfflineAndWithALocalCatalogue) {
    struct Case {
        const char* name;
        bool online;
        bool localCatalogue;
        std::vector<std::string> first;  // the trace up to the catalogue's answer
    };
    const std::vector<std::string> common = {"locale en", "Assign book data", "Start Loading data", "loading screen up"};
    // Puts a whole expected trace together: the given beginning, the common lines, then the
    // catalogue's answer. The beginning is passed by value, so adding to it changes only this
    // copy.
    auto with = [&](std::vector<std::string> head, const char* catalogue) {
        head.insert(head.end(), common.begin(), common.end());
        head.push_back(catalogue);
        return head;
    };
    const Case cases[] = {
        {"online, no book server set", true, false, with({"start", "online"}, "no catalogue")},
        {"offline first run", false, false, with({"start"}, "no catalogue")},
        {"offline with a local catalogue", false, true, with({"start"}, "catalogue loaded")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the app is built, because whether there is a network already decides the
        // first lines of the trace.
        engine::Reachability::SetOverride(c.online ? engine::NetworkReachability::ReachableViaLocalAreaNetwork
                                                   : engine::NetworkReachability::NotReachable);
        AppOptions options = Headless("null");
        // Every case has a data folder of its own. With a shared one, files kept by an earlier
        // case could turn a first run into a later one.
        options.dataDir = temp / (std::string("data-") + (c.localCatalogue ? "catalogue" : "none") + (c.online ? "-on" : "-off"));
        if (c.localCatalogue) {
            // The catalogue is written as JSON and encoded to data.bor in the data folder, which
            // has to exist before the encoder writes there. Its one book has the key "single", the
            // id the player is expected to report below.
            temp.Write("catalogue.json", R"({"locales": {"en": {"books": [{"key": "single", "version": 1}]}}})");
            fs::create_directories(options.dataDir);
            std::ostringstream err;
            ASSERT_EQ(BookPack::Encode(temp / "catalogue.json", options.dataDir + "/data.bor", false, err), 0) << err.str();
        }
        PictureBookApp app(options);
        ASSERT_TRUE(Open(app));
        SingleBookShell* shell = app.shell();
        ASSERT_TRUE(shell);
        EXPECT_TRUE(shell->Up()) << "counted frames start once the loading screen has gone";
        std::vector<std::string> expected = c.first;
        for (const char* line : {"open book", "open PATH", "book open", "loading screen gone"}) expected.push_back(line);
        // Four lines have just been added, so the third from the end is the "open PATH"
        // placeholder. It gets the real path, which differs from test to test.
        expected[expected.size() - 3] = "open " + book->package;
        // Compares the whole list, so a step that is missing, repeated or out of order fails as
        // well as a wrong one.
        EXPECT_EQ(shell->trace(), expected);
        EXPECT_EQ(app.player()->projectId, "single");
        EXPECT_EQ(shell->store().data() != nullptr, c.localCatalogue);
        EXPECT_TRUE(shell->FindButton("ForParentsButton")) << "the grown-ups' buttons fade in with the book";
    }
}

// ---- the back key ----

TEST_F(ShellApp, EscapeStepsBackThroughPopupsAreasAndFinallyAsksAGrownUpAboutLeaving) {
    PictureBookApp app(Headless("null"));
    ASSERT_TRUE(Open(app));
    SingleBookShell& shell = *app.shell();
    // A shell popup closes first.
    shell.connectionError().Show();
    // The half seconds give the popup time to arrive and to leave, since it moves with the input
    // off.
    Play(app, "wait 0.5s\nexpect shell connection-error\nback\nwait 0.5s\nexpect shell none");
    // Then the book's popup; the page underneath stays.
    Play(app, "popup Peek\nexpect popup Peek\nback\nwait 1s\nexpect popup none\nexpect page 0");
    // In a game area the key goes back to the menu, then to the main scene, each at most once
    // in 2 s; in the main scene it asks about leaving, behind the gate.
    std::vector<std::string> bookCalls;
    engine::MessageReceiver& receiver = engine::MessageReceiver::On(*app.player()->entity());
    // Collects what the book itself heard. The shell calls a method on the book, the first page's
    // receiver for it completes, and the linked action sends "Heard" back with the method's name.
    receiver.Register("Heard", [&](const std::string& method) { bookCalls.push_back(method); });
    // The game area is entered by a message such as a book would send. The scene changes within
    // the call, so it can be checked before the next frame. The message name has to stay spelled
    // as it is here.
    engine::MessageReceiver::Send(*app.player()->entity(), "RecieveMessage", "method=gotoscene event=barn");
    using Scenes = SceneController::Scenes;
    EXPECT_EQ(shell.sceneController().GetCurrentScene(), Scenes::Barn);
    Play(app, "back\nwait 0.1s");
    EXPECT_EQ(shell.sceneController().GetCurrentScene(), Scenes::Barn) << "within 2 s of the change: swallowed";
    Play(app, "wait 2s\nback");
    EXPECT_EQ(shell.sceneController().GetCurrentScene(), Scenes::MainMenu);
    // The first of these presses comes right after the change to the menu, inside the 2 s, and is
    // swallowed; the second one, 2.1 s later, leads to the main scene. If both had counted, the
    // second would already have asked about leaving, and the next line's "expect shell none" would
    // fail.
    Play(app, "back\nwait 2.1s\nback\nwait 2.1s");
    EXPECT_EQ(shell.sceneController().GetCurrentScene(), Scenes::MainScene);
    EXPECT_EQ(bookCalls, (std::vector<std::string>{"BackButtonAction", "MenuBackButtonActiAction"}));
    // Passing the gate only brings up the question about leaving. The app is not asked to quit by
    // that, nor by the choice to stay.
    Play(app, "expect shell none\nback\nwait 0.5s\nexpect shell gate\nanswer-gate\nexpect shell exit");
    EXPECT_FALSE(engine::Engine::Instance().quitRequested());
    Play(app, "press StayButton\nexpect shell none");
    EXPECT_FALSE(engine::Engine::Instance().quitRequested());
}

// ---- popups ----

TEST_F(ShellApp, EachGrownUpsPopupFadesAndSlidesInBehindTheGateWithTheInputOffWhileItMoves) {
    PictureBookApp app(Headless("null"));
    ASSERT_TRUE(Open(app));
    SingleBookShell& shell = *app.shell();
    // Ties the button that opens a popup to the name scripts know it by and to the object behind
    // it. The pointers lead into the shell, so they hold as long as the app does.
    struct Case {
        const char* button;
        const char* popup;
        BookStore::BasePopup* model;
    };
    const Case cases[] = {{"SettingsButton", "settings", &shell.settings()},
                          {"ExitButton", "exit", &shell.exitPopup()},
                          {"ForParentsButton", "for-parents", &shell.forParents()}};
    engine::EventSystem* events = engine::EventSystem::current();
    ASSERT_TRUE(events);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        Play(app, std::string("press ") + c.button + "\nexpect shell gate");
        EXPECT_FALSE(c.model->active()) << "not before the gate is passed";
        // A wrong answer asks again and keeps the gate up.
        const int wrong = (shell.gate().questionDigits[0] + 1) % 10;
        // The digit is the first right one plus 1, with 9 going round to 0, so it is wrong in the
        // first place whatever the gate asks. Three presses fill in a complete answer.
        Play(app, "press Key" + std::to_string(wrong) + "\npress Key" + std::to_string(wrong) + "\npress Key" +
                      std::to_string(wrong) + "\nexpect shell gate");
        Play(app, "answer-gate");
        // The popup's drawn panel is where the popup says, and taps are off until it has arrived.
        engine::Button* close = shell.FindButton(std::string(c.popup) + "Close");
        ASSERT_TRUE(close);
        // The close button sits directly on the panel that moves, so its parent is the rectangle
        // whose position is followed.
        auto* panel = close->entity()->transform().parent()->entity()->transformAs<engine::RectTransform>();
        // Showing the popup from here starts the movement at a known frame, so that the times
        // below can be counted from it.
        c.model->Show(std::function<void()>());
        // A tenth of a second is in the middle of the movement; with the half second that follows
        // it is over. The lock and the event system are checked both times, because the input has
        // to come back as well as go off.
        Frames(app, 0.1f);
        EXPECT_TRUE(BookStore::BasePopup::InputLocked());
        EXPECT_FALSE(events->enabled()) << "the input is off while the popup moves";
        Frames(app, 0.5f);
        EXPECT_FALSE(BookStore::BasePopup::InputLocked());
        EXPECT_TRUE(events->enabled());
        EXPECT_NEAR(c.model->backdrop(), 1, 1e-3f);
        EXPECT_NEAR(panel->anchoredPosition().y, 0, 0.5f);
        c.model->Hide();
        // Of these 0.2 s the backdrop waits for the first 0.1 s, so it is still partly there while
        // the panel has already moved more than 100 units up. After 0.4 s more the popup has to be
        // inactive and the input on again.
        Frames(app, 0.2f);
        EXPECT_FALSE(events->enabled());
        EXPECT_GT(panel->anchoredPosition().y, 100) << "sliding up and out";
        EXPECT_GT(c.model->backdrop(), 0.2f) << "the backdrop fades after a 0.1 s wait";
        Frames(app, 0.4f);
        EXPECT_FALSE(c.model->active());
        EXPECT_TRUE(events->enabled());
        Play(app, "expect shell none");
    }
}

TEST_F(ShellApp, TheSettingsSlidersSetTheVolumesOfTheBookAndOfTheShellsOwnSounds) {
    PictureBookApp app(Headless("null"));
    ASSERT_TRUE(Open(app));
    SingleBookShell& shell = *app.shell();
    // The two volumes differ on purpose: a sound that followed the music slider would show 0.2
    // where 0.6 is expected.
    shell.settings().MusicVolumeChange(0.2f);
    shell.settings().SoundFXVolumeChange(0.6f);
    EXPECT_FLOAT_EQ(app.player()->playerStoreBinding->MusicVolume(), 0.2f);
    EXPECT_FLOAT_EQ(app.player()->playerStoreBinding->SoundFXVolume(), 0.6f);
    // A button's click and a popup's pop play at the sound-effect volume too.
    engine::Button* button = shell.FindButton("SettingsButton");
    ASSERT_TRUE(button);
    Play(app, "press SettingsButton\nexpect shell gate");
    // The click is played by a source on the button's own entity, while the popup's pop uses one
    // on the preferences' entity. Each is looked up after the press and checked for null before
    // its volume is read.
    engine::AudioSource* click = button->entity()->GetBehaviour<engine::AudioSource>();
    ASSERT_TRUE(click) << "the button clicked";
    EXPECT_FLOAT_EQ(click->volume(), 0.6f);
    engine::AudioSource* pop = shell.preferences().entity()->GetBehaviour<engine::AudioSource>();
    ASSERT_TRUE(pop) << "the gate popped up";
    EXPECT_FLOAT_EQ(pop->volume(), 0.6f);
}

// ---- links ----

TEST_F(ShellApp, ABookLinkOpensOnlyAfterTheGateAndOnlyForTheWebAndMail) {
    PictureBookApp app(Headless("null"));
    ASSERT_TRUE(Open(app));
    std::vector<std::string> opened;
    // Takes the place of whatever would open a browser and notes the last argument, the address,
    // so nothing is really launched. It refers to the local list and is shared by the whole
    // process, so it is taken out again at the end of the test.
    engine::UrlOpener::SetLauncher([&](const std::vector<std::string>& argv) {
        opened.push_back(argv.back());
        return true;
    });
    // An address of this kind still brings up the gate, but nothing may be opened even when the
    // gate is answered rightly.
    app.player()->OpenURL("javascript:alert(1)");
    Play(app, "wait 0.5s\nexpect shell gate\nanswer-gate");
    app.player()->OpenURL(" https://example.org/garden ");
    Play(app, "wait 0.5s\nexpect shell gate");
    EXPECT_TRUE(opened.empty()) << "nothing leaves before a grown-up answers";
    Play(app, "press gateClose\nwait 0.5s\nexpect shell none");
    EXPECT_TRUE(opened.empty()) << "a closed gate opens nothing";
    app.player()->OpenURL(" https://example.org/garden ");
    Play(app, "wait 0.5s\nanswer-gate");
    // Exactly one address, without the spaces around it. The list would be longer if the script
    // address or the link whose gate was closed had been kept and opened later.
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/garden"}));
    engine::UrlOpener::SetLauncher(nullptr);
}

// ---- language ----

TEST_F(ShellApp, ALanguageChosenInTheParentsSectionReopensTheBookInItBehindTheLoadingScreen) {
    PictureBookApp app(Headless("gl"));
    ASSERT_TRUE(Open(app));
    SingleBookShell& shell = *app.shell();
    // Reads the middle of the frame as it is at each call. The picture fills the page, so this one
    // pixel shows the language.
    auto centre = [] {
        const engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
        return frame.GetPixel(frame.width() / 2, frame.height() / 2);
    };
    // Leaves the first page so that the later "expect page 1" means something: the reopened book
    // has to return to the page the reader was on.
    Play(app, "page 1\nwait 0.5s");
    EXPECT_NEAR(centre().r, kRed.r, 4) << "English: red";
    Play(app, "press ForParentsButton\nanswer-gate\npress LanguageButton\npress Lang_de\nexpect shell for-parents");
    EXPECT_EQ(app.player()->locale, "en") << "nothing changes before the section closes";
    // Closing the section is what applies the choice. Until then the player keeps its language, so
    // a family can look through the list without a reload.
    Play(app, "press for-parentsClose");
    EXPECT_TRUE(shell.loadingScreen().active()) << "the loading screen covers the reload";
    Play(app, "wait 3s\nexpect shell none\nexpect page 1");
    EXPECT_FALSE(shell.loadingScreen().active()) << "the reload's scene change takes the screen down";
    EXPECT_EQ(app.player()->locale, "de");
    EXPECT_EQ(shell.user().Language(), "German");
    EXPECT_NEAR(centre().g, kGreen.g, 4) << "German: green";

    // A book message naming no UI language leaves the loading screen up no longer than its fade.
    engine::MessageReceiver::Send(*app.player()->entity(), "RecieveMessage", "method=changeLocale locale=Klingon");
    // Longer than the loading screen's fade. An unknown language must not leave the screen
    // standing over the book, and the German chosen before stays.
    Play(app, "wait 1.5s");
    EXPECT_FALSE(shell.loadingScreen().active());
    EXPECT_EQ(app.player()->locale, "de");
    // The chosen language is held in a static, which would outlast this app and reach the next
    // test in the same process.
    ViziVuzuza::Actions::ChangeLocaleAction::Locale.reset();
}

// ---- the screens as drawn ----

TEST_F(ShellApp, TheGrownUpsButtonsMakeWayWhileABookPopupIsUpAndComeBackWhenItCloses) {
    PictureBookApp app(Headless("null"));
    ASSERT_TRUE(Open(app));
    SingleBookShell& shell = *app.shell();
    Frames(app, 0.5f);
    // FindButton gives null for a button that is not shown, so the lookup serves as the check of
    // visibility here and below.
    EXPECT_NE(shell.FindButton("ForParentsButton"), nullptr) << "shown once the book is up";
    Play(app, "popup Peek\nwait 0.5s");
    EXPECT_EQ(shell.FindButton("ForParentsButton"), nullptr) << "gone while the popup's close button shares the corner";
    Play(app, "close-popup\nwait 0.5s");
    EXPECT_NE(shell.FindButton("ForParentsButton"), nullptr) << "back once the popup closed";
}

TEST_F(ShellApp, EveryScreenIsDrawnInsideTheFrameAt16By9And4By3) {
    struct Size {
        int width, height;
    };
    for (const Size size : {Size{640, 360}, Size{640, 480}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        AppOptions options = Headless("gl", size.width, size.height);
        PictureBookApp app(options);
        std::string error;
        // Started without waiting for the book, unlike in the other tests, since the loading
        // screen has to be caught while it is up.
        ASSERT_TRUE(app.Start(error)) << error;
        // The loading screen: sky over the whole frame while the book opens.
        for (int i = 0; i < 60 && !app.shell()->loadingScreen().active(); ++i) app.Step();
        // Gives the loading screen time to fade in completely; a pixel taken during the fade would
        // mix the sky with what lies behind it.
        Frames(app, 0.5f);
        const engine::Image loading = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGBA32);
        // Rows count from the bottom, so this is 8 pixels in from the left and from the top. At
        // 4:3 the corner is where a picture fitted only for 16:9 would leave a gap.
        const Rgba8 sky = loading.GetPixel(8, size.height - 8);
        EXPECT_GT(sky.b, 200) << "the loading screen's sky in the top corner";
        ASSERT_TRUE(app.WaitForBook(std::chrono::seconds(20)));
        // PB_SHELL_SHOTS=DIR keeps the pictures there, to look at.
        const char* keep = std::getenv("PB_SHELL_SHOTS");
        // The beginning of a file name and not a folder: "-loading.png" and the other endings are
        // added to it. The size is part of it, so the second round does not overwrite the first.
        // An empty variable counts as not set.
        const std::string shots = (keep && *keep ? fs::path(keep) : fs::path(temp.path())) / ("shell-" + std::to_string(size.width) + "x" +
                                                                                              std::to_string(size.height));
        engine::ImageCodec::WritePng(loading, shots + "-loading.png");
        for (const char* popup : {"settings", "exit", "for-parents", "gate"}) {
            SCOPED_TRACE(popup);
            // The gate has no button of its own. It is reached through the parents' button and,
            // for that round, left unanswered, so that the gate itself stays on the screen for the
            // picture.
            const std::string button = std::string(popup) == "settings"  ? "SettingsButton"
                                       : std::string(popup) == "exit"    ? "ExitButton"
                                                                         : "ForParentsButton";
            Play(app, "press " + button + (std::string(popup) == "gate" ? "" : "\nanswer-gate") + "\nwait 0.5s\nexpect shell " +
                          popup + "\nscreenshot " + shots + "-" + popup + ".png");
            // The panel lies inside the frame: its corners in screen pixels.
            engine::Button* close = app.shell()->FindButton(std::string(popup) + "Close");
            ASSERT_TRUE(close);
            engine::Vector3 corners[4];
            // Corner 0 is the bottom left and corner 2 the top right, so these two are enough to
            // place the whole panel inside the frame.
            close->entity()->transform().parent()->entity()->transformAs<engine::RectTransform>()->GetWorldCorners(corners);
            EXPECT_GE(corners[0].x, 0);
            EXPECT_GE(corners[0].y, 0);
            EXPECT_LE(corners[2].x, size.width);
            EXPECT_LE(corners[2].y, size.height);
            // Each round has to end with no popup up, or the next button press would meet the one
            // before. The wait covers the slide out, during which the input is off.
            Play(app, "back\nwait 0.6s\nexpect shell none");
        }
        // The two popups the shell shows by itself.
        app.shell()->alert().Show("Oh dear", "This page is still being painted.", "OK", nullptr);
        // These popups come without a gate and are closed by their own buttons, so the script
        // presses those and then waits until each has gone.
        Play(app, "wait 0.6s\nexpect shell alert\nscreenshot " + shots + "-alert.png\npress AlertButton\nwait 0.6s\nexpect shell none");
        app.shell()->connectionError().Show();
        Play(app, "wait 0.6s\nexpect shell connection-error\nscreenshot " + shots + "-connection-error.png\npress ConnectionOk\n"
                  "wait 0.6s\nexpect shell none");
    }
}

}  // namespace
