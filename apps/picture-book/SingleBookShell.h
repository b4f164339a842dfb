#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "player/Player.h"

namespace engine {
class Button;
class Entity;
}  // namespace engine
namespace Orchel {
class LoadingScreen;
}
class BookEditorAPIHandler;
class SceneController;
class ScenesManager;
class UIController;
namespace BookStore {
class AlertPopup;
class AssetsManager;
class ConnectionErrorPopup;
class ExitPopup;
class ForParentsPopup;
class LanguagesPoup;
class ParentsGatePopup;
class Preferences;
class SettingsPopup;
class UserPreferences;
namespace Single {
class SingleStore;
}
}  // namespace BookStore

namespace app {

class ShellArt;
class ShellScreens;

// The single-book app around the player, as a family installs it: the shell's user state and
// settings, the loading screen, the start-up sequence that opens the one book, the back key, the
// book's links and messages, the grown-ups' buttons and the popups behind the parents' gate.
//
// Start-up: Start() plays the splash (when a player for it is set in playSplash) and then runs the
// single-book controller: 0.3 s, the loading screen fades in, the catalogue is read (the server's
// when one is set, else the local or packaged copy, else none: the book ships with the app and
// opens without one), 0.5 s, the book opens, the loading screen fades out and the grown-ups'
// buttons fade in. Every step is a line in trace().
class SingleBookShell {
public:
    struct Options {
        std::string book;    // the book package folder or address the player opens
        std::string locale;  // --locale: the book's language, else the UI language's
    };

    SingleBookShell(ViziVuzuza::Player& player, Options options);
    ~SingleBookShell();
    SingleBookShell(const SingleBookShell&) = delete;
    SingleBookShell& operator=(const SingleBookShell&) = delete;

    // The splash, before the loading screen: given the rest of start-up to run when it has ended.
    // Empty: no splash.
    std::function<void(std::function<void()> next)> playSplash;
    // The book's first page shows / the book could not be opened (the reason in words).
    std::function<void()> onBookOpen;
    std::function<void(ViziVuzuza::Player::Error, const std::string& reason)> onBookFailed;

    void Start();

    // The book shows and the loading screen has gone.
    bool Up() const;
    const std::vector<std::string>& trace() const { return trace_; }

    // The active shell button named `name` (e.g. "SettingsButton", "Key7"), or none.
    engine::Button* FindButton(const std::string& name) const;
    // The shell popup that is up, by its name ("gate", "settings", "exit", "for-parents",
    // "alert", "connection-error"), or "none".
    std::string ShownPopup() const;

    ViziVuzuza::Player& player() { return player_; }
    Orchel::LoadingScreen& loadingScreen() { return *loadingScreen_; }
    SceneController& sceneController() { return *sceneController_; }
    BookStore::Single::SingleStore& store() { return *store_; }
    BookEditorAPIHandler& messages() { return *messages_; }
    BookStore::ParentsGatePopup& gate() { return *gate_; }
    BookStore::SettingsPopup& settings() { return *settings_; }
    BookStore::ExitPopup& exitPopup() { return *exit_; }
    BookStore::ForParentsPopup& forParents() { return *forParents_; }
    BookStore::LanguagesPoup& languages() { return *languages_; }
    BookStore::AlertPopup& alert() { return *alert_; }
    BookStore::ConnectionErrorPopup& connectionError() { return *connectionError_; }
    BookStore::Preferences& preferences() { return *preferences_; }
    BookStore::UserPreferences& user() { return *user_; }
    ShellArt& art() { return *art_; }
    // The grown-ups' buttons (the hub's for-parents group): faded in once the book shows, out in
    // the book's game areas.
    void ShowForParents();
    void HideForParents();
    // Reopens the book in the UI language `name` behind the loading screen; false when it is none.
    bool ChangeLanguage(const std::string& name);

private:
    void MakeUserState();
    void MakeModels();
    void BindPlayer();
    void Trace(const std::string& line);

    ViziVuzuza::Player& player_;
    Options options_;
    engine::Entity* root_ = nullptr;  // the shell's behaviours and drawn screens
    BookStore::UserPreferences* user_ = nullptr;
    BookStore::Preferences* preferences_ = nullptr;
    BookStore::AssetsManager* assets_ = nullptr;
    std::unique_ptr<ShellArt> art_;
    std::unique_ptr<Orchel::LoadingScreen> loadingScreen_;
    std::unique_ptr<SceneController> sceneController_;
    std::unique_ptr<BookEditorAPIHandler> messages_;
    std::unique_ptr<BookStore::ParentsGatePopup> gate_;
    std::unique_ptr<BookStore::SettingsPopup> settings_;
    std::unique_ptr<BookStore::ExitPopup> exit_;
    std::unique_ptr<BookStore::ForParentsPopup> forParents_;
    std::unique_ptr<BookStore::LanguagesPoup> languages_;
    std::unique_ptr<BookStore::AlertPopup> alert_;
    std::unique_ptr<BookStore::ConnectionErrorPopup> connectionError_;
    std::unique_ptr<BookStore::Single::SingleStore> store_;
    std::unique_ptr<ShellScreens> screens_;
    std::unique_ptr<UIController> ui_;
    std::unique_ptr<ScenesManager> scenes_;
    std::vector<std::string> trace_;
    bool bookShown_ = false;
    bool reloading_ = false;  // a language reload runs; its scene change takes the loading screen down
};

}  // namespace app
