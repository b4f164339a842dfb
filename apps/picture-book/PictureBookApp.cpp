#include "apps/picture-book/PictureBookApp.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "apps/picture-book/AppScript.h"
#include "apps/picture-book/DemoCanvas.h"
#include "apps/picture-book/DemoScene.h"
#include "apps/picture-book/LibraryApp.h"
#include "apps/picture-book/PlayerTest.h"
#include "apps/picture-book/SingleBookShell.h"
#include "apps/picture-book/SplashScreen.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/CaptureAudioSink.h"
#include "engine/audio/WavWriter.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/image/ImageCodec.h"
#include "engine/input/Screen.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/platform/ScriptedMarkerTracker.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/gl/GlBackend.h"
#include "engine/render/gl/GlContext.h"
#include "engine/render/gl/SdlInputPump.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/PointerInputModule.h"
#include "player/Player.h"
#include "player/PlayerStoreBinding.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "player/effects/ScreenFlip.h"

namespace app {
namespace {

namespace fs = std::filesystem;

constexpr float kFrameTime = 1.0f / 60.0f;
// At most this many frames for the first page's transition to uncover it.
constexpr int kUncoverFrames = 600;

// The reason a load gave, in words, for the line the app prints.
std::string Describe(ViziVuzuza::Player::Error e) {
    using Error = ViziVuzuza::Player::Error;
    switch (e) {
        case Error::FailedToLoad: return "its package or record could not be read";
        case Error::InvalidProject: return "it has no pages";
        case Error::UnsupportedVersion: return "it was made by a converter version this player does not read";
        case Error::localize: break;
    }
    return "it could not be opened";
}

// The rustle of a turning page: 0.4 s of noise that swells and fades, brighter as the paper
// swings through (a one-pole low-pass whose cut-off rises and falls with it).
std::shared_ptr<engine::AudioClip> PageTurnSound() {
    constexpr int kRate = 22050;
    constexpr int kLength = kRate * 2 / 5;
    std::vector<float> samples(kLength);
    uint32_t noise = 0x2545F491u;
    float low = 0;
    for (int i = 0; i < kLength; ++i) {
        noise = noise * 1664525u + 1013904223u;
        const float white = static_cast<float>(noise >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
        const float t = static_cast<float>(i) / kLength;
        const float swing = std::sin(3.14159265f * t);
        low += (0.05f + 0.4f * swing) * (white - low);
        samples[static_cast<size_t>(i)] = 0.6f * low * swing * swing;
    }
    auto clip = engine::AudioClip::Create("page-turn", kLength, 1, kRate, false);
    if (clip) clip->SetData(samples, 0);
    return clip;
}

// A photo a book took of its page (a "TakeScreenShot" action hands it to its host): the app keeps
// it as photos/photo-N.jpg in its data folder, the reader's to find after the book is closed.
void KeepPhoto(const std::string& dataFolder, const std::string& taken) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(dataFolder) / "photos";
    std::error_code error;
    fs::create_directories(folder, error);
    fs::path kept;
    for (int n = 1; kept.empty() || fs::exists(kept, error); ++n) kept = folder / ("photo-" + std::to_string(n) + ".jpg");
    if (error || !fs::copy_file(taken, kept, error)) {
        engine::Log::Warning("picture-book: the book's photo " + taken + " could not be kept as " + kept.string() + " (" +
                             error.message() + "); check that the data folder is writable");
        return;
    }
    engine::Log::Info("picture-book: the book took a photo of its page; it is kept as " + kept.string());
}

// The player of this app with the page curl's overlay beside it, which page switches whose
// transition is the curl draw with.
ViziVuzuza::Player* AddPlayer(engine::Entity* playerEntity) {
    auto* player = playerEntity->AddBehaviour<ViziVuzuza::Player>();
    ViziVuzuza::ScreenFlip::Create(playerEntity, player, PageTurnSound());
    return player;
}

}  // namespace

PictureBookApp::PictureBookApp(AppOptions options) : options_(std::move(options)) {}

PictureBookApp::~PictureBookApp() {
    if (!started_) return;
    auto& engineLoop = engine::Engine::Instance();
    if (pollToken_) engineLoop.onPollEvents.Remove(pollToken_);
    library_.reset();  // writes the store's settings while its folders are still there
    accelerometer_.Stop();
    // The player saves the book's settings as it goes, so the folders stay until the engine is done.
    engineLoop.Reset();
    shell_.reset();
    if (capture_ || !options_.headless) engine::AudioSystem::Instance().Shutdown();
    engine::RenderSystem::Instance().SetBackend(nullptr);
    pump_.reset();
    context_.reset();
    if (!temporaryDataFolder_.empty()) {
        std::error_code ignored;
        fs::remove_all(temporaryDataFolder_, ignored);
    }
    engine::Paths::Reset();
}

bool PictureBookApp::PrepareFolders(std::string& error) {
    if (!options_.assetsDir.empty()) {
        if (!engine::Files::IsDirectory(options_.assetsDir)) {
            error = "--assets " + options_.assetsDir +
                    ": no such folder; give the folder that holds the app's assets (assets/ in the sources)";
            return false;
        }
        engine::Paths::SetAssetsPath(options_.assetsDir);
    }
    if (!options_.cacheDir.empty()) engine::Paths::SetTemporaryCachePath(options_.cacheDir);
    if (!options_.dataDir.empty()) {
        engine::Paths::SetPersistentDataPath(options_.dataDir);
    } else if (options_.headless && !std::getenv("PB_DATA_DIR")) {
        // A check run must not read what the last one left (the page it stopped on, its
        // settings), nor leave anything for the next.
        std::string folder = (fs::temp_directory_path() / "picture-book-data-XXXXXX").string();
        if (!::mkdtemp(folder.data())) {
            error = "cannot make a data folder in " + fs::temp_directory_path().string() + ": " +
                    std::generic_category().message(errno) + "; give one with --data DIR";
            return false;
        }
        temporaryDataFolder_ = folder;
        engine::Paths::SetPersistentDataPath(folder);
        engine::Log::Info("picture-book: this headless run keeps its settings in " + folder +
                          ", removed at exit (--data DIR keeps them)");
    }
    dataFolder_ = engine::Paths::persistentDataPath();
    return true;
}

bool PictureBookApp::PrepareScreenshot(std::string& error) {
    screenshot_ = options_.screenshot;
    if (screenshot_.empty()) {
        if (options_.headless) screenshot_ = engine::Paths::temporaryCachePath() + "/screenshot-run.png";
        return true;
    }
    // The file's own folder may be made, inside one that exists; a path whose folders are all
    // missing is more likely a typing error than a wish for a new tree.
    const fs::path folder = fs::path(screenshot_).parent_path();
    std::error_code ec;
    if (folder.empty() || fs::is_directory(folder, ec)) return true;
    if (fs::exists(folder, ec)) {
        error = "--screenshot " + screenshot_ + ": " + folder.string() + " is not a folder";
        return false;
    }
    const fs::path above = folder.parent_path();
    if (!above.empty() && !fs::is_directory(above, ec)) {
        error = "--screenshot " + screenshot_ + ": the folder " + above.string() +
                " does not exist; only the file's own folder is made, inside a folder that exists";
        return false;
    }
    if (!fs::create_directory(folder, ec) && ec) {
        error = "--screenshot " + screenshot_ + ": cannot make the folder " + folder.string() + ": " + ec.message();
        return false;
    }
    return true;
}

bool PictureBookApp::MakeBackend(std::string& error) {
    std::string backend = options_.backend;
    if (backend.empty()) {
        const char* fromEnvironment = std::getenv("PB_RENDER_BACKEND");
        backend = fromEnvironment && *fromEnvironment ? fromEnvironment : "gl";
        if (backend != "gl" && backend != "null") {
            error = "PB_RENDER_BACKEND is gl or null, not " + backend;
            return false;
        }
    }
    options_.backend = backend;

    auto& render = engine::RenderSystem::Instance();
    render.SetFrameSize(options_.width, options_.height);
    if (backend == "null") {
        engine::Screen::SetSize(options_.width, options_.height);
        return true;
    }
    engine::GlContextOptions contextOptions;
    contextOptions.width = options_.width;
    contextOptions.height = options_.height;
    contextOptions.headless = options_.headless;
    context_ = engine::GlContext::Create(contextOptions, &error);
    if (!context_) return false;
    render.SetBackend(std::make_unique<engine::GlBackend>(context_.get(), !options_.headless));
    pump_ = std::make_unique<engine::SdlInputPump>(*context_, options_.width, options_.height);
    auto& engineLoop = engine::Engine::Instance();
    pump_->onQuit = [&engineLoop] { engineLoop.Quit(); };
    pollToken_ = engineLoop.onPollEvents.Add([this] {
        if (pump_) pump_->Pump();
    });
    return true;
}

bool PictureBookApp::Start(std::string& error) {
    if (started_) {
        error = "the app is already running";
        return false;
    }
    started_ = true;
    if (!PrepareFolders(error) || !PrepareScreenshot(error) || !MakeBackend(error)) return false;
    accelerometer_.Start(DesktopAccelerometer::Choose(DesktopAccelerometer::Parse(options_.accelerometer)),
                         options_.width, options_.height);
    // Sound: the device in a window; headless runs mix in step with the stepped frames, into the
    // --audio-out file or nowhere.
    auto& audio = engine::AudioSystem::Instance();
    if (!options_.audioOut.empty()) {
        auto capture = std::make_unique<engine::CaptureAudioSink>();
        capture_ = capture.get();
        if (!audio.SetSink(std::move(capture))) {
            capture_ = nullptr;
            error = "--audio-out " + options_.audioOut + ": the sound output could not be opened";
            return false;
        }
    } else if (!options_.headless) {
        audio.OpenDevice();  // without a device the book plays silently (one warning)
    }
    audio.AttachToEngine();
    // A headless run has nobody to look at a browser: a tapped link is noted (never the link
    // itself, which may carry the reader's data) and not opened.
    if (options_.headless)
        engine::UrlOpener::SetLauncher([](const std::vector<std::string>&) {
            engine::Log::Info("picture-book: a link was tapped; headless runs open no links");
            return true;
        });
    if (!options_.markers.empty()) {
        // This desktop has no camera tracker: printed pages come and go as the file says.
        auto* tracker = dynamic_cast<engine::ScriptedMarkerTracker*>(&engine::MarkerTracker::Current());
        if (!tracker || !tracker->Load(options_.markers, error)) {
            if (error.empty()) error = "--markers " + options_.markers + ": this run's marker tracker takes no file";
            else error = "--markers " + error;
            return false;
        }
    }
    if (options_.backend == "null" && options_.headless)
        engine::Log::Warning("picture-book: --backend null draws nothing: its frames and screenshots are blank");

    // Pointer events reach the book's pictures (and the demo's controls) through the event
    // system; without one a tap on a page does nothing.
    engine::Entity::DontDestroyOnLoad(engine::PointerInputModule::CreateEventSystem()->entity());

    if (options_.seed) engine::Random::InitState(*options_.seed);
    if (options_.demo) {
        if (!options_.book.empty()) engine::Log::Warning("picture-book: --demo shows the engine demo; --book is ignored");
        engine::Log::Info("picture-book: showing the engine demo");
        DemoScene::Build();
        DemoCanvas::Build(options_.headless);
    } else if (options_.dev) {
        StartDeveloperHost();
    } else if (options_.library) {
        StartLibrary();
    } else {
        OpenBook();
    }
    return true;
}

void PictureBookApp::StartDeveloperHost() {
    engine::Log::Info("picture-book: the developer host; the shipped book is " + options_.book);
    engine::Entity* playerEntity = engine::Entity::Create("Player");
    engine::Entity::DontDestroyOnLoad(playerEntity);
    auto* binding = playerEntity->AddBehaviour<ViziVuzuza::PlayerStoreBinding>();
    player_ = AddPlayer(playerEntity);
    player_->playerStoreBinding = binding;
    binding->player = player_;
    if (!options_.locale.empty()) player_->locale = options_.locale;
    std::string server = options_.devServer;
    if (server.empty())
        if (const char* fromEnvironment = std::getenv("PB_DEV_SERVER")) server = fromEnvironment;
    developerHost_ = PlayerTest::Build(player_, binding, options_.book, server);
    if (!options_.locale.empty()) developerHost_->locale = options_.locale;
}

void PictureBookApp::StartLibrary() {
    if (!options_.book.empty()) engine::Log::Info("picture-book: --library shows the store; --book is ignored");
    engine::Log::Info("picture-book: the library store");
    engine::Entity* playerEntity = engine::Entity::Create("Player");
    engine::Entity::DontDestroyOnLoad(playerEntity);
    player_ = AddPlayer(playerEntity);
    if (!options_.locale.empty()) player_->locale = options_.locale;
    library_ = std::make_unique<LibraryApp>(player_, options_.width, options_.height);
    bookState_ = BookState::Opening;
}

void PictureBookApp::OpenBook() {
    const std::string book = options_.book;
    engine::Log::Info("picture-book: opening the book at " + book);
    engine::Entity* playerEntity = engine::Entity::Create("Player");
    engine::Entity::DontDestroyOnLoad(playerEntity);
    player_ = AddPlayer(playerEntity);
    if (!options_.locale.empty()) player_->locale = options_.locale;
    // This app is the book's host: without a handler a book's photo action takes no photo.
    auto* binding = playerEntity->AddBehaviour<ViziVuzuza::PlayerStoreBinding>();
    player_->playerStoreBinding = binding;
    binding->player = player_;
    binding->onScreenshot.Add([folder = dataFolder_](const std::string& path) { KeepPhoto(folder, path); });
    bookState_ = BookState::Opening;
    // The book opens inside the single-book shell: loading screen, grown-ups' buttons, gate, popups.
    shell_ = std::make_unique<SingleBookShell>(*player_, SingleBookShell::Options{book, options_.locale});
    ViziVuzuza::Player* player = player_;
    shell_->onBookOpen = [this, player, book] {
        bookState_ = BookState::Open;
        ViziVuzuza::Scene* scene = player->GetCurrentScene();
        engine::Log::Info("picture-book: opened the book at " + book + ", showing " +
                          (scene ? scene->entity()->name : std::string("no scene")));
    };
    shell_->onBookFailed = [this, book](ViziVuzuza::Player::Error e, const std::string& reason) {
        bookState_ = BookState::Failed;
        engine::Log::Error("picture-book: cannot open the book at " + book + ": " + (reason.empty() ? Describe(e) : reason));
    };
    // The splash video plays first; the shell's start-up (loading screen, then the book) follows it.
    if (!options_.splash.empty())
        shell_->playSplash = [video = options_.splash](std::function<void()> next) {
            SplashScreen::Show(video, std::move(next));
        };
    shell_->Start();
}

bool PictureBookApp::Covered() const {
    const bool turning = player_ && player_->sceneSwitch && player_->sceneSwitch->Covering();
    return turning || (shell_ && bookState_ == BookState::Open && !shell_->Up());
}

void PictureBookApp::Step() {
    engine::Engine::Instance().Step(kFrameTime);
    // The store is up once its tiles show with the loading screen gone.
    if (library_ && bookState_ == BookState::Opening && library_->listed() && library_->shown() == LibraryApp::Shown::Store)
        bookState_ = BookState::Open;
}

bool PictureBookApp::WaitForBook(std::chrono::duration<double> limit) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline = start + std::chrono::duration_cast<Clock::duration>(limit);
    auto& engineLoop = engine::Engine::Instance();
    int frames = 0;
    while (bookState_ == BookState::Opening && !engineLoop.quitRequested() && Clock::now() < deadline) {
        Step();
        ++frames;
        // The stepped clock may not run ahead of the wall clock here: a download's stall rule
        // counts frame time, and a fast machine would otherwise give up on a slow server early.
        const Clock::time_point due = start + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(frames * double{kFrameTime}));
        const auto ahead = std::chrono::duration_cast<std::chrono::milliseconds>(due - Clock::now());
        if (ahead.count() <= 0) continue;
        if (engine::WebRequest::RunningCount() > 0)
            engine::WebRequest::WaitForActivity(static_cast<int>(ahead.count()));
        std::this_thread::sleep_until(due);
    }
    // The book is up once its first page has faded in: counted frames, scripts and screenshots
    // start from the page as the reader sees it.
    for (int i = 0; i < kUncoverFrames && bookState_ == BookState::Open && Covered() && !engineLoop.quitRequested(); ++i)
        Step();
    return bookState_ == BookState::Open;
}

