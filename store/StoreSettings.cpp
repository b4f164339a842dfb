/*
 * Keeps one set of server settings for the whole process, filled on first use. The accessors
 * return references into it, so a value assigned through one is what later readers get, until
 * Reset runs Load again.
 */
#include "store/StoreSettings.h"

#include <cstdlib>

namespace BookStore {
namespace {

struct Values {
    std::string url, accessKey, storeName, caBundle, timeService;
    Values() { Load(); }
    void Load() {
        auto env = [](const char* name, const char* fallback) {
            const char* value = std::getenv(name);
            // A variable that is set but empty counts as unset and gives the fallback.
            return std::string(value && *value ? value : fallback);
        };
        url = env("PB_BOOKSERVER_URL", "");
        accessKey = env("PB_BOOKSERVER_ACCESS_KEY", "");
        storeName = env("PB_STORE_NAME", "01-devbooks");
        caBundle = "";
        timeService = env("PB_TIME_SERVICE_URL", "");
    }
};

Values& Get() {
    static Values values;
    return values;
}

}  // namespace

std::string& StoreSettings::Url() { return Get().url; }
std::string& StoreSettings::AccessKey() { return Get().accessKey; }
std::string& StoreSettings::StoreName() { return Get().storeName; }
std::string& StoreSettings::CaBundle() { return Get().caBundle; }
std::string& StoreSettings::TimeServiceUrl() { return Get().timeService; }
void StoreSettings::Reset() { Get().Load(); }

}  // namespace BookStore
