/*
 * Decides which analytics events to send by checking for marker keys in the user's preferences. A
 * missing key means the event is still due, and storing the key closes it for later runs.
 * StartBookStore advances the start markers one step per call, and CheckSecondStart compares the
 * two days they hold. Everything goes through UserPreferences::instance, which must be set first.
 */
#include "store/MetricEvents.h"

#include "engine/input/Screen.h"
#include "engine/platform/DeviceInfo.h"
#include "foundation/misc/NDebug.h"
#include "store/ShellPlatform.h"
#include "store/UserPreferences.h"

namespace BookStore {
namespace {

UserPreferences& User() { return *UserPreferences::instance; }

// Day of the year (1-366) of the local date now.
int32_t DayOfYearNow() {
    // tm_yday counts from 0, so 1 January becomes 1 and 1 March of a common year becomes 31 + 28 +
    // 1 = 60.
    return DateTime::FromUnixSeconds(UserPreferences::UnixTimeNow(), DateTime::Kind::Local).Fields().tm_yday + 1;
}

void SetDayOnce(const char* key, bool value) {
    // False is ignored and an existing day is kept, so a marker can't be cleared or moved through
    // the setters.
    if (!value || User().prefs->HasKey(key)) return;
    User().prefs->Set(key, DayOfYearNow());
    User().prefs->Save();
}

}  // namespace

bool MetricEvents::FirstStarted() const { return User().prefs->HasKey("first_start_mertic"); }
void MetricEvents::SetFirstStarted(bool value) { SetDayOnce("first_start_mertic", value); }
bool MetricEvents::SecondStarted() const { return User().prefs->HasKey("second_start_mertic"); }
void MetricEvents::SetSecondStarted(bool value) { SetDayOnce("second_start_mertic", value); }

void MetricEvents::StartBookStore() {
    NDebug::Log("StartBookStore");
    // Meant for one call per launch: a second call in the same run would count as the second
    // start. Once both markers exist, nothing is sent.
    if (!FirstStarted()) {
        SetFirstStarted(true);
        User().SendEvent("app/first_start");
    } else if (!SecondStarted()) {
        SetSecondStarted(true);
        User().SendEvent("app/second_start");
        // Needs the second marker, so it follows the setter above.
        CheckSecondStart();
    }
}

void MetricEvents::CheckSecondStart() {
    const auto& prefs = *User().prefs;
    if (!prefs.HasKey("first_start_mertic") || !prefs.HasKey("second_start_mertic")) return;
    // The fallback 0 is outside the 1-366 range of stored days.
    const int32_t first = prefs.Get<int32_t>("first_start_mertic", 0);
    const int32_t second = prefs.Get<int32_t>("second_start_mertic", 0);
    NDebug::Log("date1:" + std::to_string(first) + " date2:" + std::to_string(second));
    if (first == second) User().SendEvent("app/second_start_in_day");
}

void MetricEvents::BookClick(const std::string& bookKey) {
    // The very first click sends both events, this one and the general one below; later clicks
    // send just the general one. The marker's value is the key of the book first clicked.
    if (!User().prefs->HasKey("first_book_click")) {
        User().prefs->Set("first_book_click", bookKey);
        User().SendEvent("book/click_first");
        User().Save();
    }
    User().SendEvent("book/click");
}

void MetricEvents::Mobile_Register(bool oldUser) {
    // A returning user is reported without parameters, while a new one carries the application
    // version.
    if (oldUser) {
        User().SendEvent("user/m4_updated");
        return;
    }
    auto params = std::make_shared<Hashtable>();
    params->Set("version", ShellPlatform::ApplicationVersion());
    User().SendEvent("user/new", params);
}

void MetricEvents::SendDeviceInfo() {
    if (User().prefs->HasKey("SystemInfoEvent")) return;
    const engine::DeviceFacts& d = engine::DeviceInfo::Current();
    auto p = std::make_shared<Hashtable>();
    p->Set("operatingSystem", d.operatingSystem);
    p->Set("deviceType", d.deviceType);
    p->Set("deviceName", d.deviceName);
    p->Set("deviceModel", d.deviceModel);
    // Taken from the user preferences, not from the device facts used for the neighbouring fields.
    p->Set("deviceUniqueIdentifier", User().GetDeviceID());
    p->Set("graphicsDeviceID", d.graphicsDeviceID);
    p->Set("graphicsDeviceName", d.graphicsDeviceName);
    p->Set("graphicsDeviceType", d.graphicsDeviceType);
    p->Set("graphicsDeviceVendor", d.graphicsDeviceVendor);
    p->Set("graphicsDeviceVendorID", d.graphicsDeviceVendorID);
    p->Set("graphicsDeviceVersion", d.graphicsDeviceVersion);
    p->Set("graphicsMemorySize", d.graphicsMemorySize);
    p->Set("processorType", d.processorType);
    p->Set("processorCount", d.processorCount);
    p->Set("systemMemorySize", d.systemMemorySize);
    // Width and height travel as one text, such as "1920/1080".
    p->Set("Screen", std::to_string(engine::Screen::width()) + "/" + std::to_string(engine::Screen::height()));
    User().SendEvent("SystemInfo", p);
    // Set after the event is handed over, so an early return above never marks the report as done.
    User().prefs->Set("SystemInfoEvent", true);
    User().prefs->Save();
}

}  // namespace BookStore
