#include "store/AppVersion.h"

#include <charconv>

#include "foundation/data/HashtableExtensions.h"

namespace BookStore {

AppVersion::AppVersion(const Hashtable& data)
    : version(HashtableExtensions::Get<std::string>(data, "version", std::string("0"))),
      platform(HashtableExtensions::Get<std::string>(data, "platform", std::string())),
      deviceId(HashtableExtensions::Get<std::string>(data, "deviceId", std::string())) {}

AppVersion::AppVersion(std::string v, std::string p, std::string d)
    : version(std::move(v)), platform(std::move(p)), deviceId(std::move(d)) {}

int32_t AppVersion::IntVersion(std::string_view text) {
    std::string digits;
    digits.reserve(text.size());
    for (char c : text)
        if (c != '.') digits += c;
    int32_t value = 0;
    const char* end = digits.data() + digits.size();
    auto [ptr, ec] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || ec != std::errc() || ptr != end) return 0;
    return value;
}

std::optional<std::vector<int64_t>> AppVersion::Components(std::string_view text) {
    std::vector<int64_t> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty() || part.front() == '+' || part.front() == '-') return std::nullopt;
        int64_t value = 0;
        auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (ec != std::errc() || ptr != part.data() + part.size()) return std::nullopt;
        parts.push_back(value);
        if (dot == std::string_view::npos) return parts;
        start = dot + 1;
    }
}

int AppVersion::CompareVersions(std::string_view a, std::string_view b) {
    const std::vector<int64_t> x = Components(a).value_or(std::vector<int64_t>{0});
    const std::vector<int64_t> y = Components(b).value_or(std::vector<int64_t>{0});
    for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        const int64_t p = i < x.size() ? x[i] : 0;
        const int64_t q = i < y.size() ? y[i] : 0;
        if (p != q) return p < q ? -1 : 1;
    }
    return 0;
}

}  // namespace BookStore