bool PictureBookApp::WriteScreenshot(std::string& error) {
    if (screenshot_.empty()) return true;
    const engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGB24);
    if (!engine::ImageCodec::WriteFile(frame, screenshot_, &error)) {
        error = "cannot write the screenshot " + error;
        return false;
    }
    std::printf("screenshot: %s\n", fs::absolute(screenshot_).c_str());
    return true;
}

bool PictureBookApp::GoToStartPage(std::string& error) {
    if (options_.page.empty()) return true;
    std::string script = "page " + options_.page;
    const std::optional<AppScript> steps = AppScript::Parse(script, "--page", error);
    if (!steps) return false;
    return steps->Run(*this, error);
}

bool PictureBookApp::WriteAudio(std::string& error) {
    if (!capture_) return true;
    const std::vector<uint8_t> wav = engine::WavWriter::Encode(capture_->captured(), capture_->channels(), capture_->sampleRate());
    if (!engine::Files::WriteAtomic(options_.audioOut, wav)) {
        error = "--audio-out " + options_.audioOut + ": cannot write the file (does its folder exist?)";
        return false;
    }
    std::printf("audio: %s (%.1f s)\n", fs::absolute(options_.audioOut).c_str(),
                static_cast<double>(capture_->capturedFrames()) / capture_->sampleRate());
    return true;
}

