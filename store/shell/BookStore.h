#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Orchel {
class LoadingScreen;
}

namespace BookStore {

class BasePopup;
namespace Structure {
class Book;
class Data;
}  // namespace Structure

// The library controller: the store screen with the catalogue's books, opening a downloaded book in
// the player and coming back from it. One switch at a time: from the request until the player
// reports completion every further switch is refused, so a double tap on a tile opens the book once.
//
//   Create     the loading screen is up while the file layer prepares its folders and loads the
//              catalogue; 1.5 s after a catalogue arrives the loading screen fades out.
//   SwitchToPlayer     music fades out, the loading screen comes up, the player opens the book's
//              downloaded folder; once its first scene shows, the store canvas hides and the
//              loading screen fades out.
//   SwitchBackToStore  the loading screen comes up, the player unloads the book, the store canvas
//              shows again, the loading screen fades out and the music plays.
class BookStore {
public:
    using OnCatalogue = std::function<void(std::shared_ptr<Structure::Data>, bool updated)>;

    // What the controller acts on. loadCatalogue, bookPath, loadBook and unloadBook are required;
    // the rest may be left empty.
    struct Hooks {
        std::function<void()> initializeFiles;           // the store file layer prepares its folders
        std::function<void(OnCatalogue)> loadCatalogue;  // the file layer's LoadData
        std::function<std::string(const Structure::Book&)> bookPath;  // empty: no folder for it
        // Opens the book folder; onComplete runs once its first scene shows, onFail when the book
        // cannot be opened (the store comes back rather than leaving the loading screen up).
        std::function<void(const std::string& folder, std::function<void()> onComplete, std::function<void()> onFail)> loadBook;
        std::function<void(std::function<void()> onComplete)> unloadBook;
        std::function<void(bool shown)> showStoreCanvas;
        std::function<void()> playMusic;
        std::function<void()> stopMusic;  // a 0.5 s fade out
        std::function<std::string()> languageCode;                // the UI language's code
        std::function<void(const std::string&)> setPlayerLocale;  // a language code
        std::function<void()> savePreferences;  // the preference store, when it changed
        // Told when the catalogue arrives (the store screen lays out its tiles).
        std::function<void(const Structure::Data&)> onCatalogue;
    };

    BookStore(Hooks hooks, Orchel::LoadingScreen& loadingScreen);
    virtual ~BookStore();
    BookStore(const BookStore&) = delete;
    BookStore& operator=(const BookStore&) = delete;

    // Set by the library controller only (the single-book controller leaves it empty).
    static inline BookStore* instance = nullptr;

    bool developerMode = false;
    std::string developerUrl;  // the developer server; empty: the production one
    std::string retinaSuffix;  // "" until Create decides from the screen (Data::RetinaSuffixFor)
    BasePopup* currentPopup = nullptr;

    // The base address of the book server (the settings' one, or the developer server's).
    std::string Url() const;

    // The creation step: decides the cover size for the screen and loads the catalogue behind the
    // loading screen.
    void Create(int screenWidth, int screenHeight);
    // Ignored while a switch is under way, or for a book without a downloaded folder (false then).
    virtual bool SwitchToPlayer(Structure::Book* book);
    virtual bool SwitchBackToStore();
    // The application quits or is paused: the preference store is written if it changed.
    void OnApplicationQuit();
    void OnApplicationPause(bool paused);

    std::shared_ptr<Structure::Data> data() const { return data_; }
    Structure::Book* currentBook() const { return currentBook_; }
    bool loading() const { return loading_; }

private:
    template <class F, class... A>
    static void Call(const F& f, A&&... args) {
        if (f) f(std::forward<A>(args)...);
    }

    Hooks hooks_;
    Orchel::LoadingScreen& loadingScreen_;
    std::shared_ptr<Structure::Data> data_;
    Structure::Book* currentBook_ = nullptr;  // a book of data_, which keeps it alive
    bool loading_ = false;
};

}  // namespace BookStore
