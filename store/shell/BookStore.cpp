/*
 * Moves between the store and the player by calling hooks in a fixed order behind the loading
 * screen. Create loads the catalogue into data_, SwitchToPlayer opens a book and SwitchBackToStore
 * unloads it. The two switches share loading_, which is set before the loading screen is asked to
 * show and cleared as the last step of the final callback, so requests in between return false.
 */
#include "store/shell/BookStore.h"

#include <utility>

#include "engine/core/Log.h"
#include "foundation/tween/Tween.h"
#include "store/StoreSettings.h"
#include "store/shell/LoadingScreen.h"
#include "store/structure/Book.h"
#include "store/structure/Data.h"

namespace BookStore {

namespace {
// The catalogue's tiles settle before the loading screen lifts.
constexpr float kRevealDelay = 1.5f;
}  // namespace

BookStore::BookStore(Hooks hooks, Orchel::LoadingScreen& loadingScreen) : hooks_(std::move(hooks)), loadingScreen_(loadingScreen) {}

BookStore::~BookStore() {
    // The reveal timer's completion uses this object, so it is stopped along with it.
    Tween::Stop(TweenTargetRef(this));
    if (instance == this) instance = nullptr;
}

std::string BookStore::Url() const {
    if (developerMode && !developerUrl.empty()) return developerUrl;
    return StoreSettings::Url();
}

// The folders are prepared before the catalogue is requested. Without a loadCatalogue hook the
// loading screen stays up.
void BookStore::Create(int screenWidth, int screenHeight) {
    instance = this;
    retinaSuffix = Structure::Data::RetinaSuffixFor(screenWidth, screenHeight);
    loadingScreen_.Show();
    Call(hooks_.initializeFiles);
    Call(hooks_.playMusic);
    if (!hooks_.loadCatalogue) return;
    hooks_.loadCatalogue([this](std::shared_ptr<Structure::Data> data, bool) {
        // No catalogue at all (offline on a first run): the loading screen stays with its
        // message; the file layer tries the server again on the next start.
        if (!data) {
            engine::Log::Warning("store: no catalogue could be loaded (offline on a first run?); the store stays empty");
            return;
        }
        data_ = std::move(data);
        Call(hooks_.onCatalogue, *data_);
        // A tween with no update step serves as a plain timer; naming this object as target lets
        // the destructor cancel it.
        Tween::Value(kRevealDelay)->Target(TweenTargetRef(this))->OnComplete([this] { loadingScreen_.Hide(); })->Start();
    });
}

bool BookStore::SwitchToPlayer(Structure::Book* book) {
    if (loading_ || !book) return false;
    // The folder is looked up before any state changes, so a refused book leaves the music and the
    // current book alone.
    const std::string folder = hooks_.bookPath ? hooks_.bookPath(*book) : std::string();
    if (folder.empty()) {
        engine::Log::Error("store: the book \"" + book->key + "\" has no folder to open; download it first");
        return false;
    }
    loading_ = true;
    Call(hooks_.stopMusic);
    currentBook_ = book;
    if (hooks_.setPlayerLocale && hooks_.languageCode) hooks_.setPlayerLocale(hooks_.languageCode());
    // Opening waits for the loading screen's callback, and the locale has been set by then, so the
    // book loads with the right language.
    loadingScreen_.Show([this, folder] {
        hooks_.loadBook(
            folder,
            [this] {
                Call(hooks_.showStoreCanvas, false);
                loadingScreen_.Hide();
                loading_ = false;
            },
            [this, folder] {
                engine::Log::Error("store: the book in " + folder + " could not be opened; back to the store (download it again)");
                // A failed opening undoes the earlier steps: no current book, the canvas shown and
                // the music, stopped above, playing again.
                currentBook_ = nullptr;
                Call(hooks_.showStoreCanvas, true);
                loadingScreen_.Hide();
                Call(hooks_.playMusic);
                loading_ = false;
            });
    });
    return true;
}

bool BookStore::SwitchBackToStore() {
    if (loading_) return false;
    loading_ = true;
    // The current book is forgotten at once, before the player has finished unloading.
    currentBook_ = nullptr;
    loadingScreen_.Show([this] {
        hooks_.unloadBook([this] {
            Call(hooks_.showStoreCanvas, true);
            loadingScreen_.Hide();
            Call(hooks_.playMusic);
            loading_ = false;
        });
    });
    return true;
}

void BookStore::OnApplicationQuit() { Call(hooks_.savePreferences); }

// Coming back from a pause writes nothing.
void BookStore::OnApplicationPause(bool paused) {
    if (paused) Call(hooks_.savePreferences);
}

}  // namespace BookStore
