/*
 * Exercises the user and store preferences, the session and event queue, upload batches, the saved
 * files and a few helpers for text and time. Tests work on a fixture that starts the engine over a
 * data folder, and compare the live objects with what can be read back from disk. Sent events
 * become records in the `user-prefs-sync` table, a batch takes a copy of them, and only an
 * accepted reply removes them from the queue. The device clock is the fixture's `now`, so time
 * passes only when a test moves it. A restart reads the stores from disk again, so an edit made
 * directly in a table needs a save first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>

#include "engine/core/Log.h"
#include "engine/platform/DeviceInfo.h"
#include "foundation/misc/NDebug.h"
#include "store/Misc.h"
#include "store/MetricEvents.h"
#include "store/ScenesManager.h"
#include "store/ShellPlatform.h"
#include "store/SyncEventsBatch.h"
#include "testing/servers/ChildProcess.h"
#include "tests/store/StoreTestSupport.h"

using namespace StoreTest;
using BookStore::UserPreferences;
using testing::ElementsAre;

namespace {

using UserPreferencesTest = StoreFixture;

// ---------------------------------------------------------------------------------------------
// Every key: its default, and whether its setter writes the store at once

struct KeyCase {
    // A borrowed pointer. The `like_app_` row points into the local string `like`, which therefore
    // has to outlive the table.
    const char* key;
    Value defaultValue;
    Value newValue;
    // Checked in both directions: with false, a setter that starts writing by itself fails its row
    // just as a missing write does with true.
    bool savedAtOnce;
    std::function<Value(UserPreferences&)> get;
    std::function<void(UserPreferences&, const Value&)> set;
};

// Each row takes one key through four steps: the default, the value in memory after the setter,
// the disk before a save, and the disk after it. A new key needs a `newValue` that differs from
// its default, or the disk checks prove nothing.
TEST_F(UserPreferencesTest, EveryUserKeyReadsItsDefaultAndIsSavedWhenTheTableSays) {
    const std::string like = "like_app_" + BookStore::ShellPlatform::ApplicationVersion();
    const std::vector<KeyCase> cases = {
        {"avatar", "avatars/avatars_3.png", "avatars/avatars_1.png", true,
         [](UserPreferences& u) { return Value(u.Avatar()); }, [](UserPreferences& u, const Value& v) { u.SetAvatar(v.AsString()); }},
        {"privacy_Policy_Accepted", false, true, true, [](UserPreferences& u) { return Value(u.privacyPolicyAccepted()); },
         [](UserPreferences& u, const Value& v) { u.SetPrivacyPolicyAccepted(v.AsBool()); }},
        {"rate_show_count", 0, 3, false, [](UserPreferences& u) { return Value(u.rateShowCount()); },
         [](UserPreferences& u, const Value& v) { u.SetRateShowCount(v.AsInt()); }},
        {"user_key", "", "k3y-secret", true, [](UserPreferences& u) { return Value(u.userKey()); },
         [](UserPreferences& u, const Value& v) { u.SetUserKey(v.AsString()); }},
        {"user_id", "", "42@k3", false, [](UserPreferences& u) { return Value(u.UserID()); },
         [](UserPreferences& u, const Value& v) { u.SetUserID(v.AsString()); }},
        {"device_id", "", "dev", false, [](UserPreferences& u) { return Value(u.DeviceID()); },
         [](UserPreferences& u, const Value& v) { u.SetDeviceID(v.AsString()); }},
        {"partner_id", 0, 7, false, [](UserPreferences& u) { return Value(u.PartnerID()); },
         [](UserPreferences& u, const Value& v) { u.SetPartnerID(v.AsInt()); }},
        {"user_sign_in", false, true, false, [](UserPreferences& u) { return Value(u.isSignedIn()); },
         [](UserPreferences& u, const Value& v) { u.SetIsSignedIn(v.AsBool()); }},
        {"user_email", "", "a@b.cd", false, [](UserPreferences& u) { return Value(u.UserEmail()); },
         [](UserPreferences& u, const Value& v) { u.SetUserEmail(v.AsString()); }},
        {"signed_with_social_network", false, true, false, [](UserPreferences& u) { return Value(u.isSignedWithSocialNetwork()); },
         [](UserPreferences& u, const Value& v) { u.SetIsSignedWithSocialNetwork(v.AsBool()); }},
        {like.c_str(), true, false, true, [](UserPreferences& u) { return Value(u.likeApp()); },
         [](UserPreferences& u, const Value& v) { u.SetLikeApp(v.AsBool()); }},
        {"server_time", 0, 1234, true, [](UserPreferences& u) { return Value(u.serverSyncTime()); },
         [](UserPreferences& u, const Value& v) { u.SetServerSyncTime(v.AsInt()); }},
        {"user_m4_updated", false, true, true, [](UserPreferences& u) { return Value(u.UserM4Updated()); },
         [](UserPreferences& u, const Value& v) { u.SetUserM4Updated(v.AsBool()); }},
        {"need_to_update_app", false, true, true, [](UserPreferences& u) { return Value(u.NeedToUpdateApp()); },
         [](UserPreferences& u, const Value& v) { u.SetNeedToUpdateApp(v.AsBool()); }},
        {"language", "English", "Russian", true, [](UserPreferences& u) { return Value(u.Language()); },
         [](UserPreferences& u, const Value& v) { u.SetLanguage(v.AsString()); }},
    };
    // The first start takes the language from the locale, so the "English" default of the
    // `language` row holds only with this set before `Start`. It is removed again so that later
    // tests in the process don't inherit it.
    setenv("LC_ALL", "en_GB.UTF-8", 1);
    UserPreferences& u = Start();
    unsetenv("LC_ALL");
    // Writes out whatever the start left in memory, so that the first row begins with disk and
    // memory in step.
    u.Save();
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.get(u), c.defaultValue);
        c.set(u, c.newValue);
        EXPECT_EQ(c.get(u), c.newValue);
        // Must run before `Save`. For `rate_show_count` memory holds 3 and the disk does not, so
        // the comparison gives false and matches the table; for `avatar` the setter has already
        // written, so it gives true.
        EXPECT_EQ(OnDisk("user-prefs")->Get(c.key) == c.newValue, c.savedAtOnce);
        u.Save();
        EXPECT_EQ(OnDisk("user-prefs")->Get(c.key), c.newValue) << "every value reaches the disk at the next save";
    }
}

// The values go straight into the table, past the typed setters: text for an integer, an integer
// for a flag, an integer for text. Getters don't convert, so even a stored 1 doesn't read as true.
TEST_F(UserPreferencesTest, AValueOfAnotherKindReadsAsTheDefault) {
    UserPreferences& u = Start();
    u.prefs->Set("partner_id", "seven");
    u.prefs->Set("user_sign_in", 1);
    u.prefs->Set("avatar", 3);
    EXPECT_EQ(u.PartnerID(), 0);
    EXPECT_FALSE(u.isSignedIn());
    EXPECT_EQ(u.Avatar(), "avatars/avatars_3.png");
}

// The estimate is the synced server time plus the device time elapsed since: 5000 + 60 = 5060.
// That takes both numbers, so the setter also stores the device clock, and the disk shows it
// without a separate save.
TEST_F(UserPreferencesTest, ServerTimeIsEstimatedFromTheDeviceClockSinceTheLastSync) {
    UserPreferences& u = Start();
    u.SetServerSyncTime(5000);  // the device clock reads `now` at the sync
    now += 60;
    EXPECT_EQ(u.currentServerTime(), 5060);
    EXPECT_EQ(OnDisk("user-prefs")->Get<int32_t>("device_sync_time", 0), int32_t(now - 60));
}

struct StoreSettingCase {
    const char* name;
    std::function<void(BookStore::Preferences&)> set;
    // Settings are split over two tables: `coins` and `badge_count` live in `store-prefs`, the
    // volumes and the two rating flags in `defaults`.
    const char* store;
    const char* key;
    Value expected;
    bool savedAtOnce;
};

// The volumes used, 0.5 and 0.25, are exact in binary floating point, so comparing them for
// equality after the trip through the file is sound.
TEST_F(UserPreferencesTest, StoreSettingsReadTheirDefaultsAndSaveAsTheTableSays) {
    Start();
    BookStore::Preferences& p = *preferences;
    EXPECT_EQ(p.Coins(), 0);
    EXPECT_EQ(p.BadgeCount(), 0);
    EXPECT_EQ(p.MusicVolume(), 1.0f);
    EXPECT_EQ(p.SoundFXVolume(), 1.0f);
    EXPECT_FALSE(p.RateUs());
    EXPECT_FALSE(user->isRated());
    const std::vector<StoreSettingCase> cases = {
        {"coins", [](auto& p) { p.SetCoins(12); }, "store-prefs", "coins", 12, true},
        {"badge", [](auto& p) { p.SetBadgeCount(2); }, "store-prefs", "badge_count", 2, false},
        {"music", [](auto& p) { p.SetMusicVolume(0.5f); }, "defaults", "music_volume", 0.5f, false},
        {"sfx", [](auto& p) { p.SetSoundFXVolume(0.25f); }, "defaults", "sfx_volume", 0.25f, false},
        {"rate us", [](auto& p) { p.SetRateUs(true); }, "defaults", "rate_us", true, false},
        {"rated", [this](auto&) { user->SetIsRated(true); }, "defaults", "is_rated", true, false},
    };
    // Unlike the user key test, nothing is saved between rows. Values whose setter doesn't write
    // pile up in memory until the pause below, which has to bring out both tables.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.set(p);
        EXPECT_EQ(OnDisk(c.store)->Get(c.key) == c.expected, c.savedAtOnce);
    }
    engine::Engine::Instance().Pause(true);  // pausing writes every store
    for (const auto& c : cases) EXPECT_EQ(OnDisk(c.store)->Get(c.key), c.expected) << c.name;
}

// Clamping comes before the comparison with the current value. At 0, -5 becomes 0 and nothing
// changed; at 3 it becomes 0 and is announced as 0, so listeners get the clamped amount and not
// the argument.
TEST_F(UserPreferencesTest, CoinsNeverGoNegativeAndOnlyAChangeIsAnnounced) {
    Start();
    std::vector<int32_t> announced;
    preferences->onCoinsChange.Add([&](int32_t c) { announced.push_back(c); });
    preferences->SetCoins(-5);  // already 0: nothing
    preferences->SetCoins(3);
    preferences->SetCoins(-5);
    EXPECT_EQ(preferences->Coins(), 0);
    EXPECT_THAT(announced, ElementsAre(3, 0));
}

// Here the raw argument is compared first and clamped afterwards, the reverse of the coins.
// Setting 1.5 over 1 is therefore announced although the stored volume ends at 1 again.
TEST_F(UserPreferencesTest, VolumesAreClampedAndAnnouncedOnlyWhenTheyChange) {
    Start();
    int changes = 0;
    preferences->onAudioVolumeChange.Add([&] { ++changes; });
    preferences->SetMusicVolume(1.5f);  // differs from the stored 1 before clamping
    EXPECT_EQ(preferences->MusicVolume(), 1.0f);
    EXPECT_EQ(changes, 1);
    preferences->SetMusicVolume(1.0f);
    EXPECT_EQ(changes, 1);
    // Both volumes share one event, so this change raises the same counter to 2.
    preferences->SetSoundFXVolume(-1.0f);
    EXPECT_EQ(preferences->SoundFXVolume(), 0.0f);
    EXPECT_EQ(changes, 2);
}

// ---------------------------------------------------------------------------------------------
// Sessions

TEST_F(UserPreferencesTest, AFreshInstallCountsSessionOneWithInstallThenSessionEvents) {
    UserPreferences& u = Start();
    EXPECT_EQ(u.Session(), 1);
    ASSERT_THAT(QueuedNames(), ElementsAre("app/install", "session"));
    const TablePtr install = Queued("app/install")[0];
    // Indexes count from 0 within a session, in sending order: the install takes 0 and the session
    // event 1, so the next event a test sends gets 2.
    EXPECT_EQ(install->Get("eventIndex")->AsInt(), 0);
    EXPECT_EQ(install->Get("book")->AsString(), "book-test");
    EXPECT_EQ(install->Get("timestamp")->AsInt(), int32_t(now));
    const TablePtr params = install->Get("params")->AsTable();
    EXPECT_EQ(params->Get("version")->AsString(), BookStore::ShellPlatform::ApplicationVersion());
    EXPECT_EQ(params->Get("systemInfo")->AsTable()->Get("Screen.width")->AsInt(), engine::Screen::width());
    EXPECT_EQ(Queued("session")[0]->Get("eventIndex")->AsInt(), 1);
    EXPECT_EQ(Queued("session")[0]->Get("params")->AsTable()->Get("session")->AsInt(), 1);
    EXPECT_TRUE(u.IsNewUser());
    EXPECT_TRUE(OnDisk("user-prefs-sync")->GetData()->Count() == 2) << "the session setter saves the queue";
}

// The queue outlives a restart, so it holds the session events of both starts. The second start
// sends no install event, which is why its session event has index 0 where the first start's had
// 1.
TEST_F(UserPreferencesTest, EveryStartIsANewSessionWithItsIndexFromZero) {
    Start();
    UserPreferences& u = Restart();
    EXPECT_EQ(u.Session(), 2);
    const auto sessions = Queued("session");
    ASSERT_EQ(sessions.size(), 2u);
    EXPECT_EQ(sessions[1]->Get("eventIndex")->AsInt(), 0);
    EXPECT_EQ(Queued("app/install").size(), 1u);
}

// The limit is inclusive: 299 and 300 seconds away keep session 1, and 301 opens session 2.
TEST_F(UserPreferencesTest, ReenablingWithinThreeHundredSecondsContinuesTheSession) {
    struct Case {
        int64_t away;
        int32_t session;
    };
    for (const Case c : {Case{299, 1}, Case{300, 1}, Case{301, 2}}) {
        SCOPED_TRACE(c.away);
        // Each case needs a fresh installation. With the previous data left in place, session
        // numbers, event indexes and the queued "after" event would carry over into the next case.
        engine::Engine::Instance().Reset();
        std::filesystem::remove_all(data);
        Prefs::ForgetDefault();
        UserPreferences& u = Start();
        u.SendEvent("tap");  // index 2
        shell->SetActive(false);
        now += c.away;
        shell->SetActive(true);
        u.SendEvent("after");
        EXPECT_EQ(u.Session(), c.session);
        // In a continued session the indexes run install 0, session 1, tap 2, after 3, so going
        // inactive and back uses none. In a new session the session event takes 0 and "after" gets
        // 1.
        EXPECT_EQ(Queued("after")[0]->Get("eventIndex")->AsInt(), c.session == 1 ? 3 : 1);
    }
}

// The new-user key has the application version in its name. With no key for the running version
// but one for another version, the start decides on an old user and stores false under its own
// key.
TEST_F(UserPreferencesTest, ANewApplicationVersionOverOldDataIsAnOldUser) {
    Start();
    // What an earlier version left: its own new-user key.
    user->prefs->DeleteKey("new-user-" + BookStore::ShellPlatform::ApplicationVersion());
    user->prefs->Set("new-user-0.9.0", true);
    // Both edits bypass the setters and exist only in memory until this save; the restart would
    // otherwise not find them.
    user->Save();
    UserPreferences& u = Restart();
    EXPECT_FALSE(u.IsNewUser());
    EXPECT_EQ(OnDisk("user-prefs")->Get("new-user-" + BookStore::ShellPlatform::ApplicationVersion()), Value(false));
}

// A start alone queues the first two names, and the four engine calls account for the other four.
// The last check reads the file without calling `Save`, so the engine calls must have written the
// queue.
TEST_F(UserPreferencesTest, PauseResumeAndQuitAreQueuedAndPauseSaves) {
    Start();
    engine::Engine::Instance().Pause(true);
    engine::Engine::Instance().Pause(false);
    engine::Engine::Instance().Pause(true);
    engine::Engine::Instance().Quit();
    EXPECT_THAT(QueuedNames(), ElementsAre("app/install", "session", "open", "resume", "pause", "close"));
    EXPECT_EQ(OnDisk("user-prefs-sync")->GetData()->Count(), 6u);
}

TEST_F(UserPreferencesTest, EventsAreDroppedWhileAnalyticsAreOff) {
    UserPreferences& u = Start();
    // The switch is consulted when the event is sent, so it can be turned off after the start has
    // queued its own events.
    u.enableAnalytics = false;
    u.SendEvent("ignored");
    EXPECT_TRUE(Queued("ignored").empty());
}

// ---------------------------------------------------------------------------------------------
// Upload batches

void QueueEvents(UserPreferences& u, int count, const std::string& prefix = "e") {
    // A count of 3 gives e0, e1 and e2. Numbering restarts with each call, so tests that queue
    // twice pass different prefixes to tell the sets apart.
    for (int i = 0; i < count; ++i) u.SendEvent(prefix + std::to_string(i));
}

TEST_F(UserPreferencesTest, ABatchHoldsAtMost901EventsInQueueOrderAndTheRestWaits) {
    UserPreferences& u = Start();
    // Removes the install and session events of the start, so that the counts below are exactly
    // the events queued here.
    u.prefsToSync->DeleteAll();
    QueueEvents(u, 1000);
    // Taking a batch leaves the queue as it is: the next checks find the same keys at positions 0
    // and 900 in both. An upload that fails therefore loses nothing.
    BookStore::SyncEventsBatch first = BookStore::SyncEventsBatch::Take(u);
    ASSERT_EQ(first.events()->Count(), 901u);
    EXPECT_EQ(first.events()->EntryAt(0).key, u.prefsToSync->GetData()->EntryAt(0).key);
    EXPECT_EQ(first.events()->EntryAt(900).key, u.prefsToSync->GetData()->EntryAt(900).key);
    // A reply with a result and no error confirms the batch. It removes 901 of the 1000 events,
    // which leaves the 99 that the second batch picks up.
    EXPECT_TRUE(first.HandleReply(TableOf({{"id", 1}, {"result", true}}), u));
    EXPECT_EQ(u.prefsToSync->GetData()->Count(), 99u);
    BookStore::SyncEventsBatch second = BookStore::SyncEventsBatch::Take(u);
    EXPECT_EQ(second.events()->Count(), 99u);
    EXPECT_EQ(OnDisk("user-prefs-sync")->GetData()->Count(), 99u) << "a confirmed batch is saved away";
}

// Batches may overlap. The second is taken before the first is confirmed, so it holds the same 10
// events plus 5 new ones. Removal has to go by the batch's own keys; clearing the queue, or
// cutting off as many as it holds now, would drop events that were never sent.
TEST_F(UserPreferencesTest, ALateReplyRemovesOnlyTheEventsOfItsOwnBatch) {
    UserPreferences& u = Start();
    u.prefsToSync->DeleteAll();
    QueueEvents(u, 10, "first");
    const BookStore::SyncEventsBatch first = BookStore::SyncEventsBatch::Take(u);
    QueueEvents(u, 5, "later");  // queued while the first upload is on its way
    const BookStore::SyncEventsBatch second = BookStore::SyncEventsBatch::Take(u);
    ASSERT_EQ(second.events()->Count(), 15u);
    EXPECT_EQ(first.events()->Count(), 10u) << "taking a second batch must not change the first";

    // An empty table is as good a result as true: the presence of a result counts, not its
    // content.
    EXPECT_TRUE(first.HandleReply(TableOf({{"id", 3}, {"result", TableOf({})}}), u));
    ASSERT_EQ(u.prefsToSync->GetData()->Count(), 5u) << "events that were never sent are still queued";
    // `rfind` with position 0 can match only at the very start, so a result of 0 means that the
    // name begins with "later".
    for (const auto& entry : *u.prefsToSync)
        EXPECT_EQ(entry.value.AsTable()->Get("event")->AsString().rfind("later", 0), 0u);
    // Ten of this batch's 15 events are already gone by now. Removing missing keys must be
    // harmless, and the reply still counts as a success.
    EXPECT_TRUE(second.HandleReply(TableOf({{"id", 4}, {"result", TableOf({})}}), u));
    EXPECT_EQ(u.prefsToSync->GetData()->Count(), 0u);
}

// A reply confirms a batch only if it is a table with a result and without an error. An error wins
// over a result beside it, even when it is an empty table, and a valid reply wrapped in a list is
// refused too.
TEST_F(UserPreferencesTest, AnErrorOrEmptyReplyKeepsTheBatchQueued) {
    UserPreferences& u = Start();
    u.prefsToSync->DeleteAll();
    QueueEvents(u, 3);
    const BookStore::SyncEventsBatch batch = BookStore::SyncEventsBatch::Take(u);
    const std::vector<std::pair<const char*, Value>> replies = {
        {"empty body", Value()},
        {"error response", TableOf({{"id", 1}, {"error", TableOf({{"code", 500}, {"message", "busy"}})}})},
        {"error beside a result", TableOf({{"id", 1}, {"result", true}, {"error", TableOf({})}})},
        {"list", ListOf({TableOf({{"id", 1}, {"result", true}})})},
        {"text", "ok"},
    };
    // One batch serves all the replies, because a refused reply changes neither the batch nor the
    // queue, so a later reply could still confirm it.
    for (const auto& [name, reply] : replies) {
        EXPECT_FALSE(batch.HandleReply(reply, u)) << name;
        EXPECT_EQ(u.prefsToSync->GetData()->Count(), 3u) << name;
    }
}

TEST_F(UserPreferencesTest, TheUploadCarriesTheRecordsWithoutTheirQueueKeys) {
    UserPreferences& u = Start();
    u.prefsToSync->DeleteAll();
    u.SendEvent("a");
    // An entry that is no table still travels with the batch. It becomes null in the list and
    // keeps its place, so the list has as many elements as the batch has events.
    u.prefsToSync->Set("broken", "not a record");
    const BookStore::SyncEventsBatch batch = BookStore::SyncEventsBatch::Take(u);
    const TablePtr params = batch.RequestParams(77, "android", "01-ABCDEF");
    EXPECT_EQ(params->Get("timestamp")->AsInt(), 77);
    EXPECT_EQ(params->Get("platform")->AsString(), "android");
    EXPECT_EQ(params->Get("store")->AsString(), "01-ABCDEF");
    const ListPtr events = params->Get("events")->AsList();
    ASSERT_EQ(events->Count(), 2u);
    EXPECT_EQ((*events)[0].AsTable()->Get("event")->AsString(), "a");
    EXPECT_TRUE((*events)[1].IsNull());
}

// ---------------------------------------------------------------------------------------------
// Files

TEST_F(UserPreferencesTest, TheDataFolderIsOwnerOnlyAndEveryStoreFile0600) {
    UserPreferences& u = Start();
    // This and the next two lines touch three different tables so that their files exist for the
    // check; the queue file comes from the events of the session.
    u.SetUserKey("secret");
    u.bookPrefs->Set("is-read-forest", true);
    preferences->SetMusicVolume(0.5f);
    // The book and volume changes may still be only in memory; quitting writes them before the
    // files are examined.
    engine::Engine::Instance().Quit();
    struct stat st{};
    ASSERT_EQ(stat(data.c_str(), &st), 0);
    // The mask drops the file type bits that `st_mode` also carries and leaves only the
    // permissions.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    for (const char* file : {"prefs-user-prefs.txt", "prefs-user-prefs-sync.txt", "prefs-user-book-prefs.txt", "prefs-defaults.txt"}) {
        const std::string path = data + "/" + file;
        ASSERT_EQ(stat(path.c_str(), &st), 0) << file;
        EXPECT_EQ(st.st_mode & 0777, 0600u) << file;
    }
    EXPECT_FALSE(std::filesystem::exists(cache + "/prefs-user-prefs-tmp.txt")) << "the batch table is never written";
}

TEST_F(UserPreferencesTest, AWideDataFolderIsReportedWithWhatToDo) {
    std::filesystem::create_directories(data);
    // An explicit `chmod` is not subject to the process umask, so the folder is sure to have the
    // wide mode whatever the environment.
    chmod(data.c_str(), 0755);
    // Must exist before `Start`, since the warning is logged while the store starts up.
    engine::LogCapture log;
    Start();
    EXPECT_TRUE(log.Contains("chmod 700")) << "the warning says how to fix it";
    EXPECT_TRUE(log.Contains(data));
}

TEST_F(UserPreferencesTest, AKillDuringAStoreSaveLeavesTheOldStore) {
    UserPreferences& u = Start();
    u.SetUserKey("old-key");
    const auto before = engine::Files::ReadAll(data + "/prefs-user-prefs.txt");
    ASSERT_TRUE(before);
    // The save runs in a child process, so the kill ends only the child. The hook and the new key
    // stay there too, and the parent goes on with its own state to inspect the files.
    const int status = pbtest::RunInChild([&] {
        // SIGKILL can't be caught, so no handler or destructor gets a chance to finish or tidy up
        // the save. The hook fires just before the rename, when the old file is still under its
        // final name.
        engine::Files::SetBeforeRenameHook([](const std::string&) { kill(getpid(), SIGKILL); });
        u.SetUserKey("new-key");  // saves at once: dies before the new file replaces the old
    });
    // Without this the test could pass for the wrong reason: if the hook never ran, the child
    // would end normally.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(engine::Files::ReadAll(data + "/prefs-user-prefs.txt"), before);
    EXPECT_EQ(OnDisk("user-prefs")->Get("user_key", ""), "old-key");
}

TEST_F(UserPreferencesTest, TheUserKeyNeverReachesTheLog) {
    // Switched on before the capture and the start so that startup messages are covered as well.
    // The flag is static and is cleared again before the checks, so a failure can't leave it on
    // for later tests.
    NDebug::debugMode = true;
    engine::LogCapture log;
    UserPreferences& u = Start();
    u.SetUserKey("k3y-6f1e-secret");
    u.SendEvent("after-sign-in");
    // Without the key for this version the restart has to look through the stored keys, which
    // brings the user key into reach of the log.
    u.prefs->DeleteKey("new-user-" + BookStore::ShellPlatform::ApplicationVersion());
    u.Save();
    UserPreferences& again = Restart();  // the new-user walk logs the keys it meets
    EXPECT_FALSE(again.IsNewUser());
    again.SetUserKey("k3y-6f1e-secret");
    NDebug::debugMode = false;
    // Gives the next line its meaning: in an empty log the absence of the key would prove nothing.
    EXPECT_TRUE(log.Contains("Sending Event: ")) << "the debug log was on";
    EXPECT_FALSE(log.Contains("k3y-6f1e-secret"));
}

// ---------------------------------------------------------------------------------------------
// Device id, language, time

TEST_F(UserPreferencesTest, TheDeviceIdIsARandomGuidThatStaysAcrossStarts) {
    UserPreferences& u = Start();
    const std::string id = u.GetDeviceID();
    // The usual text form of a GUID: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(id.size(), 36u);
    EXPECT_EQ(u.GetDeviceID(), id);
    // No save is called here, so the id must have reached the disk by itself or through the
    // restart.
    EXPECT_EQ(Restart().GetDeviceID(), id);
    std::filesystem::remove_all(data);
    EXPECT_NE(Restart().GetDeviceID(), id) << "a new installation is a new device";
}

TEST_F(UserPreferencesTest, TheFirstStartTakesTheSystemLanguageAndLaterStartsKeepTheSavedOne) {
    setenv("LC_ALL", "ru_RU.UTF-8", 1);
    UserPreferences& u = Start();
    EXPECT_EQ(u.Language(), "Russian");
    EXPECT_EQ(u.LanguageCode(), "ru");
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "Russian");
    // A different locale for the second start shows that the saved language wins over the
    // system's.
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(Restart().Language(), "Russian");
    unsetenv("LC_ALL");
}

TEST_F(UserPreferencesTest, ALanguageThePackageDoesNotOfferIsNotStoredButStillAnnounced) {
    UserPreferences& u = Start();
    u.SetLanguage("German");
    int changes = 0, popupTold = 0;
    // The two events belong to different objects, and one `SetLanguage` call has to raise both.
    u.onLanguageChange.Add([&] { ++changes; });
    preferences->onLanguageChange.Add([&] { ++popupTold; });
    u.SetLanguage("German");  // the same: nothing
    EXPECT_EQ(changes, 0);
    // An announcement doesn't mean the language changed: listeners are called while the stored
    // language and the localization both stay German. They should read the current language and
    // not assume a new one.
    u.SetLanguage("Klingon");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(popupTold, 1) << "the language popup hears of it too";
    EXPECT_EQ(u.Language(), "German");
    EXPECT_EQ(engine::Localization::CurrentLanguage(), "German");
    u.SetLanguage("French");
    EXPECT_EQ(u.LanguageCode(), "en") << "French books are not made yet";
}

// The cut keeps everything up to one character before the first slash: in the first case the slash
// is at index 14, which leaves 13 characters. The dropped character need not be a blank, so "ab/c"
// gives "a". With the slash at index 0 or 1 nothing would remain, and the text comes back whole.
TEST_F(UserPreferencesTest, OperatingSystemTextIsCutBeforeTheBlankAheadOfTheFirstSlash) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Android OS 10 / API-29 (QKQ1)", "Android OS 10"},
        {"Linux 6.1.0-18-amd64 / Debian GNU/Linux 12 (bookworm)", "Linux 6.1.0-18-amd64"},
        {"Linux without a slash", "Linux without a slash"},
        {"/starts with a slash", "/starts with a slash"},
        {"a/slash second", "a/slash second"},
        {"ab/c", "a"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(UserPreferences::OperationSystemInfo(text), expected) << text;
}

TEST_F(UserPreferencesTest, UnixTimeTruncatesTowardZeroAndReadsALocalDateAsItsWallClock) {
    // The tick values are microseconds. -1.5 seconds gives -1, where rounding down would give -2.
    EXPECT_EQ(UserPreferences::UnixTime(DateTime(-1500000, DateTime::Kind::Utc)), -1);
    EXPECT_EQ(UserPreferences::UnixTime(DateTime(1500000, DateTime::Kind::Utc)), 1);
    // POSIX zone strings count the offset westward, so the minus sign means ahead of UTC. The C
    // library picks up the change through `tzset`, which is needed again after the variable is
    // removed.
    setenv("TZ", "UTC-3", 1);  // three hours east
    tzset();
    // Moment 0 shows 03:00 on the local clock, and that reading is counted as if it were UTC,
    // which gives 10800 instead of 0.
    EXPECT_EQ(UserPreferences::UnixTime(DateTime::FromUnixSeconds(0, DateTime::Kind::Local)), 3 * 3600);
    unsetenv("TZ");
    tzset();
    EXPECT_EQ(BookStore::Misc::Misc::UnixTime(DateTime(2000000, DateTime::Kind::Utc)), 2);
    // The two values are midnight UTC on the first and the last day of the year. The day has no
    // leading zero.
    EXPECT_EQ(UserPreferences::DateString(1704067200), "1 Января 2024 года");
    EXPECT_EQ(UserPreferences::DateString(1735603200), "31 Декабря 2024 года");
}

TEST_F(UserPreferencesTest, TheMainMenuEndsTheInBookGame) {
    UserPreferences& u = Start();
    u.isGameEntered = true;
    // Calling the hook directly stands for loading the scene; the start has already connected it
    // to the user preferences.
    ScenesManager::onMainMenuLoaded();
    EXPECT_FALSE(u.isGameEntered);
}

// ---------------------------------------------------------------------------------------------
// Offered metric rules

TEST_F(UserPreferencesTest, FirstAndSecondStartOnOneDayAreReportedOnce) {
    UserPreferences& u = Start();
    u.prefsToSync->DeleteAll();
    // All three calls fall on one day because `now` doesn't move. The names are compared after the
    // last call, so the test fixes their order and number, not which call queued which.
    u.metricEvents->StartBookStore();
    u.metricEvents->StartBookStore();
    u.metricEvents->StartBookStore();
    EXPECT_THAT(QueuedNames(), ElementsAre("app/first_start", "app/second_start", "app/second_start_in_day"));
}

TEST_F(UserPreferencesTest, TheDeviceReportGoesOncePerInstallation) {
    engine::DeviceFacts facts;
    facts.operatingSystem = "Linux 6.1 / Test";
    facts.processorCount = 4;
    // Replaces the real machine's facts, so the expected processor count doesn't depend on where
    // the test runs.
    engine::DeviceInfo::SetOverride(facts);
    UserPreferences& u = Start();
    u.metricEvents->SendDeviceInfo();
    u.metricEvents->SendDeviceInfo();
    // Cleared before the checks, because a failing `ASSERT_EQ` leaves the test at once and the
    // static override would stay for later tests.
    engine::DeviceInfo::SetOverride(std::nullopt);
    const auto reports = Queued("SystemInfo");
    ASSERT_EQ(reports.size(), 1u);
    const TablePtr p = reports[0]->Get("params")->AsTable();
    EXPECT_EQ(p->Get("processorCount")->AsInt(), 4);
    EXPECT_EQ(p->Get("deviceUniqueIdentifier")->AsString(), u.GetDeviceID());
    EXPECT_EQ(p->Get("Screen")->AsString(), "1280/720");
    // This stored flag records that the report went out, and it is on disk without an explicit
    // save.
    EXPECT_TRUE(OnDisk("user-prefs")->Get<bool>("SystemInfoEvent", false));
}

}  // namespace
