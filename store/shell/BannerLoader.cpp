/*
 * Fetches a banner list, turns it into slots and downloads one picture per slot into a file.
 * InitMarketingBanner drives this: until a list has been parsed it requests one, and afterwards it
 * retries the slots without a picture. The slot number ties together the entry in banners, the
 * file name and the index given to ShowBanner. Replies come through callbacks that check alive_
 * before they touch the loader.
 */
#include "store/shell/BannerLoader.h"

#include <random>

#include "engine/core/Log.h"
#include "engine/io/Files.h"
#include "engine/render/Texture2D.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/Hashtable.h"
#include "foundation/data/JSON.h"
#include "store/shell/LoadImageFromCache.h"

namespace {

// A missing key or a value that is not a string gives empty text; an empty image address later
// keeps its slot from being downloaded.
std::string TextOf(const Hashtable& table, const char* key) {
    const Value* v = table.Get(key);
    return v && v->IsString() ? v->AsString() : std::string();
}

}  // namespace

bool BannerLoader::ParseList(std::string_view json, const std::string& dataFolder, std::vector<Banner>& out,
                             std::string& error) {
    out.clear();
    Value root = JSON::JsonDecode(json);
    const TablePtr& table = root.AsTable();
    const Value* list = table ? table->Get("marketingBannersLocolized") : nullptr;
    if (!list || !list->IsList()) {
        error = "the banner list has no \"marketingBannersLocolized\" list";
        return false;
    }
    // Sized for all entries, while n advances only past usable ones. With 5 entries of which 2 are
    // skipped, slots 0 to 2 are filled and 3 and 4 stay blank at the end, with no address to
    // fetch.
    out.resize(list->AsList()->Count());
    int n = 0;
    for (size_t i = 0; i < list->AsList()->Count(); ++i) {
        const Value* entry = list->AsList()->At(i);
        const TablePtr& banner = entry->AsTable();
        const Value* localized = banner ? banner->Get("bannersLocalized") : nullptr;
        if (!localized || !localized->IsList() || localized->AsList()->Count() == 0) continue;
        const TablePtr& first = localized->AsList()->At(0)->AsTable();
        if (!first) continue;
        Banner& slot = out[static_cast<size_t>(n)];
        slot.urlToImage = TextOf(*first, "imagePath");
        slot.linkUrl = TextOf(*first, "url");
        // The path uses the slot number n, not the entry number i, so it matches the one Download
        // writes to.
        slot.localImagePath = MakePathForBanner(dataFolder, n);
        ++n;
    }
    return true;
}

BannerLoader::~BannerLoader() {
    if (instance == this) instance = nullptr;
}

// A failed fetch or an unreadable list leaves isJsonDownloaded false, so a later call requests the
// list again. Without a fetcher or an address the call does nothing.
void BannerLoader::InitMarketingBanner() {
    if (!instance) instance = this;
    if (!isJsonDownloaded) {
        if (!fetch_ || remoteJsonPath.empty()) return;
        // The reply may come after the loader is gone. The weak pointer expires with alive_, so
        // the callback can tell before it uses this.
        std::weak_ptr<bool> alive = alive_;
        fetch_(remoteJsonPath, [this, alive](bool ok, std::string body, std::string error) {
            if (alive.expired()) return;
            if (!ok) {
                engine::Log::Warning("banners: the list " + remoteJsonPath + " could not be fetched: " + error);
                return;
            }
            // Parsed into a local list, so a refused text leaves banners as it was.
            std::vector<Banner> parsed;
            std::string why;
            if (!ParseList(body, dataFolder_, parsed, why)) {
                engine::Log::Warning("banners: " + remoteJsonPath + ": " + why);
                return;
            }
            banners = std::move(parsed);
            isJsonDownloaded = true;
            for (size_t n = 0; n < banners.size(); ++n)
                if (!banners[n].urlToImage.empty()) Download(static_cast<int>(n));
        });
        return;
    }
    DownloadMissedBanners();
    if (canSwitchBanner && banner) banner->ShowBanner(GetRandomBannerIndex());
}

void BannerLoader::DownloadMissedBanners() {
    for (size_t n = 0; n < banners.size(); ++n)
        if (!banners[n].isDownloaded && !banners[n].urlToImage.empty()) Download(static_cast<int>(n));
}

// Fetches the picture of slot n and marks the slot once its file is written. A failure at any step
// leaves isDownloaded false, which is what DownloadMissedBanners looks for.
void BannerLoader::Download(int n) {
    const std::string address = banners[static_cast<size_t>(n)].urlToImage;
    std::weak_ptr<bool> alive = alive_;
    fetch_(address, [this, alive, n, address](bool ok, std::string body, std::string error) {
        // The list may have been replaced since the request, so n is checked against its present
        // size.
        if (alive.expired() || n >= static_cast<int>(banners.size())) return;
        if (!ok) {
            engine::Log::Warning("banners: the image " + address + " could not be fetched: " + error);
            return;
        }
        // Only a picture wider than 3 pixels counts; the file keeps the bytes as they came.
        std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(body.data()), body.size());
        std::unique_ptr<engine::Texture2D> picture = engine::Texture2D::Decode(bytes);
        if (!picture || picture->width() <= 3) return;
        const std::string path = MakePathForBanner(n);
        if (!engine::Files::WriteAtomic(path, body)) {
            engine::Log::Warning("banners: cannot write " + path + " (is the data folder writable?)");
            return;
        }
        Banner& slot = banners[static_cast<size_t>(n)];
        slot.localImagePath = path;
        slot.isDownloaded = true;
        // The first picture to arrive while nothing shows takes the display; clearing
        // canSwitchBanner makes later arrivals just fill their slots.
        if (canSwitchBanner && banner) {
            currentBanner = n;
            canSwitchBanner = false;
            banner->ShowBanner(n);
        }
    });
}

int BannerLoader::GetRandomBannerIndex() const {
    std::vector<int> downloaded;
    for (size_t n = 0; n < banners.size(); ++n)
        if (banners[n].isDownloaded) downloaded.push_back(static_cast<int>(n));
    if (downloaded.empty()) return -1;
    static std::mt19937 random{std::random_device{}()};
    // The draw picks a place in the downloaded list, not a slot: with slots 0, 2 and 5 downloaded,
    // a draw of 1 returns slot 2.
    return downloaded[std::uniform_int_distribution<size_t>(0, downloaded.size() - 1)(random)];
}
