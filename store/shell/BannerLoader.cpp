#include "store/shell/BannerLoader.h"

#include "foundation/data/ArrayList.h"
#include "foundation/data/Hashtable.h"
#include "foundation/data/JSON.h"

namespace {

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
        slot.localImagePath = MakePathForBanner(dataFolder, n);
        ++n;
    }
    return true;
}
