/*
 * Keeps the user's account, language and session data in key-value stores and queues analytics
 * events for upload. Awake opens the stores, OnEnable decides whether a new session starts, and
 * Start applies the language. SendEvent adds records to the sync store; GetSyncEvents copies out a
 * batch, and RemoveSyncedEvents deletes it after the server has confirmed. Setters either save at
 * once or leave the value in memory for the next Save, so check which kind you are calling. Pause,
 * quit and disable write everything but the temporary store.
 */
#include "store/UserPreferences.h"

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <ctime>

#include "engine/core/Guid.h"
#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/io/Paths.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Localization.h"
#include "foundation/data/JSON.h"
#include "foundation/misc/NDebug.h"
#include "store/LanguageUtils.h"
#include "store/MetricEvents.h"
#include "store/Preferences.h"
#include "store/ScenesManager.h"
#include "store/ShellPlatform.h"

namespace BookStore {

UserPreferences* UserPreferences::instance = nullptr;
std::string UserPreferences::bookId;

namespace {

// Kept inside a function so that the clock exists on first use, whatever the order in which static
// objects are set up.
UserPreferences::Clock& CurrentClock() {
    static UserPreferences::Clock clock;
    return clock;
}

TablePtr NewTable() { return std::make_shared<Hashtable>(); }

// The version is part of the key, so each application version gets its own record and IsNewUser
// decides afresh after an update.
std::string NewUserKey() { return "new-user-" + ShellPlatform::ApplicationVersion(); }
// Also kept per version: after an update the stored answer no longer applies and likeApp is back
// to its default, true.
std::string LikeAppKey() { return "like_app_" + ShellPlatform::ApplicationVersion(); }

// The data folder holds the user's key and queue: it should be readable by the owner only. The
// engine creates it that way; a folder made wider by hand (or chosen with --data) is reported,
// not changed, since it may hold more than our files.
void CheckDataFolderIsOwnerOnly() {
    const std::string folder = engine::Paths::persistentDataPath();
    struct stat st{};
    // A folder that cannot be examined is passed over without a warning.
    if (stat(folder.c_str(), &st) != 0) return;
    // The mask picks the group and other permission bits: 0755 leaves 055 and warns, 0700 leaves 0
    // and passes.
    if ((st.st_mode & 077) != 0) {
        engine::Log::Warning("The data folder " + folder +
                             " can be read by other users; the user's account key is kept there. "
                             "Make it owner-only (chmod 700).");
    }
}

}  // namespace

UserPreferences::UserPreferences() = default;
UserPreferences::~UserPreferences() = default;

// ---------------------------------------------------------------------------------------------
// Life

void UserPreferences::Awake() {
    instance = this;
    // The stores come first, because nearly every getter and setter here uses them without a null
    // check.
    OpenStores();
    metricEvents = std::make_unique<MetricEvents>();
    mainMenu_ = ScenesManager::onMainMenuLoaded.Subscribe([this] { OnMainMenuLoaded(); });
}

void UserPreferences::OpenStores() {
    if (prefs) return;  // opened once
    CheckDataFolderIsOwnerOnly();
    prefs = Prefs::Load("user-prefs");
    prefsToSync = Prefs::Load("user-prefs-sync");
    bookPrefs = Prefs::Load("user-book-prefs");
    tmpPrefs = Prefs::Load("user-prefs-tmp", true);
}

void UserPreferences::OnEnable() {
    const int64_t now = UnixTimeNow();
    // The absolute difference also starts a new session when the device clock was moved back by
    // more than the gap. A shorter break between OnDisable and OnEnable continues the old session.
    if (std::llabs(now - timeStamp) > kSessionGapSeconds) {
        // Reset before SetSession, whose own events then take the first numbers: in session 1
        // "app/install" gets 0 and "session" gets 1.
        eventIndex = 0;
        SetSession(Session() + 1);
    }
    if (!IsNewUser()) NDebug::Log("is old User");
}

void UserPreferences::Start() { LocalizeVelquinTexts(); }

void UserPreferences::OnDisable() {
    SaveAll();
    // OnEnable measures the length of the break from this moment.
    timeStamp = UnixTimeNow();
}

void UserPreferences::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void UserPreferences::OnApplicationPause(bool paused) {
    // While isOpened is set, the call is reported as "open", whichever way the pause flag stands;
    // later calls report "pause" or "resume". The event is queued before SaveAll so that it
    // reaches the disk with the rest of the queue.
    SendEvent(isOpened ? "open" : paused ? "pause" : "resume");
    isOpened = false;
    if (paused) SaveAll();
}

void UserPreferences::OnApplicationQuit() {
    // Queued before the save; the other way round, this last event would be lost with the process.
    SendEvent("close");
    SaveAll();
}

void UserPreferences::SaveAll() {
    Save();
    // Save covers the three stores of this class; values in the global store, such as the rated
    // flag, are written here.
    Prefs::Save(false);
}

void UserPreferences::Save() {
    // The null checks allow a save before OpenStores has run. The temporary store is left out on
    // purpose: its events are still in the sync store.
    if (prefs) prefs->Save();
    if (prefsToSync) prefsToSync->Save();
    if (bookPrefs) bookPrefs->Save();
}

void UserPreferences::OnMainMenuLoaded() { isGameEntered = false; }

// ---------------------------------------------------------------------------------------------
// "user-prefs"

std::string UserPreferences::Language() const { return prefs->Get("language", ""); }

void UserPreferences::SetLanguage(const std::string& value) {
    if (value == Language()) return;
    // A name the localization does not know is neither stored nor applied, yet the events below
    // are raised all the same.
    if (engine::Localization::HasLanguage(value)) {
        prefs->Set("language", value);
        Save();
        engine::Localization::SetCurrentLanguage(value);
    }
    onLanguageChange();
    // The language popup listens on the store settings' event; it is told of every change too.
    if (Preferences::instance) Preferences::instance->onLanguageChange();
}

std::string UserPreferences::LanguageCode() const { return LanguageUtils::ConvertLanguageToCode(Language()); }

void UserPreferences::LocalizeVelquinTexts() {
    const std::string stored = Language();
    // Nothing stored means no language has been chosen yet, so the system's language goes through
    // SetLanguage, which stores it and raises the events. If that name is unknown, the entry stays
    // empty and the next call tries again. A stored language is applied directly, without events.
    if (stored.empty()) {
        SetLanguage(LanguageUtils::GetSystemLanguageName());
    } else {
        engine::Localization::SetCurrentLanguage(stored);
    }
}

std::string UserPreferences::Avatar() const { return prefs->Get("avatar", "avatars/avatars_3.png"); }
void UserPreferences::SetAvatar(const std::string& value) {
    if (value == Avatar()) return;
    prefs->Set("avatar", value);
    Save();
}

bool UserPreferences::privacyPolicyAccepted() const { return prefs->Get<bool>("privacy_Policy_Accepted", false); }
void UserPreferences::SetPrivacyPolicyAccepted(bool value) {
    prefs->Set("privacy_Policy_Accepted", value);
    Save();
}

int32_t UserPreferences::rateShowCount() const { return prefs->Get<int32_t>("rate_show_count", 0); }
// Changes the value in memory; the next Save writes it.
void UserPreferences::SetRateShowCount(int32_t value) { prefs->Set("rate_show_count", value); }

std::string UserPreferences::userKey() const { return prefs->Get("user_key", ""); }
void UserPreferences::SetUserKey(const std::string& value) {
    prefs->Set("user_key", value);
    Save();
}

std::string UserPreferences::UserID() const { return prefs->Get("user_id", ""); }
// Not saved here, and the same holds for the device id, partner id, email and sign-in setters
// below. A caller that needs them on disk at once must follow with Save, or with a setter that
// saves, such as SetUserKey.
void UserPreferences::SetUserID(const std::string& value) { prefs->Set("user_id", value); }

std::string UserPreferences::DeviceID() const { return prefs->Get("device_id", ""); }
void UserPreferences::SetDeviceID(const std::string& value) { prefs->Set("device_id", value); }

int32_t UserPreferences::PartnerID() const { return prefs->Get<int32_t>("partner_id", 0); }
void UserPreferences::SetPartnerID(int32_t value) { prefs->Set("partner_id", value); }

bool UserPreferences::isSignedIn() const { return prefs->Get<bool>("user_sign_in", false); }
void UserPreferences::SetIsSignedIn(bool value) { prefs->Set("user_sign_in", value); }

std::string UserPreferences::UserEmail() const { return prefs->Get("user_email", ""); }
void UserPreferences::SetUserEmail(const std::string& value) { prefs->Set("user_email", value); }

bool UserPreferences::isSignedWithSocialNetwork() const { return prefs->Get<bool>("signed_with_social_network", false); }
void UserPreferences::SetIsSignedWithSocialNetwork(bool value) { prefs->Set("signed_with_social_network", value); }

int32_t UserPreferences::Session() const { return prefs->Get<int32_t>("app-session", 0); }

void UserPreferences::SetSession(int32_t value) {
    prefs->Set("app-session", value);
    // Session numbers start from a stored default of 0, so the first session is 1 and the install
    // event is queued once for a given "user-prefs" store, ahead of its "session" event.
    if (value == 1) {
        auto params = NewTable();
        params->Set("version", ShellPlatform::ApplicationVersion());
        params->Set("systemInfo", SystemInfo());
        SendEvent("app/install", params);
    }
    auto params = NewTable();
    params->Set("session", value);
    SendEvent("session", params);
    // Writes the session number and the events just queued together.
    Save();
}

TablePtr UserPreferences::SystemInfo() const {
    const engine::DeviceFacts& device = engine::DeviceInfo::Current();
    auto info = NewTable();
    info->Set("Screen.width", engine::Screen::width());
    info->Set("Screen.height", engine::Screen::height());
    info->Set("systemMemorySize", device.systemMemorySize);
    info->Set("graphicsDeviceName", device.graphicsDeviceName);
    info->Set("graphicsMemorySize", device.graphicsMemorySize);
    info->Set("deviceModel", device.deviceModel);
    info->Set("operatingSystem", device.operatingSystem);
    return info;
}

bool UserPreferences::likeApp() const { return prefs->Get<bool>(LikeAppKey(), true); }
void UserPreferences::SetLikeApp(bool value) {
    prefs->Set(LikeAppKey(), value);
    Save();
}

int32_t UserPreferences::serverSyncTime() const { return prefs->Get<int32_t>("server_time", 0); }
void UserPreferences::SetServerSyncTime(int32_t value) {
    prefs->Set("server_time", value);
    // The device time is stored beside the server time because currentServerTime needs both
    // readings from the same moment.
    prefs->Set("device_sync_time", UnixTimeNow());
    Save();
}

int32_t UserPreferences::currentServerTime() const {
    // Adds the device time that has passed since the last sync to the server time received then.
    // With 1000 received at device time 900, a call at 950 gives 950 + 1000 - 900 = 1050. Before
    // any sync both stored values are 0 and the result is plain device time.
    return UnixTimeNow() + serverSyncTime() - prefs->Get<int32_t>("device_sync_time", 0);
}

bool UserPreferences::UserM4Updated() const { return prefs->Get<bool>("user_m4_updated", false); }
void UserPreferences::SetUserM4Updated(bool value) {
    prefs->Set("user_m4_updated", value);
    Save();
}

bool UserPreferences::NeedToUpdateApp() const { return prefs->Get<bool>("need_to_update_app", false); }
void UserPreferences::SetNeedToUpdateApp(bool value) {
    prefs->Set("need_to_update_app", value);
    Save();
}

// Answers from the record of the running version if there is one, so the answer stays the same
// until the next update. Otherwise it looks for traces of earlier use: a "new-user-" record of
// another version, or a user key. With "new-user-1.0" stored, version 1.1 records false; with no
// trace it records true.
bool UserPreferences::IsNewUser() {
    const std::string k = NewUserKey();
    if (prefs->HasKey(k)) {
        NDebug::Log("found user");
    } else {
        std::string matched;  // a copy: storing k below may move the table's entries
        for (const auto& entry : *prefs) {
            const std::string& key = entry.key.AsString();
            NDebug::Log(key);  // the key only: values (the user key among them) never reach the log
            if (!key.empty() && (key.find("new-user-") != std::string::npos || key.find("user_key") != std::string::npos)) {
                matched = key;
                break;
            }
        }
        if (!matched.empty()) {
            // Storing this only after the loop keeps the table unchanged while it is being walked.
            prefs->Set(k, false);
            NDebug::Log("is old user: ", matched);
            Save();
        } else {
            NDebug::Log("is new user: " + ShellPlatform::ApplicationVersion());
            // Not saved here, unlike the branch above; the record reaches the disk with the next
            // Save.
            prefs->Set(k, true);
        }
    }
    return prefs->Get<bool>(k, false);
}

// ---------------------------------------------------------------------------------------------
// The global store

bool UserPreferences::isRated() const { return Prefs::Get<bool>("is_rated", false); }
// Lives in the global store, so SaveAll writes it and Save does not.
void UserPreferences::SetIsRated(bool value) { Prefs::Set("is_rated", value); }

// ---------------------------------------------------------------------------------------------
// Computed

std::string UserPreferences::OperationSystemInfo() const {
    return OperationSystemInfo(engine::DeviceInfo::Current().operatingSystem);
}

std::string UserPreferences::OperationSystemInfo(const std::string& operatingSystem) {
    const size_t slash = operatingSystem.find('/');
    // Cuts the text before the slash and drops the one character in front of it, normally a space:
    // "Android 9 / API-28" has its slash at index 10 and gives the first 9 characters, "Android
    // 9". With a slash at index 0 or 1 there is nothing useful to keep, so the text is returned
    // whole.
    if (slash == std::string::npos || slash < 2) return operatingSystem;
    return operatingSystem.substr(0, slash - 1);
}

// ---------------------------------------------------------------------------------------------
// The event queue

void UserPreferences::SendEvent(const std::string& eventName) { SetEvent(eventName, {}, nullptr); }

void UserPreferences::SendEvent(const std::string& eventName, TablePtr eventParams) {
    SetEvent(eventName, {}, std::move(eventParams));
}

void UserPreferences::SetEvent(const std::string& eventName, const std::string& /*bookKey*/, TablePtr eventParams) {
    // With analytics off nothing is queued and eventIndex does not advance, so the numbering has
    // no gaps.
    if (!enableAnalytics) return;
    auto record = NewTable();
    record->Set("event", eventName);
    record->Set("eventIndex", eventIndex++);
    record->Set("timestamp", UnixTimeNow());
    record->Set("book", bookId);
    if (eventParams) record->Set("params", Value(eventParams));
    // A fresh GUID as key keeps equal events apart and lets RemoveSyncedEvents delete exactly
    // those that were sent. The record is in memory until the next Save.
    prefsToSync->Set(engine::Guid::NewGuid().ToString(), Value(record));
    // Encoding the record costs time, so it is done only when the debug log wants it.
    if (NDebug::debugMode) {
        NDebug::Log("Sending Event: " + eventName + " / " + JSON::JsonEncode(Value(record)).ValueOr(""));
    }
}

// Copies at most kMaxSyncBatch events into the temporary store, replacing the batch that was
// there. The sync store keeps its entries, so two batches taken before a reply arrives can hold
// the same events.
void UserPreferences::PrepareToSync() {
    Hashtable batch;
    batch.Reserve(std::min<size_t>(prefsToSync->GetData()->Count(), kMaxSyncBatch));
    for (const auto& entry : *prefsToSync) {
        if (batch.Count() >= static_cast<size_t>(kMaxSyncBatch)) break;
        batch.Set(entry.key, entry.value);
    }
    // The temporary store is a working table only: it is never saved, so it need not be dirty.
    tmpPrefs->SetData(std::make_shared<Hashtable>(std::move(batch)));
}

TablePtr UserPreferences::GetSyncEvents() {
    PrepareToSync();
    // The caller gets a table of its own, so its key set does not change when a later batch is
    // prepared.
    return std::make_shared<Hashtable>(*tmpPrefs->GetData());
}

// Deletes from the queue while walking syncedData, so the caller must pass a separate table, as
// GetSyncEvents returns, and not the queue's own.
void UserPreferences::RemoveSyncedEvents(const Hashtable& syncedData) {
    for (const auto& entry : syncedData) {
        // A key may already be gone when an overlapping batch was confirmed earlier; it is then
        // skipped. Events queued since the batch was taken are not in syncedData and stay.
        if (entry.key.IsString() && prefsToSync->HasKey(entry.key.AsString())) prefsToSync->DeleteKey(entry.key.AsString());
    }
    Save();
}

std::string UserPreferences::GetDeviceID() {
    // Unlike DeviceID, which only reads, this creates the id when none is stored; later calls
    // return that same id.
    if (DeviceID().empty() && ShellPlatform::KeepsDeviceId()) {
        SetDeviceID(engine::Guid::NewGuid().ToString());
        // Saved at once: an id that changed after a crash would count the device twice.
        Save();
    }
    return DeviceID();
}

void UserPreferences::ScheduleNotification(int32_t /*notificationID*/, const std::string& title,
                                           const std::string& /*message*/, int32_t /*delay*/, bool /*noclear*/) {
    NDebug::Log("ScheduleNotification: " + title);
    // No notification service on this platform (ShellPlatform::SchedulesNotifications).
}

void UserPreferences::CancelScheduledNotification(int32_t /*notificationID*/) {}

void UserPreferences::RateBook(const std::string& /*bookId*/, float /*rate*/) {}

// ---------------------------------------------------------------------------------------------
// Time

void UserPreferences::SetClock(Clock clock) { CurrentClock() = std::move(clock); }

int32_t UserPreferences::UnixTimeNow() {
    // A clock set through SetClock replaces the system time for sessions, event stamps and server
    // time alike; an empty one brings the system clock back.
    if (const Clock& clock = CurrentClock()) return static_cast<int32_t>(clock());
    using namespace std::chrono;
    return static_cast<int32_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

int32_t UserPreferences::UnixTime(const DateTime& date) {
    int64_t micros = date.UnixMicroseconds();
    // A date not marked as UTC is shifted by its own offset from UTC: at three hours ahead, 10800
    // seconds are added.
    if (!date.IsUtc()) micros += int64_t{date.Fields().tm_gmtoff} * DateTime::MicrosPerSecond;
    return static_cast<int32_t>(micros / DateTime::MicrosPerSecond);  // truncates toward zero
}

// Formats the day in UTC, whatever the device's time zone, with the Russian month name; 0 gives "1
// Января 1970 года".
std::string UserPreferences::DateString(int32_t seconds) {
    static constexpr const char* kMonths[] = {"Января ", "Февраля ", "Марта ",    "Апреля ",  "Мая ",    "Июня ",
                                              "Июля ",   "Августа ", "Сентября ", "Октября ", "Ноября ", "Декабря "};
    const std::time_t t = seconds;
    std::tm fields{};
    gmtime_r(&t, &fields);
    // tm_mon counts from 0 and so indexes the month table directly, while tm_year counts from
    // 1900. The month names bring their own trailing space.
    return std::to_string(fields.tm_mday) + " " + kMonths[fields.tm_mon] + std::to_string(fields.tm_year + 1900) +
           " года";
}

}  // namespace BookStore
