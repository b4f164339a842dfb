#pragma once

#include <string>
#include <string_view>
#include <vector>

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
};
