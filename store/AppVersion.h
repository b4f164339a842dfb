#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/data/Value.h"

namespace BookStore {

// One record of the application versions a user has run: {"version", "platform", "deviceId"}.
class AppVersion {
public:
    explicit AppVersion(const Hashtable& data);
    AppVersion(std::string version, std::string platform, std::string deviceId = {});

    std::string version = "0";
    std::string platform;
    std::string deviceId;

    // The version text without its dots, read as a decimal number ("1.0.5" gives 105); 0 when
    // that is not a number. The form the server and the analytics events carry.
    int32_t GetIntVersion() const { return IntVersion(version); }
    static int32_t IntVersion(std::string_view text);

    // The dot-separated components as numbers ("1.10" gives 1, 10); none when a component is
    // empty or not all digits.
    static std::optional<std::vector<int64_t>> Components(std::string_view text);
    // Compares two version texts component by component, missing components counting as 0, so
    // "1.10" is newer than "1.2.0" and "1.2" equals "1.2.0". A text that does not read as a
    // version counts as 0 (older than any real version). Negative, 0 or positive.
    static int CompareVersions(std::string_view a, std::string_view b);
};

}  // namespace BookStore
