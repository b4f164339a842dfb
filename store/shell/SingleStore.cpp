/*
 * Drives start-up as a chain of callbacks: Start schedules LoadData, which passes through the
 * loading screen to OnCatalogueLoaded and on to LoadBook, whose completion takes the loading
 * screen down. Beside that chain WaitForNetwork polls on its own. Delays go through After, so the
 * destructor can cancel them together. Links from the book are either parsed and sent as events or
 * pass the gate to OpenExternal. Optional hooks are tested before use; loadBook is called untested
 * because it is required.
 */
#include "store/shell/SingleStore.h"

#include <utility>

#include "engine/core/Log.h"
#include "foundation/data/Hashtable.h"
#include "foundation/misc/NDebug.h"
#include "foundation/tween/Tween.h"
#include "store/LanguageUtils.h"
#include "store/shell/BasePopup.h"
#include "store/shell/LoadingScreen.h"
#include "store/shell/SceneController.h"
#include "store/structure/Book.h"
#include "store/structure/Data.h"

namespace BookStore::Single {

namespace {

constexpr std::string_view kSendEvent = "sendEvent://";
constexpr float kStartDelay = 0.3f;
constexpr float kBookDelay = 0.5f;
constexpr float kNetworkRetry = 1.0f;

std::string Trim(const std::string& text) {
    const char* space = " \t\r\n\v\f";
    size_t begin = text.find_first_not_of(space);
    // Empty or all-blank text ends here; going on with begin at npos would make substr throw.
    if (begin == std::string::npos) return {};
    size_t end = text.find_last_not_of(space);
    return text.substr(begin, end - begin + 1);
}

}  // namespace

SingleStore::SingleStore(Hooks hooks, Orchel::LoadingScreen& loadingScreen, SceneController& sceneController)
    : hooks_(std::move(hooks)), loadingScreen_(loadingScreen), sceneController_(sceneController) {
    instance = this;
}

SingleStore::~SingleStore() {
    // Pending waits have captured this, so they must be stopped before the object goes.
    Tween::Stop(TweenTargetRef(this));
    // Cleared only while it still points here, so a controller destroyed late does not wipe out a
    // newer one.
    if (instance == this) instance = nullptr;
}

void SingleStore::Trace(const std::string& line) const {
    NDebug::Log(line);
    if (hooks_.trace) hooks_.trace(line);
}

// Every wait uses this object as its tween target without a tag: several can run side by side, and
// one Stop on the target ends them all.
void SingleStore::After(float seconds, std::function<void()> action) {
    Tween::Value(seconds)->Target(TweenTargetRef(this))->OnComplete(std::move(action))->Start();
}

void SingleStore::Start() {
    Trace("start");
    After(kStartDelay, [this] {
        LocalizePlayerLocale();
        // With the flag off only the locale is set here, and the book stays closed until LoadData
        // or LoadBook is called.
        if (canLoadGameOnAwake) LoadData();
    });
    WaitForNetwork();
}

// When the language yields no code, locale keeps its earlier value, "en" unless something changed
// it, and that value still goes to the player.
void SingleStore::LocalizePlayerLocale() {
    std::string language = hooks_.language ? hooks_.language() : std::string();
    std::string code = LanguageUtils::ConvertLanguageToCode(language);
    if (!code.empty()) locale = code;
    Trace("locale " + locale);
    if (hooks_.setPlayerLocale) hooks_.setPlayerLocale(locale);
}

void SingleStore::LoadData() {
    Trace("Assign book data");
    Hashtable record;
    record.Set("key", Value(bookId));
    currentBook_ = std::make_unique<Structure::Book>(record);
    Trace("Start Loading data");
    loadingScreen_.Show([this] {
        Trace("loading screen up");
        if (!hooks_.loadCatalogue) {
            OnCatalogueLoaded(nullptr);
            return;
        }
        hooks_.loadCatalogue([this](std::shared_ptr<Structure::Data> data, bool) { OnCatalogueLoaded(std::move(data)); });
    });
}

// A null answer still leads to LoadBook but does not clear data_ from an earlier answer. A second
// catalogue replaces data_ even though the book is already opening.
void SingleStore::OnCatalogueLoaded(std::shared_ptr<Structure::Data> data) {
    // The store file layer may answer twice (the local copy, then the server's newer one); the
    // book opens once.
    Trace(data ? "catalogue loaded" : "no catalogue");
    if (data) {
        data->SetLanguageSuffix("ru");
        data_ = std::move(data);
    } else {
        engine::Log::Warning("No book catalogue could be read (offline first run?); opening the shipped book without it");
    }
    LoadBook();
}

void SingleStore::LoadBook() {
    if (bookLoadStarted_) return;
    // Set before the delay starts, so another catalogue answer within those 0.5 s cannot schedule
    // a second opening.
    bookLoadStarted_ = true;
    After(kBookDelay, [this] {
        Trace("open book");
        hooks_.loadBook(bookId, assetsFolder + "/out", [this] {
            Trace("book open");
            if (hooks_.hideStoreCanvas) hooks_.hideStoreCanvas();
            loadingScreen_.Hide([this] {
                Trace("loading screen gone");
                if (hooks_.showForParents) hooks_.showForParents();
            });
        });
    });
}

// An unset internetAvailable hook counts as offline, so polling then lasts as long as the
// controller. Each retry runs from a new tween, so the calls do not nest.
void SingleStore::WaitForNetwork() {
    if (!hooks_.internetAvailable || !hooks_.internetAvailable()) {
        Trace("offline");
        After(kNetworkRetry, [this] { WaitForNetwork(); });
        return;
    }
    Trace("online");
    if (!hooks_.initializeServer) return;
    hooks_.initializeServer([this](bool success) {
        Trace(success ? "server ready" : "server failed");
        if (hooks_.showOverlay) hooks_.showOverlay();
    });
}

// One press does one thing, tried from the topmost layer down: store popup, player popup, previous
// scene, exit popup, quit. Before the book is open, or while the player is loading, the key does
// nothing. BackScene is both the test and the action: a true result ends the chain.
void SingleStore::OnBackKey() {
    if (!hooks_.bookOpen || !hooks_.bookOpen()) return;
    if (hooks_.playerLoading && hooks_.playerLoading()) return;
    if (currentPopup) {
        BasePopup* popup = currentPopup;
        // Cleared before Hide, so code run by Hide no longer finds this popup as the current one.
        currentPopup = nullptr;
        popup->Hide();
    } else if (hooks_.playerPopupShown && hooks_.playerPopupShown()) {
        if (hooks_.hidePlayerPopup) hooks_.hidePlayerPopup();
    } else if (sceneController_.BackScene()) {
        NDebug::Log("back");
    } else if (hooks_.showExitPopup) {
        hooks_.showExitPopup();
    } else if (hooks_.quit) {
        hooks_.quit();
    }
}

bool SingleStore::ParseSendEvent(const std::string& url, std::string& name, Params& params, std::string& error) {
    if (url.rfind(kSendEvent, 0) != 0) return false;
    error.clear();
    std::string body;
    // Drops the prefix wherever it occurs in the link, not just at the front.
    for (size_t i = 0; i < url.size();) {
        if (url.compare(i, kSendEvent.size(), kSendEvent) == 0) {
            i += kSendEvent.size();
        } else {
            body += url[i++];
        }
    }
    params.clear();
    // With no colon there are no parameters and commas are not split: "a,b" is one event named
    // "a,b".
    if (body.find(':') == std::string::npos) {
        name = body;
        return true;
    }
    size_t start = 0;
    bool first = true;
    while (start <= body.size()) {
        size_t comma = body.find(',', start);
        std::string piece = body.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (first) {
            name = piece;
            first = false;
        } else if (size_t colon = piece.find(':'); colon != std::string::npos) {
            std::string key = piece.substr(0, colon);
            std::string value = piece.substr(colon + 1);
            // emplace leaves an existing key alone and reports false, which is how a repeated key
            // is noticed.
            if (!params.emplace(key, value.substr(0, value.find(':'))).second) {
                error = "the event link \"" + url + "\" gives the parameter \"" + key + "\" twice; give each once";
                params.clear();
                return true;
            }
        }
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return true;
}

bool SingleStore::IsOpenableLink(const std::string& url) {
    std::string link = Trim(url);
    size_t colon = link.find(':');
    if (colon == std::string::npos) return false;
    std::string scheme = link.substr(0, colon);
    for (char& c : scheme) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (scheme == "mailto") return link.size() > colon + 1;
    if (scheme != "http" && scheme != "https") return false;
    // A host must follow; control characters never reach the opener.
    if (link.compare(colon, 3, "://") != 0 || link.size() <= colon + 3) return false;
    // Read as unsigned char so that bytes of 0x80 and above, as in UTF-8 text, are not negative
    // and mistaken for control characters.
    for (unsigned char c : link)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

void SingleStore::OpenExternal(const std::string& url) {
    std::string link = Trim(url);
    if (!IsOpenableLink(link)) {
        engine::Log::Error("The link \"" + link + "\" is not opened: only http, https and mailto links leave the book");
        return;
    }
    if (hooks_.openLink) hooks_.openLink(link);
}

// Event links skip the gate because they do not leave the book. One with a repeated key is logged
// and ends here too, rather than being tried as an external link.
void SingleStore::OnOpenUrl(const std::string& url) {
    std::string name;
    Params params;
    std::string error;
    if (ParseSendEvent(url, name, params, error)) {
        if (!error.empty())
            engine::Log::Error("Book event not sent: " + error);
        else if (hooks_.sendEvent)
            hooks_.sendEvent(name, params);
        return;
    }
    if (!hooks_.gate) return;  // no gate, no way out of the book
    hooks_.gate([this, url] { OpenExternal(url); }, [] {});
}

void SingleStore::OnOpenSocialPage(const std::string& url, std::function<void()> onComplete) {
    if (!hooks_.gate) return;
    // Both gate outcomes run onComplete, so the caller is told whether or not the link was opened.
    hooks_.gate(
        [this, url, onComplete] {
            OpenExternal(url);
            if (onComplete) onComplete();
        },
        [onComplete] {
            if (onComplete) onComplete();
        });
}

void SingleStore::OnRate(const std::string& url, std::function<void()> onComplete) {
    if (!hooks_.gate) return;
    hooks_.gate(
        [this, url, onComplete] {
            OpenExternal(url);
            if (hooks_.setRated) hooks_.setRated();
            // Without a pageIndex hook the event reports scene "0"; scene_name is left out when it
            // is unknown or empty.
            Params params{{"scene_index", std::to_string(hooks_.pageIndex ? hooks_.pageIndex() : 0)}};
            if (hooks_.sceneName) {
                std::string scene = hooks_.sceneName();
                if (!scene.empty()) params["scene_name"] = scene;
            }
            if (hooks_.sendEvent) hooks_.sendEvent("rate", params);
            if (onComplete) onComplete();
        },
        [onComplete] {
            if (onComplete) onComplete();
        });
}

}  // namespace BookStore::Single
