/*
 * Plays a text script against the running app, one step to a line. The whole text is parsed first,
 * so a mistake in the last line is reported before any step is played. The steps then go in order
 * to one Runner, which feeds input or calls the player and advances the app through a single frame
 * loop; steps that switch scenes also wait until the transition is over. The first step that fails
 * ends the run with a message giving the file, the line and the step's words. The frame count runs
 * on from step to step, which keeps the numbers of the periodic screenshots in one series.
 */
#include "apps/picture-book/AppScript.h"

#include <array>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>
#include <sstream>

#include "apps/picture-book/LibraryApp.h"
#include "apps/picture-book/PictureBookApp.h"
#include "apps/picture-book/SingleBookShell.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/image/ImageCodec.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/ScriptedMarkerTracker.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/render/RenderSystem.h"
#include "foundation/data/HashtableExtensions.h"
#include "player/Player.h"
#include "player/Project.h"
#include "player/Scene.h"
#include "store/shell/ParentsGatePopup.h"

namespace app {
namespace {

using Step = AppScript::Step;

// Converts a script's seconds to frames, so the times written in scripts hold as long as one app
// step stands for 1/60 s.
constexpr int kFramesPerSecond = 60;
// 1200 frames, counted in steps and not by the wall clock. The failure messages spell out "20 s",
// so they have to change with it.
constexpr int kSwitchLimitFrames = 20 * kFramesPerSecond;
constexpr float kDefaultDragSeconds = 0.3f;

// Splits at any white space, the carriage return included, so files with Windows line ends read
// the same. A blank line gives an empty list, which the parser skips.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::istringstream in{std::string(line)};
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// The finite test is needed because from_chars also reads "inf" and "nan", which would otherwise
// reach the pointer positions.
bool ParseNumber(const std::string& text, float& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

// Zero is allowed. A negative number is refused but has by then been written to value, so a caller
// must not rely on value after a false result.
bool ParseCount(const std::string& text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size() && value >= 0;
}

// "12" frames or "1.5s" seconds, as frames of the stepped clock.
bool ParseDuration(const std::string& text, int& frames) {
    // Rounds up, so a short time still gets a frame: "1.5s" is 90 frames, "0.01s" is 0.6 and
    // becomes 1, and "0s" stays 0. Both forms share a ceiling of one hour, 3600 s or 216000
    // frames.
    if (!text.empty() && text.back() == 's') {
        float seconds = 0;
        if (!ParseNumber(text.substr(0, text.size() - 1), seconds) || seconds < 0 || seconds > 3600) return false;
        frames = static_cast<int>(std::ceil(seconds * kFramesPerSecond));
        return true;
    }
    return ParseCount(text, frames) && frames <= 3600 * kFramesPerSecond;
}

// "640" pixels or "50%" of the frame.
bool ParseCoordinate(const std::string& text, float& value, bool& percent) {
    // Percentages end at 100. Pixels have no upper bound here, because the frame's size is looked
    // up when the step is played.
    percent = !text.empty() && text.back() == '%';
    const std::string number = percent ? text.substr(0, text.size() - 1) : text;
    return ParseNumber(number, value) && value >= 0 && (!percent || value <= 100);
}

// The rest of the words from `first` on, as one name (scene names may hold spaces).
std::string Rest(const std::vector<std::string>& words, size_t first) {
    // Words are joined by single spaces, so a longer gap in the script shrinks to one.
    std::string name;
    for (size_t i = first; i < words.size(); ++i) name += (name.empty() ? "" : " ") + words[i];
    return name;
}

// Why a step's words do not make a step; empty when they do.
std::string ParseStep(const std::vector<std::string>& w, Step& step) {
    // Needs at least one word. What can be told from the words alone is judged here; whether a
    // page, scene or button exists is left to the Runner, which has the open book. A refused step
    // may be half filled, and the caller drops it.
    const std::string& verb = w[0];
    const size_t n = w.size();
    if (verb == "wait") {
        step.kind = Step::Kind::Wait;
        if (n != 2 || !ParseDuration(w[1], step.frames)) return "wait takes a number of frames or seconds (\"30\" or \"0.5s\")";
    } else if (verb == "tap") {
        step.kind = Step::Kind::Tap;
        if (n != 3 || !ParseCoordinate(w[1], step.x1, step.percent1) || !ParseCoordinate(w[2], step.y1, step.percent2))
            return "tap takes X Y in pixels from the top left, or as X% Y%";
        // The Runner converts the point with percent1 alone, so the two coordinates have to be of
        // one kind.
        if (step.percent1 != step.percent2) return "tap takes both coordinates in pixels or both in %";
    } else if (verb == "drag") {
        step.kind = Step::Kind::Drag;
        // Four flags are read but two are kept, one for each point. The points may differ from
        // each other: "drag 10% 50% 640 360" is fine, "drag 10% 50 640 360" is not.
        bool p[4] = {};
        if ((n != 5 && n != 6) || !ParseCoordinate(w[1], step.x1, p[0]) || !ParseCoordinate(w[2], step.y1, p[1]) ||
            !ParseCoordinate(w[3], step.x2, p[2]) || !ParseCoordinate(w[4], step.y2, p[3]))
            return "drag takes X1 Y1 X2 Y2 in pixels or %, and an optional time (\"0.5s\")";
        if (p[0] != p[1] || p[2] != p[3]) return "drag takes each point's coordinates both in pixels or both in %";
        step.percent1 = p[0];
        step.percent2 = p[2];
        step.frames = static_cast<int>(std::ceil(kDefaultDragSeconds * kFramesPerSecond));
        // At least one frame, because the moves are sent one per frame; with none the pointer
        // would be let go at the end point without having travelled there.
        if (n == 6 && (!ParseDuration(w[5], step.frames) || step.frames < 1))
            return "drag's time is a number of frames or seconds above 0";
    } else if (verb == "back") {
        step.kind = Step::Kind::Back;
        if (n != 1) return "back takes nothing";
    } else if (verb == "page") {
        step.kind = Step::Kind::Page;
        if (n < 2) return "page takes a page number (from 0) or a page name";
        // A lone number is an index, so "page 3" means index 3, while "page 3 Bears" is a name. A
        // page whose whole name is a number is therefore reached by its index.
        if (n == 2 && ParseCount(w[1], step.index)) return {};
        // Marks the step as one to look up by name. The reset matters because the failed
        // ParseCount may have left a number behind, as "page -3" does.
        step.index = -1;
        step.name = Rest(w, 1);
    } else if (verb == "scene" || verb == "popup") {
        step.kind = verb == "scene" ? Step::Kind::Scene : Step::Kind::Popup;
        if (n < 2) return verb + " takes a scene name";
        step.name = Rest(w, 1);
    } else if (verb == "menu" || verb == "close-popup") {
        step.kind = verb == "menu" ? Step::Kind::Menu : Step::Kind::ClosePopup;
        if (n != 1) return verb + " takes nothing";
    } else if (verb == "screenshot") {
        step.kind = Step::Kind::Screenshot;
        if (n != 2) return "screenshot takes one file name (.png or .jpg)";
        const engine::ImageFileType type = engine::ImageCodec::FileTypeOfName(w[1]);
        if (type != engine::ImageFileType::Png && type != engine::ImageFileType::Jpeg)
            return "screenshot writes .png or .jpg (.jpeg) files, not " + w[1];
        step.name = w[1];
    } else if (verb == "pages") {
        step.kind = Step::Kind::Pages;
        if (n != 2) return "pages takes the folder its screenshots go to";
        step.name = w[1];
    } else if (verb == "press") {
        step.kind = Step::Kind::Press;
        if (n != 2) return "press takes the name of a shell button (\"SettingsButton\")";
        step.name = w[1];
    } else if (verb == "answer-gate") {
        step.kind = Step::Kind::AnswerGate;
        if (n != 1) return "answer-gate takes nothing";
    } else if (verb == "expect") {
        step.kind = Step::Kind::Expect;
        // Three words at least, so the kind and the first word of the name can be read below.
        // "none" gets no special treatment: it is compared as a name, and SceneName gives the same
        // word when there is no scene.
        if (n < 3 || (w[1] != "scene" && w[1] != "page" && w[1] != "popup" && w[1] != "shell"))
            return "expect takes \"scene NAME\", \"page N\", \"popup NAME\" or \"shell NAME\" (\"none\": nothing open)";
        step.what = w[1];
        if (step.what == "page" && (n != 3 || !ParseCount(w[2], step.index))) return "expect page takes a page number (from 0)";
        step.name = Rest(w, 2);
    } else if (verb == "marker") {
        step.kind = Step::Kind::Marker;
        // The count is tested first so that w[1] exists. A size goes with "found" and is refused
        // with "lost".
        if ((n != 3 && n != 5) || (w[1] != "found" && w[1] != "lost") || (w[1] == "lost" && n != 3))
            return "marker takes \"found NAME [WIDTH HEIGHT]\" or \"lost NAME\"";
        step.what = w[1];
        step.name = w[2];
        step.x1 = step.y1 = 100;
        // The size borrows ParseCoordinate, which also accepts percentages and zero, so both have
        // to be ruled out here. Without a size the marker is 100 by 100.
        if (n == 5 && (!ParseCoordinate(w[3], step.x1, step.percent1) || !ParseCoordinate(w[4], step.y1, step.percent2) ||
                       step.percent1 || step.percent2 || step.x1 <= 0 || step.y1 <= 0))
            return "a marker's width and height are numbers above 0";
    } else if (verb == "await") {
        step.kind = Step::Kind::Await;
        // The unequal sign acts as an exclusive or: the key must be there exactly when the word is
        // "downloaded". "await downloaded" gives true against false and is refused; "await book"
        // gives false on both sides and passes. The last test catches surplus words such as "await
        // store now please".
        if (n < 2 || (w[1] != "store" && w[1] != "book" && w[1] != "downloaded") || (w[1] == "downloaded") != (n == 3) ||
            (w[1] != "downloaded" && n != 2))
            return "await takes \"store\", \"book\" or \"downloaded KEY\"";
        step.what = w[1];
        if (n == 3) step.name = w[2];
    } else {
        return "unknown step \"" + verb +
               "\" (wait, tap, drag, back, page, scene, menu, popup, close-popup, screenshot, pages, marker, press, answer-gate, expect, await)";
    }
    return {};
}

// A scene's record "name", as the book's author wrote it.
std::string SceneName(const ViziVuzuza::Scene* scene) {
    if (!scene) return "none";
    return scene->data ? HashtableExtensions::GetString(*scene->data, "name") : std::string();
}

// Names are matched exactly, and when two scenes share one, the first in the project's order is
// taken. Null entries are skipped, and without a project the result is null.
ViziVuzuza::Scene* FindScene(const ViziVuzuza::Player& player, const std::string& name) {
    if (!player.project) return nullptr;
    for (ViziVuzuza::Scene* scene : player.project->scenes)
        if (scene && SceneName(scene) == name) return scene;
    return nullptr;
}

// Frame pixels (from the top left, or in %) as the input layer's (from the bottom left).
engine::Vector2 ToInput(float x, float y, bool percent) {
    // Percentages become pixels before y is turned over. In a 1280 by 720 frame "50% 25%" is 640,
    // 180 from the top, which comes out as 640, 540.
    const float width = static_cast<float>(engine::Screen::width());
    const float height = static_cast<float>(engine::Screen::height());
    if (percent) {
        x = x / 100.0f * width;
        y = y / 100.0f * height;
    }
    return {x, height - y};
}

// Plays the steps of one run. It keeps references to the app, its player and the script's file
// name, so it must not outlive them. The constructor dereferences the player, so the caller has to
// make sure there is one.
class Runner {
public:
    Runner(PictureBookApp& app, const std::string& fileName, int shotsEvery, const std::string& shotsStem)
        : app_(app), player_(*app.player()), fileName_(fileName), shotsEvery_(shotsEvery), shotsStem_(shotsStem) {}

    bool Run(const Step& step, std::string& error) {
        // Set before anything else, because Fail takes the line and the text of its message from
        // here.
        step_ = &step;
        switch (step.kind) {
            case Step::Kind::Wait: return Frames(step.frames, error);
            case Step::Kind::Tap: {
                const engine::Vector2 at = ToInput(step.x1, step.y1, step.percent1);
                // Press and release are kept two frames apart so that the app is stepped with the
                // button down; the frame after the release lets it act on the tap before the next
                // step.
                engine::Input::InjectMouseButton(0, true, at);
                if (!Frames(2, error)) return false;
                engine::Input::InjectMouseButton(0, false, at);
                return Frames(1, error);
            }
            case Step::Kind::Drag: {
                const engine::Vector2 from = ToInput(step.x1, step.y1, step.percent1);
                const engine::Vector2 to = ToInput(step.x2, step.y2, step.percent2);
                engine::Input::InjectMouseButton(0, true, from);
                if (!Frames(1, error)) return false;
                // The pointer moves in equal parts and t reaches 1 on the last one: from x 100 to
                // 400 in 3 frames it passes 200, 300 and 400. With the frame after the press and
                // the one after the release, a drag lasts two frames longer than its stated time.
                for (int i = 1; i <= step.frames; ++i) {
                    const float t = static_cast<float>(i) / static_cast<float>(step.frames);
                    engine::Input::FeedMouseMove({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
                    if (!Frames(1, error)) return false;
                }
                engine::Input::InjectMouseButton(0, false, to);
                return Frames(1, error);
            }
            case Step::Kind::Back:
                engine::Input::InjectKey(engine::KeyCode::Escape, true);
                if (!Frames(1, error)) return false;
                engine::Input::InjectKey(engine::KeyCode::Escape, false);
                return Frames(1, error);
            case Step::Kind::Page: {
                int index = step.index;
                // A name can be resolved now that the book is open. An index still negative
                // afterwards means the name was not found, which picks the first of the two
                // messages below.
                if (index < 0) index = player_.FindPageIndex(step.name);
                const int pages = player_.project ? static_cast<int>(player_.project->pages.size()) : 0;
                if (index < 0 || index >= pages)
                    return Fail(error, index < 0 ? "the book has no page named \"" + step.name + "\""
                                                 : "the book has pages 0 to " + std::to_string(pages - 1));
                // Already there counts as done, without a switch or a frame. The scene and menu
                // steps do the same.
                if (player_.GetCurrentPageIndex() == index) return true;
                return Switch(error, [&](auto done) { player_.SwitchToPage(index, done); });
            }
            case Step::Kind::Scene: {
                ViziVuzuza::Scene* scene = FindScene(player_, step.name);
                if (!scene) return Fail(error, "the book has no scene named \"" + step.name + "\"");
                if (scene == player_.GetCurrentScene()) return true;
                return Switch(error, [&](auto done) { player_.SwitchToScene(scene, done); });
            }
            case Step::Kind::Menu:
                if (!player_.project || !player_.project->mainMenuScene)
                    return Fail(error, "the book has no main menu");
                if (player_.GetCurrentScene() == player_.project->mainMenuScene) return true;
                return Switch(error, [&](auto done) { player_.SwitchToMainMenu(done); });
            case Step::Kind::Popup: {
                ViziVuzuza::Scene* scene = FindScene(player_, step.name);
                if (!scene || scene->type != ViziVuzuza::Scene::Type::Popup)
                    return Fail(error, "the book has no popup scene named \"" + step.name + "\"");
                player_.ShowPopup(scene);
                if (!Settle(error)) return false;
                // Settle tells that nothing is moving, not that the popup came up, so this is
                // checked separately.
                if (player_.GetCurrentPopup() != scene) return Fail(error, "the popup did not open");
                return true;
            }
            case Step::Kind::ClosePopup:
                if (!player_.GetCurrentPopup()) return Fail(error, "no popup is open");
                player_.HidePopup();
                return Settle(error);
            case Step::Kind::Screenshot: return Screenshot(step.name, error);
            case Step::Kind::Pages: {
                const int pages = player_.project ? static_cast<int>(player_.project->pages.size()) : 0;
                for (int index = 0; index < pages; ++index) {
                    // The page already showing is not switched to again, but it still gets its
                    // second of frames before the picture. The files are numbered from 00 by page
                    // index, not by name.
                    if (player_.GetCurrentPageIndex() != index &&
                        !Switch(error, [&](auto done) { player_.SwitchToPage(index, done); }))
                        return false;
                    if (!Frames(kFramesPerSecond, error)) return false;
                    // Just large enough for the longest int: a slash, ten digits, ".png" and the
                    // closing zero make 16.
                    char name[16];
                    std::snprintf(name, sizeof name, "/%02d.png", index);
                    if (!Screenshot(step.name + name, error)) return false;
                }
                return true;
            }
            case Step::Kind::Marker: return Marker(step, error);
            case Step::Kind::Expect: return Expect(step, error);
            case Step::Kind::Await: return Await(step, error);
            case Step::Kind::Press: return Press(step.name, error);
            case Step::Kind::AnswerGate: {
                SingleBookShell* shell = app_.shell();
                if (!shell || !shell->gate().active()) return Fail(error, "the parents' gate is not up");
                // Copied before the first tap, so the sequence stays fixed whatever the gate does
                // as its keys go down. The digits 4, 7, 1 press Key4, Key7 and Key1 in turn, at 32
                // frames each.
                const std::array<int, 3> digits = shell->gate().questionDigits;
                for (int digit : digits)
                    if (!Press("Key" + std::to_string(digit), error)) return false;
                // The gate fades out, then what it guarded moves in.
                return Frames(kFramesPerSecond, error);
            }
        }
        return true;
    }

private:
    // Returns false every time, so a caller can write the message and leave in one statement. It
    // reads like "tour.txt:7: page 99: the book has pages 0 to 11".
    bool Fail(std::string& error, const std::string& why) const {
        error = fileName_ + ":" + std::to_string(step_->line) + ": " + step_->text + ": " + why;
        return false;
    }

    bool Screenshot(const std::string& path, std::string& error) {
        // A script names its own output tree; its folders are made as needed.
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        // With an error code the call reports trouble instead of throwing, and a folder that
        // already exists is no error. A bare file name has no folder and leaves the code clear.
        std::error_code ec;
        if (!folder.empty()) std::filesystem::create_directories(folder, ec);
        if (ec) return Fail(error, "cannot make the folder " + folder.string() + ": " + ec.message());
        const engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGB24);
        std::string why;
        if (!engine::ImageCodec::WriteFile(frame, path, &why)) return Fail(error, "cannot write " + why);
        std::printf("screenshot: %s\n", path.c_str());
        return true;
    }

    // The steps all advance the app through here, so a request to quit and the periodic
    // screenshots are heeded during any wait. The request is looked at before each frame; a count
    // of 0 does nothing and succeeds.
    bool Frames(int count, std::string& error) {
        auto& engineLoop = engine::Engine::Instance();
        for (int i = 0; i < count; ++i) {
            if (engineLoop.quitRequested()) return Fail(error, "the app was asked to quit");
            app_.Step();
            ++frame_;
            // Counted after the step: with a shot every 30 frames the first is taken once frame 30
            // has been drawn.
            if (shotsEvery_ > 0 && frame_ % shotsEvery_ == 0 && !Shot(error)) return false;
        }
        return true;
    }

    bool Shot(std::string& error) {
        char suffix[32];
        // Called on multiples of shotsEvery_, so the division is exact: frame 90 at every 30 gives
        // "-0003.png". The stem comes without an extension, and the series is written as PNG.
        std::snprintf(suffix, sizeof suffix, "-%04d.png", frame_ / shotsEvery_);
        const engine::Image frame = engine::RenderSystem::Instance().ReadFrame(engine::TextureFormat::RGB24);
        std::string why;
        if (!engine::ImageCodec::WriteFile(frame, shotsStem_ + suffix, &why)) return Fail(error, "cannot write " + why);
        return true;
    }

    // Frames until no switch runs and its transition has uncovered the page, at most the switch
    // limit.
    bool Settle(std::string& error) {
        for (int i = 0; i < kSwitchLimitFrames; ++i) {
            // Looked at before a frame is run, so a player already at rest costs none. The three
            // conditions belong together: loading and busy can be over while the transition still
            // hides the page.
            const bool covered = player_.sceneSwitch && player_.sceneSwitch->Covering();
            if (!player_.loading && !player_.busy && !covered) return true;
            if (!Frames(1, error)) return false;
        }
        return Fail(error, "the switch did not end within 20 s");
    }

    // Starts a switch through the given callable and waits twice: for the player to call back,
    // then for the transition to uncover the page. A switch already under way is finished first,
    // so the new request meets a player at rest.
    template <class Start>
    bool Switch(std::string& error, Start start) {
        if (player_.loading || player_.busy) {
            if (!Settle(error)) return false;
        }
        bool done = false;
        start([&done] { done = true; });
        for (int i = 0; i < kSwitchLimitFrames && !done; ++i)
            if (!Frames(1, error)) return false;
        if (!done) return Fail(error, "the switch did not end within 20 s (or the player refused it)");
        return Settle(error);
    }

    // A printed page comes into or goes out of view, through the process's scripted tracker; then
    // frames until the bridge has done with it.
    bool Marker(const Step& step, std::string& error) {
        if (!player_.project || !player_.project->IsAugmentedReality)
            return Fail(error, "the book is not an augmented-reality book");
        // Queue and idle belong to the scripted tracker, and the cast gives null when this run
        // uses another kind.
        auto* tracker = dynamic_cast<engine::ScriptedMarkerTracker*>(&engine::MarkerTracker::Current());
        if (!tracker) return Fail(error, "the marker tracker of this run takes no scripted events");
        engine::ScriptedMarkerTracker::Event event;
        event.kind = step.what == "found" ? engine::ScriptedMarkerTracker::Event::Kind::Found
                                          : engine::ScriptedMarkerTracker::Event::Kind::Lost;
        event.projectId = player_.projectId;
        event.name = step.name;
        event.size = {step.x1, step.y1};
        tracker->Queue(event);
        // An event nobody picks up would leave the tracker busy for good, so the wait is bounded
        // and the leftover is reported as a missing bridge.
        for (int i = 0; i < kSwitchLimitFrames && !tracker->idle(); ++i)
            if (!Frames(1, error)) return false;
        if (!tracker->idle()) return Fail(error, "no augmented-reality bridge took the marker");
        return Settle(error);
    }

    // Library runs: frames, paced to the wall clock while the network is busy (the download's stall
    // rule counts frame time), until the store, the book or a downloaded book shows; at most 60 s.
    bool Await(const Step& step, std::string& error) {
        LibraryApp* library = app_.library();
        if (!library) return Fail(error, "await needs the library mode (--library)");
        auto reached = [&] {
            if (step.what == "downloaded") return library->IsDownloaded(step.name);
            const LibraryApp::Shown want = step.what == "store" ? LibraryApp::Shown::Store : LibraryApp::Shown::Book;
            // The book counts as reached once its transition has uncovered it, so the next step
            // can act on it at once. The store is accepted without that test.
            const bool covered = player_.sceneSwitch && player_.sceneSwitch->Covering();
            return library->shown() == want && (want == LibraryApp::Shown::Store || !covered);
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!reached()) {
            // These two cases would end in nothing but the time limit, so they fail at once with
            // their own reason. The key is looked up on the first pass, so the book must already
            // be listed when the step starts, for example after "await store".
            if (step.what == "downloaded" && library->DownloadFailed(step.name))
                return Fail(error, "the download of \"" + step.name + "\" failed");
            if (step.what == "downloaded" && !library->FindBook(step.name))
                return Fail(error, "the store has no book \"" + step.name + "\"");
            if (std::chrono::steady_clock::now() > deadline) return Fail(error, "not reached within 60 s");
            if (engine::WebRequest::RunningCount() > 0) engine::WebRequest::WaitForActivity(16);
            if (!Frames(1, error)) return false;
        }
        return true;
    }

    // Taps the middle of a shell button, then lets its popup move (0.5 s).
    bool Press(const std::string& name, std::string& error) {
        SingleBookShell* shell = app_.shell();
        if (!shell) return Fail(error, "this run has no shell (not the single-book app)");
        engine::Button* button = shell->FindButton(name);
        if (!button) return Fail(error, "no shell button \"" + name + "\" is showing");
        engine::Vector3 corners[4];
        button->rectTransform()->GetWorldCorners(corners);
        // Corners 0 and 2 lie diagonally opposite, so their average is the middle: 100, 40 and
        // 300, 120 give 200, 80. They go to the input as they are, without the turn that ToInput
        // gives a script's coordinates.
        const engine::Vector2 at{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f};
        engine::Input::InjectMouseButton(0, true, at);
        if (!Frames(2, error)) return false;
        engine::Input::InjectMouseButton(0, false, at);
        return Frames(kFramesPerSecond / 2, error);
    }

    // Runs no frames and judges the state as it stands, so a script has to wait first for anything
    // still to come. A run without a shell counts as showing "none".
    bool Expect(const Step& step, std::string& error) {
        if (step.what == "shell") {
            const std::string now = app_.shell() ? app_.shell()->ShownPopup() : std::string("none");
            if (now != step.name) return Fail(error, "the shell popup up is \"" + now + "\"");
            return true;
        }
        if (step.what == "scene") {
            const std::string now = SceneName(player_.GetCurrentScene());
            if (now != step.name) return Fail(error, "the scene shown is \"" + now + "\"");
        } else if (step.what == "page") {
            const int now = player_.GetCurrentPageIndex();
            if (now != step.index)
                return Fail(error, now < 0 ? "no page is shown (" + SceneName(player_.GetCurrentScene()) + ")"
                                           : "page " + std::to_string(now) + " is shown");
        } else {
            // The parser admits four words and three are handled above, so this is "popup".
            const std::string now = SceneName(player_.GetCurrentPopup());
            if (now != step.name) return Fail(error, "the open popup is \"" + now + "\"");
        }
        return true;
    }

    PictureBookApp& app_;
    ViziVuzuza::Player& player_;
    const std::string& fileName_;
    int shotsEvery_;
    std::string shotsStem_;
    // Points into the script's own list, at the step being played; null until the first Run.
    const Step* step_ = nullptr;
    // Frames since the script began, not since the step began.
    int frame_ = 0;
};

}  // namespace

// Gives either the complete script or nothing; the first bad line decides. A text without any
// steps is a valid script, and playing it succeeds.
std::optional<AppScript> AppScript::Parse(std::string_view text, const std::string& fileName, std::string& error) {
    AppScript script;
    script.fileName_ = fileName;
    int lineNumber = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        // When no line break is left, end is npos and substr takes all the rest, so a last line
        // without a break is read too.
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank and comment lines are counted as well, so that the number in a message matches the
        // one in an editor.
        ++lineNumber;
        // A # starts a comment anywhere in the line, even inside a name: "scene Room #2" becomes
        // "scene Room".
        if (const size_t hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
        const std::vector<std::string> words = Words(line);
        if (words.empty()) continue;
        Step step;
        step.line = lineNumber;
        step.text = Rest(words, 0);
        if (const std::string why = ParseStep(words, step); !why.empty()) {
            error = fileName + ":" + std::to_string(lineNumber) + ": " + step.text + ": " + why;
            return std::nullopt;
        }
        script.steps_.push_back(std::move(step));
    }
    return script;
}

std::optional<AppScript> AppScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "--script " + path + ": cannot read the file";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The temporary string lives until Parse returns, and the steps hold copies of their words, so
    // no view into it remains.
    return Parse(text.str(), path, error);
}

bool AppScript::Run(PictureBookApp& app, std::string& error, int shotsEvery, const std::string& shotsStem) const {
    // Has to come before the Runner is made, since its constructor dereferences the player.
    if (!app.player()) {
        error = fileName_ + ": a script needs a book (not --demo)";
        return false;
    }
    // One Runner for all the steps, which is what carries the frame count from one to the next.
    Runner runner(app, fileName_, shotsEvery, shotsStem);
    for (const Step& step : steps_)
        if (!runner.Run(step, error)) return false;
    return true;
}

}  // namespace app
