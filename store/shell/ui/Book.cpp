/*
 * Fills a store tile from its catalogue record. Awake puts a Cover on the image, which sends taps
 * back to OpenBook; Start sets the title and asks the file layer for the cover, whose reply swaps
 * the title for the picture. UpdateLabel is run again after each change that can affect the label.
 */
#include "store/shell/ui/Book.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Entity.h"
#include "engine/math/Color32.h"
#include "engine/platform/Localization.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "store/files/AssetsManager.h"
#include "store/shell/ui/Cover.h"
#include "store/structure/Book.h"

namespace BookStore::UI {

namespace {

std::string Upper(std::string text) {
    // toupper is undefined for negative values, hence the unsigned char. It works byte by byte,
    // not on multi-byte characters.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

engine::Color Rgba(const unsigned char (&c)[4]) { return engine::Color(engine::Color32(c[0], c[1], c[2], c[3])); }

}  // namespace

AssetsManager* Book::Assets() const { return assets ? assets : AssetsManager::instance; }

void Book::Awake() {
    if (engine::RawImage* image = coverImage.get()) image->entity()->AddBehaviour<Cover>()->book = this;
}

void Book::Start() {
    if (!bookData) return;
    if (engine::Text* title = titleText.get()) title->SetText(bookData->title.empty() ? bookData->key : bookData->title);
    if (AssetsManager* files = Assets()) {
        // The reply holds only a weak token and a handle, so it neither keeps the tile alive nor
        // touches one that is gone.
        std::weak_ptr<bool> alive = alive_;
        engine::Handle<Book> self(this);
        files->Load(bookData->CoverPath(), bookData->version, [alive, self](std::shared_ptr<engine::Texture2D> texture) {
            Book* tile = self.get();
            if (alive.expired() || !tile || !texture) return;  // no cover: the title stays
            tile->cover_ = std::move(texture);
            if (engine::RawImage* image = tile->coverImage.get()) image->SetTexture(tile->cover_.get());
            if (engine::Text* title = tile->titleText.get()) title->entity()->SetActive(false);
        });
    }
    UpdateLabel();
}

void Book::OnDestroy() {
    destroyed_ = true;
    alive_.reset();
    // The image was given a plain pointer, so it must let go of the texture before cover_ releases
    // it.
    if (engine::RawImage* image = coverImage.get()) image->SetTexture(nullptr);
    cover_.reset();
}

void Book::UpdateLabel() {
    engine::UIImage* bar = labelBar.get();
    if (!bar || !bookData) return;
    // New wins over updated when both are set; with neither, the bar is hidden.
    const char* term = bookData->IsNew() ? "new" : bookData->IsUpdated() ? "updated" : nullptr;
    bar->entity()->SetActive(term != nullptr);
    if (!term) return;
    bar->SetColor(Rgba(bookData->IsNew() ? kNewColor : kUpdatedColor));
    if (engine::Text* text = labelText.get()) text->SetText(Upper(engine::Localization::Translate(term)));
}

void Book::OpenBook() {
    if (bookData && bookData->IsNew()) {
        bookData->SetIsNew(false);
        // The label may now turn to "updated" rather than vanish, if the book is that as well.
        UpdateLabel();
    }
    if (onOpen) onOpen(*this);
}

void Book::UpdateDownloadProgress(bool visible, float progress) {
    if (engine::Entity* bar = downloadProgressBar.get()) bar->SetActive(visible);
    if (engine::RectTransform* rect = downloadProgress.get()) {
        // The bar's right anchor is the progress itself: 0.25 ends it at a quarter of its parent's
        // width, and 1.5 is held at 1.
        rect->SetAnchorMax({std::clamp(progress, 0.0f, 1.0f), 1.0f});
    }
    if (engine::Entity* mark = downloadGo.get()) {
        AssetsManager* files = Assets();
        // Without a file layer or a book the download cannot be confirmed, so the mark stays
        // visible.
        mark->SetActive(!(files && bookData && files->IsBookDownloaded(bookData)));
    }
    UpdateLabel();
}

}  // namespace BookStore::UI
