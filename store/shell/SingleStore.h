#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orchel {
class LoadingScreen;
}
class SceneController;

namespace BookStore {
class BasePopup;
namespace Structure {
class Book;
class Data;
}  // namespace Structure

namespace Single {

// The single-book shell's controller: from launch to the first page of the one book that ships in
// the application, and afterwards the back key and the links book content opens.
//
// Start-up (every wait a tween on the main thread, so a test steps it on its own clock):
//   0.3 s, then the UI language becomes the player's locale and the catalogue is loaded behind the
//   loading screen; 0.5 s after the catalogue arrives the shipped book opens; once it is up the
//   loading screen fades out and the for-parents button fades in. Beside this the network is
//   tested once a second until it answers, then the book-server client initialises; the book never
//   waits for it. With no catalogue at all (first run offline, nothing packaged or parsed) the book
//   still opens: it ships inside the application and needs no catalogue.
class SingleStore {
public:
    using Params = std::map<std::string, std::string>;
    using OnCatalogue = std::function<void(std::shared_ptr<Structure::Data>, bool updated)>;

    // What the controller acts on. Each may be left empty unless marked.
    struct Hooks {
        std::function<void(OnCatalogue)> loadCatalogue;  // the store file layer's LoadData
        // Opens the book (id, folder); the completion runs once its first scene shows. Required.
        std::function<void(const std::string&, const std::string&, std::function<void()>)> loadBook;
        std::function<std::string()> language;                // UI language name, e.g. "English"
        std::function<void(const std::string&)> setPlayerLocale;  // a language code
        std::function<bool()> internetAvailable;
        std::function<void(std::function<void(bool)>)> initializeServer;
        std::function<void()> hideStoreCanvas;
        std::function<void()> showForParents;
        std::function<void()> showOverlay;  // the single-book overlay, once the server client is up
        std::function<void(const std::string&, const Params&)> sendEvent;
        // The parents' gate: exactly one of the two runs.
        std::function<void(std::function<void()> onSuccess, std::function<void()> onFail)> gate;
        // Opens an http, https or mailto link with the platform's opener (never through a shell).
        std::function<void(const std::string&)> openLink;
        std::function<bool()> isRated;
        std::function<void()> setRated;
        std::function<int()> pageIndex;
        std::function<std::string()> sceneName;
        // The back key's chain.
        std::function<bool()> bookOpen;
        std::function<bool()> playerLoading;
        std::function<bool()> playerPopupShown;
        std::function<void()> hidePlayerPopup;
        std::function<void()> showExitPopup;  // empty: no exit popup placed, the key quits
        std::function<void()> quit;
        std::function<void(const std::string&)> trace;  // one line per start-up step, for tests and logs
    };

    SingleStore(Hooks hooks, Orchel::LoadingScreen& loadingScreen, SceneController& sceneController);
    ~SingleStore();
    SingleStore(const SingleStore&) = delete;
    SingleStore& operator=(const SingleStore&) = delete;

    static inline SingleStore* instance = nullptr;
    static inline std::string locale = "en";

    std::string bookId = "single";
    bool canLoadGameOnAwake = true;
    std::string assetsFolder;  // read-only application assets; the book is in assetsFolder + "/out"
    BasePopup* currentPopup = nullptr;  // the store popup shown last; cleared by the back key

    void Start();
    void LocalizePlayerLocale();
    void LoadData();
    void LoadBook();

    // The back key went down this frame.
    void OnBackKey();
    // A link book content opened: "sendEvent://name,key:value,..." becomes an analytics event;
    // anything else opens behind the parents' gate.
    void OnOpenUrl(const std::string& url);
    bool IsRated() const { return hooks_.isRated && hooks_.isRated(); }
    void OnOpenSocialPage(const std::string& url, std::function<void()> onComplete);
    void OnRate(const std::string& url, std::function<void()> onComplete);

    // "sendEvent://" links: the event name and its parameters; false when the link is not one. A
    // parameter key given twice refuses the event: error says why.
    static bool ParseSendEvent(const std::string& url, std::string& name, Params& params, std::string& error);
    // Only http, https and mailto links leave the application.
    static bool IsOpenableLink(const std::string& url);

    std::shared_ptr<Structure::Data> data() const { return data_; }
    const Structure::Book* currentBook() const { return currentBook_.get(); }

private:
    void After(float seconds, std::function<void()> action);
    void OnCatalogueLoaded(std::shared_ptr<Structure::Data> data);
    void WaitForNetwork();
    void OpenExternal(const std::string& url);
    void Trace(const std::string& line) const;

    Hooks hooks_;
    Orchel::LoadingScreen& loadingScreen_;
    SceneController& sceneController_;
    std::shared_ptr<Structure::Data> data_;
    std::unique_ptr<Structure::Book> currentBook_;
    bool bookLoadStarted_ = false;
};

}  // namespace Single
}  // namespace BookStore
