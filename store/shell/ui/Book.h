#pragma once

#include <functional>
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Handle.h"

namespace engine {
class Entity;
class RawImage;
class RectTransform;
class Text;
class Texture2D;
class UIImage;
}  // namespace engine

namespace BookStore {
class AssetsManager;
namespace Structure {
class Book;
}

namespace UI {

// One catalogue book's tile in the store: its cover (or its title until the cover arrives), a
// "NEW" or "UPDATED" label, and the download progress. The parts are the store screen's objects;
// any of them may be left unset. A tap on the cover (UI::Cover) opens the book.
class Book : public engine::Behaviour {
public:
    // 8-bit RGBA colours of the label bar.
    static constexpr unsigned char kNewColor[4] = {38, 181, 23, 255};
    static constexpr unsigned char kUpdatedColor[4] = {12, 178, 255, 255};

    Structure::Book* bookData = nullptr;  // the catalogue keeps it alive while the tile shows
    AssetsManager* assets = nullptr;      // the store file layer; unset: AssetsManager::instance
    engine::Handle<engine::RawImage> coverImage;
    engine::Handle<engine::Text> titleText;
    engine::Handle<engine::Entity> downloadProgressBar;
    engine::Handle<engine::RectTransform> downloadProgress;
    engine::Handle<engine::UIImage> labelBar;
    engine::Handle<engine::Text> labelText;
    engine::Handle<engine::Entity> downloadGo;  // the download mark, shown while not downloaded
    int listingOrder = 0;
    // Told after OpenBook (the store downloads or opens the book).
    std::function<void(Book&)> onOpen;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A tap on the cover: a new book loses its new mark.
    void OpenBook();
    void DeleteBook() {}
    void UpdateDownloadProgress(bool visible, float progress);
    virtual void UpdateLabel();

    const std::shared_ptr<engine::Texture2D>& cover() const { return cover_; }
    bool destroyed() const { return destroyed_; }

private:
    AssetsManager* Assets() const;

    std::shared_ptr<engine::Texture2D> cover_;
    bool destroyed_ = false;
    // Cover replies check this, not the tile: it may be gone by the time the cover arrives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace UI
}  // namespace BookStore
