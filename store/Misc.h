#pragma once

#include <cstdint>

#include "foundation/data/DateTime.h"

namespace BookStore::Misc {

// Reachability and Unix time for the shell.
class Misc {
public:
    // Whether the platform reports a network (carrier data or a local network) reachable.
    static bool InternetAvailable();
    // As UserPreferences::UnixTime.
    static int32_t UnixTime(const DateTime& date);
};

}  // namespace BookStore::Misc
