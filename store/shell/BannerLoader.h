#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class LoadImageFromCache;

// The marketing banner list: one banner per entry of "marketingBannersLocolized", from the first
// element of its "bannersLocalized" list ("imagePath", "url"). Entries with an empty list take no
// slot. The image of slot n is kept at dataFolder + "/banner_" + n + ".png".
class BannerLoader {
public:
    struct Banner {
        bool isDownloaded = false;
        std::string localImagePath;
        std::string urlToImage;
        std::string linkUrl;
    };

    // False with the reason in error when the text is no banner list.
    static bool ParseList(std::string_view json, const std::string& dataFolder, std::vector<Banner>& out,
                          std::string& error);
    static std::string MakePathForBanner(const std::string& dataFolder, int n) {
        return dataFolder + "/banner_" + std::to_string(n) + ".png";
    }

    // ---- one run's banners: the list once, then each image into its file ----
    // A GET of an address: ok false with the reason on a transport or HTTP failure.
    using Fetch = std::function<void(const std::string& url, std::function<void(bool ok, std::string body, std::string error)>)>;

    BannerLoader(Fetch fetch, std::string dataFolder) : fetch_(std::move(fetch)), dataFolder_(std::move(dataFolder)) {}
    BannerLoader(const BannerLoader&) = delete;
    BannerLoader& operator=(const BannerLoader&) = delete;
    ~BannerLoader();

    static inline BannerLoader* instance = nullptr;  // the first one made
    LoadImageFromCache* banner = nullptr;
    std::string remoteJsonPath;  // the banner list's address

    // Fetches the list when this run has none yet; else fetches the missing images and, when no
    // banner shows, shows a random downloaded one.
    void InitMarketingBanner();
    void DownloadMissedBanners();
    // A downloaded slot chosen at random; -1 when none is.
    int GetRandomBannerIndex() const;
    std::string MakePathForBanner(int n) const { return MakePathForBanner(dataFolder_, n); }

    bool isJsonDownloaded = false;
    bool canSwitchBanner = true;  // no banner shows: the next one may be chosen
    int currentBanner = -1;
    std::vector<Banner> banners;

private:
    void Download(int n);
    Fetch fetch_;
    std::string dataFolder_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
