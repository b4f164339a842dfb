#pragma once

#include <functional>
#include <memory>
#include <string>

namespace engine {
class Texture2D;
}
class BannerLoader;

// The marketing banner over the book's main menu: one downloaded banner picture, whose tap asks the
// parents' gate and then opens the banner's link. Links leave the application only as http, https
// or mailto, through the platform's opener (never a shell); any other link opens nothing.
class LoadImageFromCache {
public:
    struct Hooks {
        std::function<void(std::shared_ptr<engine::Texture2D>)> setImage;  // sized to the picture
        std::function<void(const std::string& state)> play;  // "MarketingBannerShow" / "MarketingBannerHide"
        std::function<void(std::function<void()> onSuccess)> gate;
        std::function<bool(const std::string& url)> openLink;  // the platform's opener
    };

    explicit LoadImageFromCache(Hooks hooks);
    ~LoadImageFromCache();
    LoadImageFromCache(const LoadImageFromCache&) = delete;
    LoadImageFromCache& operator=(const LoadImageFromCache&) = delete;

    static inline LoadImageFromCache* instance = nullptr;  // the first one made
    // A game area is open: no banner is shown (one already up is hidden by the scene flow).
    static inline bool isInGame = false;

    BannerLoader* loader = nullptr;

    void ShowHideMarketingBanner(bool show) { show ? ShowMarketingBanner() : HideMarketingBanner(); }
    void ShowMarketingBanner();
    void HideMarketingBanner();
    void ShowBanner(int n);
    // The picture in the file (PNG or JPEG), or none.
    static std::shared_ptr<engine::Texture2D> LoadImage(const std::string& path);
    // A tap on the banner (either of its two buttons).
    void OnTap();

    bool isShowing() const { return isShowing_; }
    const std::string& link() const { return link_; }

private:
    Hooks hooks_;
    bool isShowing_ = false;
    std::string link_;  // the banner shown last; each show replaces it
};
