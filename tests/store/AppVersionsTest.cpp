/*
 * Checks how version texts are compared and how AppVersions decides from the server's list whether
 * a user is new or old on this platform. There is no server: the fixture catches each request and
 * keeps its callback, and the test answers with Reply, so a LoadVersions has to come before each
 * Reply. Results are read from the queue of events and from the saved user-prefs, where flags keep
 * a report from being repeated.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "store/AppVersions.h"
#include "tests/store/StoreTestSupport.h"

using namespace StoreTest;
using BookStore::AppVersion;
using BookStore::AppVersions;
using testing::ElementsAre;

namespace {

TEST(AppVersionTest, VersionsCompareByComponentAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int order;
    };
    // Components compare as numbers, so 1.10 is later than 1.2.0 (10 > 2), and absent ones count
    // as 0. One bad component makes the whole text 0: "1.2b" ranks below "0.1", which it would not
    // if only its second part were dropped.
    const std::vector<Case> cases = {
        {"1.10", "1.2.0", 1},  {"1.2.0", "1.10", -1}, {"1.2", "1.2.0", 0}, {"2", "1.99.99", 1},
        {"1.0.5", "1.0.5", 0}, {"0.9", "1.0", -1},    {"10.0", "9.9", 1},  {"1.2b", "0.1", -1},
        {"", "0", 0},          {"1..2", "0.0.1", -1}, {"-1", "0", 0},      {"01.02", "1.2", 0},
    };
    for (const Case& c : cases) {
        const int got = AppVersion::CompareVersions(c.a, c.b);
        // Reduces the result to -1, 0 or 1, so that only its sign matters.
        EXPECT_EQ((got > 0) - (got < 0), c.order) << c.a << " vs " << c.b;
    }
}

TEST(AppVersionTest, TheNumberFormDropsTheDots) {
    // Text that is not a version gives 0, and so does a number too large for int32_t, such as
    // 99999999999.
    const std::vector<std::pair<const char*, int32_t>> cases = {
        {"1.0.5", 105}, {"1.10", 110}, {"1.2.0", 120}, {"7", 7}, {"", 0}, {"1.2b", 0}, {"99999999999", 0},
    };
    for (const auto& [text, number] : cases) EXPECT_EQ(AppVersion::IntVersion(text), number) << text;
    const AppVersion record(*TableOf({{"platform", "android"}}).AsTable());
    EXPECT_EQ(record.version, "0");
    EXPECT_EQ(record.deviceId, "");
}

// The server client's side: every call is recorded and answered by the test.
class AppVersionsTest : public StoreFixture {
protected:
    void SetUp() override {
        StoreFixture::SetUp();
        Start();
        user->SetUserKey("key");
        user->prefsToSync->DeleteAll();
        versions.appVersionText = "1.2.0";
        // Records the request as text, such as "user/get_versions with key", and holds its
        // callback. Only the latest callback is kept, so requests must be answered one at a time.
        versions.sendRequest = [this](const std::string& method, TablePtr params, bool withUserKey,
                                      std::function<void(const Value&)> onComplete) {
            calls.push_back(method + (withUserKey ? " with key" : "") + (params ? " params" : ""));
            pending = std::move(onComplete);
        };
    }
    void Reply(const Value& reply) {
        ASSERT_TRUE(pending);
        // Moved out before the call, so that a request made from inside the callback can store its
        // own. It also ensures that one request is answered once.
        auto reply_to = std::move(pending);
        reply_to(reply);
    }
    static Value Records(std::initializer_list<std::pair<const char*, const char*>> records) {
        auto list = std::make_shared<ArrayList>();
        for (const auto& [version, platform] : records) list->Add(TableOf({{"version", version}, {"platform", platform}}));
        return TableOf({{"id", 9}, {"result", Value(list)}});
    }

    AppVersions versions;
    std::vector<std::string> calls;
    std::function<void(const Value&)> pending;
};

TEST_F(AppVersionsTest, AUserWithNoRecordsOnThisPlatformIsNewOnce) {
    versions.LoadVersions();
    EXPECT_THAT(calls, ElementsAre("user/get_versions with key"));
    Reply(Records({{"1.0", "ios"}}));
    EXPECT_TRUE(versions.VersionsLoaded());
    // The ios record does not count here, so the lowest version is the app's own: "1.2.0" gives
    // 120.
    EXPECT_EQ(versions.GetMinVersion(), 120);
    ASSERT_THAT(QueuedNames(), ElementsAre("user_isNew"));
    const TablePtr params = Queued("user_isNew")[0]->Get("params")->AsTable();
    EXPECT_EQ(params->Get("CurrentAppVersion")->AsInt(), 120);
    EXPECT_EQ(params->Get("MinVersion")->AsInt(), 120);
    // The flag carries the version number and is saved, which is how the second load knows that
    // the user was already reported.
    EXPECT_EQ(OnDisk("user-prefs")->Get("user_isNewSet_120"), Value(true));

    versions.LoadVersions();
    Reply(Records({{"1.0", "ios"}}));
    EXPECT_THAT(QueuedNames(), ElementsAre("user_isNew")) << "an unchanged answer reports nothing";
}

TEST_F(AppVersionsTest, AnOlderVersionOnThisPlatformMakesAnOldUserAndAChangeIsReportedOnce) {
    versions.LoadVersions();
    Reply(Records({{"1.0.5", "android"}, {"0.1", "ios"}}));
    // 1.0.5 becomes 105, below the app's 120; the older ios record, 0.1, is ignored.
    EXPECT_EQ(versions.GetMinVersion(), 105);
    EXPECT_FALSE(versions.VersionThisOrGreater());
    EXPECT_THAT(QueuedNames(), ElementsAre("user_notNew"));

    versions.LoadVersions();
    Reply(Records({}));
    // The empty list turns the old user into a new one, which is reported as a change and not as a
    // plain user_isNew.
    EXPECT_THAT(QueuedNames(), ElementsAre("user_notNew", "user_change_to_isNew"));
    EXPECT_EQ(OnDisk("user-prefs")->Get("user_isNewSet_120"), Value(true));
}

TEST_F(AppVersionsTest, ATwoDigitComponentIsNewerThanASingleDigitOne) {
    // 1.10 without its dots is 110, below 120, yet it is the later version.
    versions.appVersionText = "1.2.0";
    versions.LoadVersions();
    Reply(Records({{"1.10", "android"}}));
    EXPECT_TRUE(versions.VersionThisOrGreater());
    EXPECT_THAT(QueuedNames(), ElementsAre("user_isNew"));
    versions.appVersionText = "1.10";
    // Fills the list directly, without a request, to try the pair the other way round: 1.2.0 is
    // older than 1.10 although 120 is more than 110.
    versions.FillVersions(*Records({{"1.2.0", "android"}}).AsTable()->Get("result")->AsList());
    EXPECT_FALSE(versions.VersionThisOrGreater());
    EXPECT_EQ(versions.GetMinVersionText(), "1.2.0");
}

TEST_F(AppVersionsTest, TheStoredListIsReadFirstAndReplacedByTheServersList) {
    versions.LoadVersions();
    Reply(Records({{"1.0", "android"}}));
    AppVersions next;
    next.appVersionText = "1.2.0";
    next.LoadSavedVersions();
    ASSERT_EQ(next.list.size(), 1u);
    EXPECT_EQ(next.list[0].version, "1.0");
    EXPECT_FALSE(next.VersionsLoaded()) << "a stored list is not this run's answer";
    // Queues nothing, because this object has had no answer; the one event expected below comes
    // from the first load.
    next.VersionMetrics();
    EXPECT_THAT(QueuedNames(), ElementsAre("user_notNew")) << "no metrics before the server answered";
}

TEST_F(AppVersionsTest, RepliesOfAnotherFormChangeNothing) {
    // Nothing at all, a bare string, a result that is not a list, and an error: none may mark the
    // versions as loaded or overwrite the saved list.
    for (const Value& reply : {Value(), Value("x"), TableOf({{"result", "not a list"}}), TableOf({{"error", TableOf({})}})}) {
        versions.LoadVersions();
        Reply(reply);
    }
    EXPECT_FALSE(versions.VersionsLoaded());
    EXPECT_TRUE(QueuedNames().empty());
    EXPECT_FALSE(OnDisk("user-prefs")->HasKey("AppVersions"));
}

TEST_F(AppVersionsTest, NoNetworkOrNoUserKeyMeansNoEvent) {
    engine::Reachability::SetOverride(engine::NetworkReachability::NotReachable);
    versions.LoadVersions();
    Reply(Records({}));
    EXPECT_TRUE(QueuedNames().empty());
    // The network is put back so that the missing user key is the only thing left to hold the
    // event back.
    engine::Reachability::SetOverride(engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    user->SetUserKey("");
    versions.VersionMetrics();
    EXPECT_TRUE(QueuedNames().empty());
}

TEST_F(AppVersionsTest, AnUpdatedUserIsReportedOnceWhenTheFlagIsSet) {
    user->SetUserM4Updated(true);
    versions.VersionMetrics();
    versions.VersionMetrics();
    EXPECT_THAT(QueuedNames(), ElementsAre("UserM4Updated"));
    versions.SetVersionRegistred(true);
    EXPECT_TRUE(versions.VersionRegistred());
    // The saved name ends in the number form of the version, 1.2.0 as 120, so another version gets
    // a flag of its own.
    EXPECT_EQ(OnDisk("user-prefs")->Get("VersionRegistred120"), Value(true));
}

}  // namespace
