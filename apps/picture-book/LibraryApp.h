#pragma once

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Handle.h"

namespace engine {
class Behaviour;
class Entity;
class Text;
class Texture2D;
}  // namespace engine

namespace ViziVuzuza {
class Player;
}

namespace Orchel {
class LoadingScreen;
}

namespace BookStore {
class AssetsManager;
class BookStore;
namespace UI {
class Book;
class Coins;
class Present;
}  // namespace UI
namespace Structure {
class Book;
class Data;
}  // namespace Structure
}  // namespace BookStore

namespace app {

// The library mode of the app (--library): the store screen with the book server's catalogue as
// tiles on a shelf, drawn in code. A tap on a tile downloads the book (its progress runs along the
// tile's foot) or, once it is down, opens it in the player; the back key (or the shelf button in the
// corner) brings the reader back to the store. The book server's address, store name and CA come
// from the store settings (PB_BOOKSERVER_URL, PB_STORE_NAME, PB_CA_BUNDLE); `scripts/run --library`
// starts the development server with the sample books and sets them.
class LibraryApp {
public:
    enum class Shown { Loading, Store, Switching, Book };

    // Builds the store's objects and starts loading the catalogue.
    LibraryApp(ViziVuzuza::Player* player, int width, int height);
    ~LibraryApp();
    LibraryApp(const LibraryApp&) = delete;
    LibraryApp& operator=(const LibraryApp&) = delete;

    Shown shown() const;
    // The catalogue has been laid out as tiles.
    bool listed() const { return listed_; }
    int tileCount() const { return static_cast<int>(tiles_.size()); }
    // The book behind a key; null when the catalogue has none.
    BookStore::Structure::Book* FindBook(const std::string& key) const;
    bool IsDownloaded(const std::string& key) const;
    // The tile's download failed (its message shows on the tile); cleared by the next try.
    bool DownloadFailed(const std::string& key) const;
    // What a tap on the tile does: download the book, or open it once it is down.
    void Choose(BookStore::Structure::Book& book);
    // The back key: from the book to the store.
    void Back();

    // The top bar: the coin counter (climbing to the stored total over a few frames) and the daily
    // present, which a tap opens while it is there.
    int32_t shownCoins() const;
    BookStore::UI::Present& present() { return *present_; }
    void OpenPresent();

private:
    struct Tile;
    void BuildScreen();
    void BuildLoadingScreen();
    void BuildTopBar();
    void UpdateTopBar();
    void ShowPresent();
    void LayOut(const BookStore::Structure::Data& data);
    Tile* TileOf(const std::string& key) const;
    void ShowStatus(Tile& tile, const std::string& text);

    ViziVuzuza::Player* player_;
    int width_, height_;
    engine::Entity* root_ = nullptr;
    engine::Entity* storeCanvas_ = nullptr;
    engine::Entity* shelf_ = nullptr;
    engine::Entity* backButton_ = nullptr;
    engine::Entity* loadingCanvas_ = nullptr;
    engine::Text* heading_ = nullptr;
    BookStore::AssetsManager* assets_ = nullptr;
    std::unique_ptr<Orchel::LoadingScreen> loadingScreen_;
    std::unique_ptr<BookStore::BookStore> store_;
    std::vector<std::unique_ptr<Tile>> tiles_;
    std::unique_ptr<BookStore::UI::Coins> coins_;
    std::unique_ptr<BookStore::UI::Present> present_;
    engine::EventSubscription coinsChanged_;
    engine::Handle<engine::Behaviour> eachFrame_;
    engine::Entity* presentButton_ = nullptr;
    engine::Text* presentLabel_ = nullptr;
    std::string presentLabelText_;  // the present's label as last drawn (rebuilt only when it changes)
    std::mt19937 random_{std::random_device{}()};
    std::vector<std::shared_ptr<engine::Texture2D>> textures_;  // the drawn shapes the sprites point into
    bool listed_ = false;
};

}  // namespace app
