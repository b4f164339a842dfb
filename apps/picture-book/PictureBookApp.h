#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "apps/picture-book/AppOptions.h"
#include "apps/picture-book/DesktopAccelerometer.h"

namespace engine {
class CaptureAudioSink;
class GlContext;
class SdlInputPump;
}  // namespace engine

namespace ViziVuzuza {
class Player;
}

namespace app {

class LibraryApp;
class PlayerTest;
class SingleBookShell;

// The app around one book (or the engine demo), from its options to its exit status:
//   Start      checks the options against the file system, picks the folders (a headless run
//              without --data gets a fresh data folder of its own, removed at exit), makes the
//              backend (a window, headless GL or none), the pointer-event system the book's taps
//              need, and the player, which starts opening the book;
//   WaitForBook (headless) frames until the book opened or failed, paced to the wall clock so
//              the asset manager's stall rules measure real seconds, within --open-timeout;
//   Step       one frame on the stepped clock: the counted frames of a headless run;
//   WriteScreenshot the last frame, as PNG or JPEG by the file's extension.
// Run() does all of it the way main() wants it; tests drive the steps one by one. One app at a
// time: it uses the engine, the render system and the folders of the process, and gives them back
// (reset) when it goes.
class PictureBookApp {
public:
    enum class BookState { None, Opening, Open, Failed };

    explicit PictureBookApp(AppOptions options);
    ~PictureBookApp();
    PictureBookApp(const PictureBookApp&) = delete;
    PictureBookApp& operator=(const PictureBookApp&) = delete;

    // False with one line for the user naming the option and what to do.
    bool Start(std::string& error);
    bool WaitForBook(std::chrono::duration<double> limit);
    // The first page is still being uncovered: its transition runs or the shell's loading screen is up.
    bool Covered() const;
    void Step();
    bool WriteScreenshot(std::string& error);
    // --page: switches to the page and waits (on the stepped clock) until it shows.
    bool GoToStartPage(std::string& error);
    // --audio-out: what was mixed so far, as a WAV file.
    bool WriteAudio(std::string& error);
    // Start, the frames and the screenshot; every failure is one line on stderr. The exit status:
    // 0, or 1 when something failed or the book did not open.
    int Run();

    BookState bookState() const { return bookState_; }
    ViziVuzuza::Player* player() const { return player_; }
    // --dev: the developer host, which opens and closes books itself.
    PlayerTest* developerHost() const { return developerHost_; }
    // --library: the store screen; the run counts as open once it lists the server's books.
    LibraryApp* library() const { return library_.get(); }
    // The shell around the book (the app's own mode; none with --dev or --demo).
    SingleBookShell* shell() const { return shell_.get(); }
    const AppOptions& options() const { return options_; }
    // The data folder this run uses (the book's settings are kept there).
    const std::string& dataFolder() const { return dataFolder_; }
    // The screenshot path this run writes: --screenshot, else (headless) one in the cache folder.
    const std::string& screenshotPath() const { return screenshot_; }
    // The accelerometer this run stands in (off, or the mouse).
    DesktopAccelerometer::Mode accelerometer() const { return accelerometer_.mode(); }

private:
    bool PrepareFolders(std::string& error);
    bool PrepareScreenshot(std::string& error);
    bool MakeBackend(std::string& error);
    void OpenBook();
    void StartDeveloperHost();
    void StartLibrary();

    AppOptions options_;
    std::string dataFolder_;
    std::string temporaryDataFolder_;  // made for this run; removed at exit
    std::string screenshot_;
    std::unique_ptr<engine::GlContext> context_;
    std::unique_ptr<engine::SdlInputPump> pump_;
    DesktopAccelerometer accelerometer_;
    engine::CaptureAudioSink* capture_ = nullptr;  // --audio-out; owned by the audio system
    int pollToken_ = 0;
    ViziVuzuza::Player* player_ = nullptr;
    PlayerTest* developerHost_ = nullptr;
    std::unique_ptr<LibraryApp> library_;
    std::unique_ptr<SingleBookShell> shell_;
    BookState bookState_ = BookState::None;
    bool started_ = false;
};

}  // namespace app
