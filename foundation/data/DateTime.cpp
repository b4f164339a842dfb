/*
 * Moves between calendar fields and a stored instant through the C time library: the factories
 * fill a tm and keep only the seconds it yields, and ToString prints whatever Fields breaks out
 * again.
 */
#include "foundation/data/DateTime.h"

#include <chrono>
#include <cstdio>

DateTime DateTime::FromLocal(int year, int month, int day, int hour, int minute, int second) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    // Minus one lets mktime work out whether daylight saving applies on that date; the zero left
    // by tm{} would claim standard time.
    fields.tm_isdst = -1;
    const time_t t = mktime(&fields);
    return FromUnixSeconds(static_cast<int64_t>(t), Kind::Local);
}

DateTime DateTime::FromUtc(int year, int month, int day, int hour, int minute, int second) {
    std::tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    fields.tm_mday = day;
    fields.tm_hour = hour;
    fields.tm_min = minute;
    fields.tm_sec = second;
    const time_t t = timegm(&fields);
    return FromUnixSeconds(static_cast<int64_t>(t), Kind::Utc);
}

DateTime DateTime::Now() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return DateTime(std::chrono::duration_cast<std::chrono::microseconds>(now).count(), Kind::Local);
}

std::tm DateTime::Fields() const {
    std::tm fields{};
    // Flooring matters before 1970: -1 microsecond becomes second -1, shown as 23:59:59 UTC on 31
    // December 1969, where plain division would give midnight.
    const time_t t = static_cast<time_t>(UnixSecondsFloor());
    if (IsUtc()) {
        gmtime_r(&t, &fields);
    } else {
        localtime_r(&t, &fields);
    }
    return fields;
}

std::string DateTime::ToString() const {
    const std::tm f = Fields();
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d%s", f.tm_year + 1900, f.tm_mon + 1,
                  f.tm_mday, f.tm_hour, f.tm_min, f.tm_sec, IsUtc() ? "Z" : "");
    return text;
}
