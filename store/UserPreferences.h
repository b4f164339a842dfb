#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "foundation/data/DateTime.h"
#include "foundation/data/Value.h"
#include "foundation/prefs/Prefs.h"

namespace BookStore {

class MetricEvents;

// Everything the shell remembers about the user and the device, over four preference stores:
//   "user-prefs"       identity with the book server, UI language, sessions, flags
//   "user-book-prefs"  per-book and per-level state (the catalogue's books own those keys)
//   "user-prefs-sync"  the analytics queue: event id (a GUID text) -> event record
//   "user-prefs-tmp"   the last upload batch taken, a temporary store never written
// Setters marked "saved" write the user stores at once; the others leave them dirty until the
// next Save (pause, quit, disable, or a saving setter).
//
// Every store of the shell, and who owns its keys:
//   store              folder      keys (default; when written)
//   "user-prefs"       data        the properties below; "new-user-" + version, "like_app_" +
//                                  version; MetricEvents' "first_start_mertic",
//                                  "second_start_mertic", "first_book_click", "SystemInfoEvent";
//                                  AppVersions' "AppVersions", "user_isNewSet_" + n,
//                                  "UserM4UpdatedEvent", "VersionRegistred" + n; the rate rules'
//                                  "show_rate_button", "show_native_*_rate"
//   "user-book-prefs"  data        Structure::Book's per-book keys, Structure::Level's keys
//   "user-prefs-sync"  data        GUID text -> event record; written at the next save
//   "user-prefs-tmp"   cache       the last batch; never written
//   "store-prefs"      data        Preferences: "coins" (0; at once), "badge_count" (0; next save)
//   "defaults"         data        Preferences: "music_volume", "sfx_volume" (1), "rate_us" (false);
//                                  here: "is_rated" (false); all at the next save; the daily
//                                  present's "present-*" keys
//   "assets"           data        the store file layer's cache records
//
// Life: Awake sets `instance` and opens the stores; every OnEnable runs the session rule (a new
// session when more than 300 s passed since the last disable; at start-up the last disable is 0,
// so every start is one); Start makes the saved UI language current; pause, quit and OnDisable
// save. The single-book store controller sets `bookId` before the first enable: every event
// record carries it.
class UserPreferences : public engine::Behaviour {
public:
    // Queue limit of one upload batch.
    static constexpr int kMaxSyncBatch = 901;
    // A re-enable within this many seconds of the last disable continues the session.
    static constexpr int kSessionGapSeconds = 300;

    UserPreferences();
    ~UserPreferences() override;

    static UserPreferences* instance;
    // The book id every event record carries ("book"); set by the single-book store controller.
    static std::string bookId;

    std::shared_ptr<Prefs::Data> prefs;
    std::shared_ptr<Prefs::Data> bookPrefs;
    std::shared_ptr<Prefs::Data> prefsToSync;
    std::shared_ptr<Prefs::Data> tmpPrefs;

    bool enableAnalytics = true;
    int32_t eventIndex = 0;
    int32_t timeStamp = 0;   // Unix seconds of the last disable
    bool isOpened = true;    // the first pause notification after start reports "open"
    bool isGameEntered = false;
    int32_t orchelCounSession = 0;
    std::unique_ptr<MetricEvents> metricEvents;
    engine::Event<> onLanguageChange;

    // ---- "user-prefs" ----
    // The UI language's name ("Russian"). Setting a new name the localization package offers
    // stores it (saved) and makes it current; onLanguageChange is raised for any new name.
    std::string Language() const;
    void SetLanguage(const std::string& value);
    std::string LanguageCode() const;
    std::string Avatar() const;
    void SetAvatar(const std::string& value);  // saved, when different
    bool privacyPolicyAccepted() const;
    void SetPrivacyPolicyAccepted(bool value);  // saved
    int32_t rateShowCount() const;
    void SetRateShowCount(int32_t value);
    std::string userKey() const;
    void SetUserKey(const std::string& value);  // saved
    std::string UserID() const;
    void SetUserID(const std::string& value);
    std::string DeviceID() const;
    void SetDeviceID(const std::string& value);
    int32_t PartnerID() const;
    void SetPartnerID(int32_t value);
    bool isSignedIn() const;
    void SetIsSignedIn(bool value);
    std::string UserEmail() const;
    void SetUserEmail(const std::string& value);
    bool isSignedWithSocialNetwork() const;
    void SetIsSignedWithSocialNetwork(bool value);
    int32_t Session() const;
    // Stores the number, queues "app/install" for session 1 and "session" always, then saves.
    void SetSession(int32_t value);
    bool likeApp() const;
    void SetLikeApp(bool value);  // saved
    int32_t serverSyncTime() const;
    // Stores "server_time" and "device_sync_time" = now, saved.
    void SetServerSyncTime(int32_t value);
    bool UserM4Updated() const;
    void SetUserM4Updated(bool value);  // saved
    bool NeedToUpdateApp() const;
    void SetNeedToUpdateApp(bool value);  // saved
    // Whether this installation is new with the running application version (decided once per
    // version and stored under "new-user-" + version).
    bool IsNewUser();

    // ---- the global store ----
    bool isRated() const;
    void SetIsRated(bool value);  // stored, not saved

    // ---- computed ----
    int32_t currentServerTime() const;
    std::string OperationSystemInfo() const;
    static std::string OperationSystemInfo(const std::string& operatingSystem);
    int32_t AppVersion() const { return 1; }

    // ---- operations ----
    // Writes the three persistent user stores, each only when dirty.
    void Save();
    void SendEvent(const std::string& eventName);
    void SendEvent(const std::string& eventName, TablePtr eventParams);
    // Queues one event record under a new GUID text. bookKey is accepted and not recorded: the
    // record's "book" is always `bookId`.
    void SetEvent(const std::string& eventName, const std::string& bookKey, TablePtr eventParams);
    // Takes the next upload batch: up to kMaxSyncBatch queue entries in the queue's order. The
    // batch is a table of its own (the same entries are also left in "user-prefs-tmp"), so a
    // later batch never changes the key set of one still waiting for its reply.
    TablePtr GetSyncEvents();
    // Deletes every key of the table from the queue, then Save().
    void RemoveSyncedEvents(const Hashtable& syncedData);
    // The stored device id, made (a random GUID text) and saved on first use.
    std::string GetDeviceID();

    void ScheduleNotification(int32_t notificationID, const std::string& title, const std::string& message,
                              int32_t delay, bool noclear);
    void CancelScheduledNotification(int32_t notificationID);
    void RateBook(const std::string& bookId, float rate);
    // The book's main menu clears isGameEntered (ScenesManager::onMainMenuLoaded, subscribed at
    // creation).
    void OnMainMenuLoaded();

    // ---- time ----
    // Seconds since 1970 UTC, from the clock (the system clock unless a test set one).
    static int32_t UnixTimeNow();
    // The date's clock value as Unix seconds, truncated toward zero; a local date's wall clock is
    // read as if it were UTC (the date's kind is not converted).
    static int32_t UnixTime(const DateTime& date);
    // "12 Января 2024 года" style text of a Unix time (UTC).
    static std::string DateString(int32_t seconds);
    using Clock = std::function<int64_t()>;
    // Replaces the clock (tests); an empty function returns to the system clock.
    static void SetClock(Clock clock);

    // Engine callbacks.
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

private:
    void OpenStores();
    void PrepareToSync();
    // When stored language is empty: the system language; else make the stored one current.
    void LocalizeVelquinTexts();
    void SaveAll();
    TablePtr SystemInfo() const;

    engine::EventSubscription mainMenu_;
};

}  // namespace BookStore
