/*
 * Picks a banner from the loader, decodes its picture file and hands it to the hooks that draw and
 * animate it. ShowMarketingBanner leads to ShowBanner, which sets the link a tap opens and holds
 * the loader's canSwitchBanner at false until HideMarketingBanner sets it back.
 */
#include "store/shell/LoadImageFromCache.h"

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/render/Texture2D.h"
#include "store/shell/BannerLoader.h"
#include "store/shell/SingleStore.h"

LoadImageFromCache::LoadImageFromCache(Hooks hooks) : hooks_(std::move(hooks)) {
    if (!instance) instance = this;
}

LoadImageFromCache::~LoadImageFromCache() {
    if (instance == this) instance = nullptr;
}

std::shared_ptr<engine::Texture2D> LoadImageFromCache::LoadImage(const std::string& path) {
    if (path.empty() || !engine::Files::IsFile(path)) return nullptr;
    std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAll(path);
    if (!bytes) return nullptr;
    std::shared_ptr<engine::Texture2D> texture(engine::Texture2D::Decode(*bytes).release());
    // Clamping keeps the picture's edges from blending with the opposite side when it is scaled.
    if (texture) texture->SetWrapMode(engine::TextureWrapMode::Clamp);
    return texture;
}

void LoadImageFromCache::ShowBanner(int n) {
    if (n < 0 || isInGame || !loader || n >= static_cast<int>(loader->banners.size())) return;
    const BannerLoader::Banner& slot = loader->banners[static_cast<size_t>(n)];
    std::shared_ptr<engine::Texture2D> image = LoadImage(slot.localImagePath);
    // Picture and link are both checked before any state changes, so a slot lacking either leaves
    // the current banner, its link and the loader as they were.
    if (!image) {
        engine::Log::Info("No Image");
        return;
    }
    if (slot.linkUrl.empty()) {
        engine::Log::Info("No Banner URL");
        return;
    }
    if (hooks_.setImage) hooks_.setImage(std::move(image));
    link_ = slot.linkUrl;
    loader->currentBanner = n;
    loader->canSwitchBanner = false;
    isShowing_ = true;
    if (hooks_.play) hooks_.play("MarketingBannerShow");
}

void LoadImageFromCache::OnTap() {
    if (link_.empty() || !hooks_.gate) return;
    // Copied because the gate may answer later, when another banner could have replaced link_; the
    // parent gets the link that was tapped.
    const std::string url = link_;
    hooks_.gate([this, url] {
        if (!BookStore::Single::SingleStore::IsOpenableLink(url)) {
            engine::Log::Warning("banners: a banner link that is not http, https or mailto was not opened");
            return;
        }
        if (hooks_.openLink) hooks_.openLink(url);
    });
}

void LoadImageFromCache::ShowMarketingBanner() {
    if (isShowing_) return;
    if (!loader) return;
    loader->InitMarketingBanner();
    if (isShowing_) return;  // the list's first picture may have shown already
    const int n = loader->GetRandomBannerIndex();
    if (n >= 0) ShowBanner(n);
}

void LoadImageFromCache::HideMarketingBanner() {
    // A repeated hide plays no second animation and leaves the loader alone.
    if (!isShowing_) return;
    if (hooks_.play) hooks_.play("MarketingBannerHide");
    isShowing_ = false;
    if (loader) loader->canSwitchBanner = true;
}
