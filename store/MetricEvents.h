#pragma once

#include <string>

namespace BookStore {

// One-off analytics rules on top of the event queue, over "user-prefs" of
// UserPreferences::instance: first and second start, first book click, registration, and the
// once-per-installation device report.
class MetricEvents {
public:
    void StartBookStore();
    // True once "first_start_mertic" holds the day of the first start; setting true stores today
    // (day of the year, local date) when absent and saves.
    bool FirstStarted() const;
    void SetFirstStarted(bool value);
    bool SecondStarted() const;
    void SetSecondStarted(bool value);
    // Queues "app/second_start_in_day" when both starts fall on the same day of the year.
    void CheckSecondStart();
    // The catalogue's book by its key: the catalogue model sits above the user state it reads.
    void BookClick(const std::string& bookKey);
    void Mobile_Register(bool oldUser);
    void SendDeviceInfo();
};

}  // namespace BookStore