int PictureBookApp::Run() {
    auto fail = [](const std::string& message) {
        std::fprintf(stderr, "picture-book: %s\n", message.c_str());
        return 1;
    };
    std::string error;
    std::optional<AppScript> script;
    if (!options_.script.empty()) {
        script = AppScript::Load(options_.script, error);
        if (!script) return fail(error);
    }
    if (!Start(error)) return fail(error);

    auto& engineLoop = engine::Engine::Instance();
    const int frames = options_.frames.value_or(options_.headless ? 120 : 0);
    if (!options_.headless) {
        engineLoop.targetFrameRate = 60;
        if (frames <= 0) {
            engineLoop.Run();
        } else {
            // Counted frames start once the book is up and its first page has faded in, as in a
            // headless run, so a window's screenshot shows the page as a reader sees it.
            int counted = 0;
            const int token = engineLoop.onPollEvents.Add([&] {
                if (bookState_ == BookState::Opening || Covered()) return;
                if (++counted > frames) engineLoop.Quit();
            });
            engineLoop.Run();
            engineLoop.onPollEvents.Remove(token);
        }
        if (!WriteScreenshot(error)) return fail(error);
        return bookState_ == BookState::Failed ? 1 : 0;
    }

    if (developerHost_) {
        for (int n = 0; n < frames && !engineLoop.quitRequested(); ++n) Step();
        if (!WriteScreenshot(error)) return fail(error);
        return 0;
    }
    // The counted frames start once the book is up, so a book over the network shows the same
    // frames as one from a folder.
    if (bookState_ == BookState::Opening) WaitForBook(std::chrono::duration<double>(options_.openTimeoutSeconds));
    if (bookState_ == BookState::Opening) {
        if (engineLoop.quitRequested())
            return fail("the app was asked to quit before the book at " + options_.book + " opened");
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%g", options_.openTimeoutSeconds);
        return fail("the book at " + options_.book + " did not open within " + seconds +
                    " s (--open-timeout); no frames drawn, no screenshot written");
    }
    if (bookState_ == BookState::Failed)
        return fail("no frames drawn, no screenshot written: the book at " + options_.book + " did not open");
    if (!GoToStartPage(error)) return fail(error);
    // A frame series names its files after the screenshot: shot.png gives shot-0001.png ...
    const std::string stem = fs::path(screenshot_).replace_extension().string();
    if (script) {
        if (!script->Run(*this, error, options_.shotsEvery, stem)) {
            WriteAudio(error);
            return fail(error);
        }
    } else if (options_.shotsEvery == 0) {
        for (int n = 0; n < frames && !engineLoop.quitRequested(); ++n) Step();
    } else {
        const AppScript wait = *AppScript::Parse("wait " + std::to_string(frames), "--frames", error);
        if (!wait.Run(*this, error, options_.shotsEvery, stem)) return fail(error);
    }
    if (!WriteScreenshot(error) || !WriteAudio(error)) return fail(error);
    return 0;
}

}  // namespace app
