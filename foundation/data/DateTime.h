#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// A point in time as data trees carry it. The instant is stored (microseconds since
// 1970-01-01 00:00:00 UTC), so encoding and decoding never depend on the time zone; the kind
// only says how the date was made and how it prints. Decoders return local dates, as the
// system's readers expect.
class DateTime {
public:
    enum class Kind : uint8_t { Local, Utc };

    constexpr DateTime() = default;
    constexpr DateTime(int64_t unixMicroseconds, Kind kind) : micros_(unixMicroseconds), kind_(kind) {}

    static constexpr int64_t MicrosPerSecond = 1000000;

    static constexpr DateTime FromUnixSeconds(int64_t seconds, Kind kind = Kind::Local) {
        return DateTime(seconds * MicrosPerSecond, kind);
    }
    // From local wall-clock fields (month 1-12); mktime decides daylight saving.
    static DateTime FromLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    // From UTC fields (month 1-12); the result is marked UTC.
    static DateTime FromUtc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
    static DateTime Now();

    constexpr int64_t UnixMicroseconds() const { return micros_; }
    // Whole seconds, rounded toward negative infinity.
    constexpr int64_t UnixSecondsFloor() const {
        return micros_ >= 0 ? micros_ / MicrosPerSecond : -((-micros_ + MicrosPerSecond - 1) / MicrosPerSecond);
    }
    constexpr Kind GetKind() const { return kind_; }
    constexpr bool IsUtc() const { return kind_ == Kind::Utc; }
    constexpr DateTime ToLocal() const { return DateTime(micros_, Kind::Local); }
    constexpr DateTime ToUtc() const { return DateTime(micros_, Kind::Utc); }

    // Calendar fields in the date's own kind (local time through localtime_r, or UTC).
    std::tm Fields() const;
    // "YYYY-MM-DD hh:mm:ss" in the date's own kind, with a trailing "Z" for UTC dates.
    std::string ToString() const;

    bool operator==(const DateTime&) const = default;

private:
    int64_t micros_ = 0;
    Kind kind_ = Kind::Local;
};
