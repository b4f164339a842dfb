/*
 * Runs AccountManager against a BookServer started by the fixture and moves the clock frame by
 * frame, then checks the requests the server saw, the user's stored state and the server's
 * database. Most tests first run start-up to its callback, and those that inject faults also wait
 * until the start-up traffic has drained, so that the fault meets their own call. FramesUntil and
 * FramesFor advance the client's clock, while WaitForServer waits in real time, and tests about
 * time limits depend on keeping the two apart. The last two tests check text helpers and need no
 * server.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "foundation/data/BOR.h"
#include "foundation/data/JSON.h"
#include "store/AccountManager.h"
#include "tests/store/BookServerFixture.h"
#include "tools/bookserver/ServerDatabase.h"

using namespace StoreTest;
using Server = BookServer::BookServer;
using BookStore::AccountManager;
using testing::ElementsAre;

namespace {

// The calls a request carried, as "method#id", from its BOR body.
std::vector<std::string> CallsOf(const Server::Request& request) {
    // One request body is a batch, a list of call tables, so one request can give several entries.
    // A body that does not decode to a list gives none.
    std::vector<std::string> calls;
    const DecodeResult tree = BOR::Decode(std::span(reinterpret_cast<const uint8_t*>(request.body.data()), request.body.size()));
    if (!tree || !tree.value.IsList()) return calls;
    for (const Value& call : *tree.value.AsList())
        calls.push_back(call.AsTable()->Get("method")->AsString() + "#" + std::to_string(call.AsTable()->Get("id")->AsInt()));
    return calls;
}

// Each test gets a started server and shell, but the manager itself is added only when a test
// first asks for it, so a test can change settings or faults beforehand.
class AccountManagerTest : public BookServerFixture {
protected:
    void SetUp() override {
        BookServerFixture::SetUp();
        Start();
        // Comes after Start so that the queue is empty when the test begins, and later checks on
        // it see only events queued from here on.
        user->prefsToSync->DeleteAll();
    }
    AccountManager& Client() {
        if (!client) client = shell->AddBehaviour<AccountManager>();
        return *client;
    }
    // Start-up as the shell runs it, to its callback.
    bool Initialize() {
        // Optional, so that a callback that never came can be told from one that reported false;
        // the caller gets false for both, but only the first fails the expectation.
        std::optional<bool> done;
        Client().Initialize([&](bool ok) { done = ok; });
        EXPECT_TRUE(FramesUntil([&] { return done.has_value(); })) << "start-up never finished";
        return done.value_or(false);
    }
    // Start-up's calls answered and the queue drained: nothing else is on its way, so a fault set
    // now meets the test's own call.
    bool WaitUntilQuiet() {
        return FramesUntil([&] {
            return Client().appVersions.VersionsLoaded() && user->prefsToSync->GetData()->Empty() && !Client().uploadPending();
        });
    }
    // Requests in the order the server kept them, and the calls of each in batch order, so the ids
    // can be read as one running sequence.
    std::vector<std::string> ApiCalls() {
        std::vector<std::string> all;
        for (const auto& request : server->Requests())
            for (const auto& call : CallsOf(request)) all.push_back(call);
        return all;
    }
    // Opens the database file anew on each call, so a test reads what the server has written by
    // then.
    std::unique_ptr<BookServer::ServerDatabase> Database() { return BookServer::ServerDatabase::Open(serverFolder + "/bookserver.db"); }
    // The events the server kept whose names begin with prefix, by name.
    std::vector<std::string> ServerEvents(const std::string& prefix) {
        std::vector<std::string> names;
        for (const auto& event : Database()->Events())
            if (event.name.rfind(prefix, 0) == 0) names.push_back(event.name);
        return names;
    }

    // Remembered so that a test keeps talking to the same manager. It must be set back to nullptr
    // after Restart, or Client() would hand out the pointer from before it.
    AccountManager* client = nullptr;
};

TEST_F(AccountManagerTest, FirstStartRegistersThenFetchesTheCatalogueAndVersionsWithTheNewKey) {
    ASSERT_TRUE(Initialize());
    EXPECT_FALSE(user->userKey().empty());
    // The id ends in "@" and the first two characters of the key: a key starting "ab" gives an id
    // ending "@ab".
    EXPECT_THAT(user->UserID(), testing::EndsWith("@" + user->userKey().substr(0, 2)));
    EXPECT_GT(user->serverSyncTime(), 1'600'000'000) << "the server's clock, from misc/server_time";
    ASSERT_TRUE(WaitForServer([&] { return server->CountRequests("/api/") >= 3; }));
    FramesUntil([&] { return Client().appVersions.VersionsLoaded(); }, 200);
    EXPECT_TRUE(Client().appVersions.VersionsLoaded());

    // Registration has to come first because the other calls carry the key it returns. The ids go
    // on counting across requests instead of starting again in each.
    EXPECT_THAT(ApiCalls(), ElementsAre("user/mobile_register#1", "book/all#2", "misc/server_time#3", "user/get_versions#4"));
    const auto requests = server->Requests();
    EXPECT_EQ(requests[0].Header("X-UserKey"), "") << "registration goes without a user key";
    EXPECT_EQ(requests[1].Header("X-UserKey"), user->userKey());
    for (const auto& request : requests) {
        std::set<std::string> names;
        for (const auto& [name, value] : request.headers) {
            // HTTP header names are case-insensitive, so they are lowered before being compared as
            // a set.
            std::string lower;
            for (char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
            // What the HTTP library adds about the connection itself is not a header that travelled.
            if (lower.rfind("remote_", 0) != 0 && lower.rfind("local_", 0) != 0) names.insert(lower);
        }
        // Compared for equality, so an extra header fails the test just as a missing one does.
        std::set<std::string> expected = {"host", "content-length", "x-accesskey", "x-accept-language"};
        if (!request.Header("X-UserKey").empty()) expected.insert("x-userkey");
        EXPECT_EQ(names, expected) << request.path;
        EXPECT_EQ(request.Header("X-AccessKey"), server->accessKey());
        EXPECT_EQ(request.Header("X-Accept-Language"), "en") << "no saved UI language";
    }
}

TEST_F(AccountManagerTest, AStoredKeyIsNotRegisteredAgainAndTheVersionFromRegistrationComesBack) {
    ASSERT_TRUE(Initialize());
    const std::string key = user->userKey();
    Restart();
    // The pointer belongs to the run before Restart; clearing it makes Initialize add a manager
    // for the new run.
    client = nullptr;
    // Drops the first run's requests, so that ApiCalls lists the second run alone, whose ids begin
    // at 1 again.
    server->ClearRequests();
    ASSERT_TRUE(Initialize());
    EXPECT_EQ(user->userKey(), key);
    ASSERT_TRUE(FramesUntil([&] { return Client().appVersions.VersionsLoaded(); }, 300));
    std::vector<std::string> calls = ApiCalls();
    // Event uploads run on their own timer and may land between the start-up calls, so they are
    // taken out. They also use up ids, which is why the id of user/get_versions is left open
    // below.
    std::erase_if(calls, [](const std::string& call) { return call.rfind("events/bulk", 0) == 0; });
    EXPECT_THAT(calls, ElementsAre("book/all#1", "misc/server_time#2", testing::StartsWith("user/get_versions#")));
    ASSERT_EQ(Client().appVersions.list.size(), 1u);
    EXPECT_EQ(Client().appVersions.list[0].platform, "android");
}

TEST_F(AccountManagerTest, AWrongAccessKeyIsAConnectionErrorAndRegistrationIsRetriedWithLongerPauses) {
    // Set before Client() first adds the manager. Further down the cure goes through the manager's
    // own mobile_access_key, not through this setting.
    BookStore::StoreSettings::AccessKey() = "WRONGwrongWRONG1";
    frameSeconds = 0.25f;
    std::optional<bool> done;
    Client().Initialize([&](bool ok) { done = ok; });
    // The condition is never true, so this runs its full count of frames: 20 / 0.25 = 80.
    FramesUntil([] { return false; }, int(20 / frameSeconds));
    // 2 s, 4 s, 8 s pauses: four tries within 20 s of clock, not one, and not one every frame.
    const int tries = server->CountRequests("/api/");
    // With those pauses the tries fall near 0, 2, 6 and 14 s. The bounds allow one try fewer or
    // more, while a retry in every frame would give about 80.
    EXPECT_GE(tries, 3);
    EXPECT_LE(tries, 5);
    // A refused registration does not end start-up with false; the callback stays uncalled for as
    // long as retrying goes on.
    EXPECT_FALSE(done.has_value());
    Client().mobile_access_key = server->accessKey();
    EXPECT_TRUE(FramesUntil([&] { return done.has_value(); }, 1000)) << "a later try gets through";
    EXPECT_TRUE(done.value_or(false));
    EXPECT_FALSE(user->userKey().empty());
}

// Calls made while url is empty are held, not failed, and get their ids in the order they were
// asked for once a batch can be built.
TEST_F(AccountManagerTest, ABatchWaitsForTheUrlAndTheIdsAreTakenWhenItIsBuilt) {
    Client();
    std::vector<std::string> replies;
    for (const char* method : {"misc/server_time", "rateus/history"})
        Client().SendDataRequestToServer({method}, {}, false, [&, method](const Value&) { replies.push_back(method); }, nullptr);
    FramesFor(0.2f);
    EXPECT_EQ(server->CountRequests("/api/"), 0) << "no base address yet";
    Client().url = server->BaseUrl() + "/api/bookstore";
    ASSERT_TRUE(FramesUntil([&] { return replies.size() == 2; }));
    // A multiset because the test fixes which id each call got, not the order in which the calls
    // are listed.
    std::multiset<std::string> calls;
    for (const auto& call : ApiCalls()) calls.insert(call);
    EXPECT_EQ(calls, (std::multiset<std::string>{"misc/server_time#1", "rateus/history#2"}));
}

TEST_F(AccountManagerTest, TheTimeLimitIsTenSecondsOfFrameTime) {
    ASSERT_TRUE(Initialize());
    ASSERT_TRUE(WaitUntilQuiet());
    frameSeconds = 0.1f;
    struct Case {
        float clockWhileStalled;
        bool succeeds;
    };
    // The two cases lie either side of 10 s by more than one 0.1 s frame, so rounding in the
    // summed frame times cannot turn the result.
    for (const Case c : {Case{9.8f, true}, Case{10.3f, false}}) {
        SCOPED_TRACE(c.clockWhileStalled);
        server->ClearFaults();
        server->SetFault(Server::Fault::Stall, "/api/", 1);
        std::string outcome;
        Client().SendDataRequestToServer({"misc/server_time"}, {}, false, [&](const Value&) { outcome = "reply"; },
                                         [&](const std::string& error) { outcome = error; });
        // The clock moves only until the call is built and sent; reaching the server takes real time.
        const int before = server->CountRequests("/api/");
        // Clock time already spent on getting the call out, at most three frames or 0.3 s. It is
        // taken off the stall below: after two frames the first case runs 9.8 - 0.2 = 9.6 s more.
        float elapsed = 0;
        for (int i = 0; i < 3 && !WaitForServer([&] { return server->CountRequests("/api/") > before; }, 0.5); ++i) {
            Frame();
            elapsed += frameSeconds;
        }
        ASSERT_TRUE(WaitForServer([&] { return server->CountRequests("/api/") > before; }));
        FramesFor(c.clockWhileStalled - elapsed);
        server->ClearFaults();  // the stalled answer goes out now; it arrives before the clock moves on
        WaitForServer([] { return engine::WebRequest::RunningCount() == 0; });
        // The result is handed over in a frame, so some must run even when the answer is already
        // in.
        FramesUntil([&] { return !outcome.empty(); }, 200);
        EXPECT_EQ(outcome, c.succeeds ? "reply" : "connection_error");
    }
}

TEST_F(AccountManagerTest, NoNetworkFailsABatchAtOnceWithoutSendingIt) {
    Client().url = server->BaseUrl() + "/api/bookstore";
    // Set before the call is made, so that the batch is already without a network when it is
    // built.
    engine::Reachability::SetOverride(engine::NetworkReachability::NotReachable);
    std::string error;
    Client().SendDataRequestToServer({"misc/server_time"}, {}, true, nullptr, [&](const std::string& e) { error = e; });
    // Far below the ten-second limit, so the error cannot have come from a timeout.
    FramesFor(0.1f);
    EXPECT_EQ(error, "connection_error");
    // Counts without a path prefix, so a request of any kind would be noticed.
    EXPECT_EQ(server->CountRequests(), 0);
}

// One long scenario in which each step relies on the account state left by the one before, such as
// the current password and email, so the steps cannot be reordered or run alone.
TEST_F(AccountManagerTest, EveryAccountCallChangesTheServerAndTheUserAsItShould) {
    ASSERT_TRUE(Initialize());
    FramesUntil([&] { return Client().appVersions.VersionsLoaded(); }, 300);
    // Runs a call that answers with text and a success flag, and waits for it. A reply that never
    // comes gives "no reply" and false, which no expected pair matches.
    auto Text = [&](const std::function<void(AccountManager::OnText)>& call) {
        std::optional<std::pair<std::string, bool>> got;
        call([&](const std::string& text, bool ok) { got = std::make_pair(text, ok); });
        EXPECT_TRUE(FramesUntil([&] { return got.has_value(); }));
        FramesFor(0.3f);  // the catalogue fetch and version load that follow a sign-in
        return got.value_or(std::make_pair(std::string("no reply"), false));
    };
    auto Flag = [&](const std::function<void(AccountManager::OnSuccess)>& call) {
        std::optional<bool> got;
        call([&](bool ok) { got = ok; });
        EXPECT_TRUE(FramesUntil([&] { return got.has_value(); }));
        return got.value_or(false);
    };
    AccountManager& c = Client();
    const std::string anonymousKey = user->userKey();

    // Three characters against a minimum of six. The refusal leaves the email free, as the next
    // line signs up with the same one.
    EXPECT_EQ(Text([&](auto cb) { c.SignUp("ann@example.org", "123", cb); }),
              std::make_pair(std::string("password is too short (minimum is 6 characters)"), false));
    EXPECT_EQ(Text([&](auto cb) { c.SignUp("ann@example.org", "secret1", cb); }), std::make_pair(std::string(), true));
    EXPECT_TRUE(user->isSignedIn());
    EXPECT_EQ(user->UserEmail(), "ann@example.org");
    EXPECT_EQ(user->userKey(), anonymousKey) << "the anonymous account became the registered one";
    // A failed sign-in leaves the user signed in as before, which the password change after it
    // relies on.
    EXPECT_EQ(Text([&](auto cb) { c.SignIn("ann@example.org", "wrong!", cb); }), std::make_pair(std::string("password is wrong"), false));
    EXPECT_EQ(Text([&](auto cb) { c.ChangePassword("secret1", "secret2", cb); }), std::make_pair(std::string(), true));
    EXPECT_EQ(Text([&](auto cb) { c.ChangeEmail("ann@example.com", "secret2", cb); }), std::make_pair(std::string(), true));
    EXPECT_EQ(user->UserEmail(), "ann@example.com");
    EXPECT_EQ(Text([&](auto cb) { c.ForgotPassword("nobody@example.org", cb); }), std::make_pair(std::string("email is not registered"), false));
    EXPECT_EQ(Text([&](auto cb) { c.ForgotPassword("ann@example.com", cb); }), std::make_pair(std::string(), true));

    EXPECT_TRUE(Flag([&](auto cb) { c.Logout(cb); }));
    EXPECT_FALSE(user->isSignedIn());
    EXPECT_NE(user->userKey(), anonymousKey) << "signing out registers the device anew";
    EXPECT_EQ(Text([&](auto cb) { c.SignIn("ann@example.com", "secret2", cb); }), std::make_pair(std::string(), true));
    // The key belongs to the account, not to the device: signing in brings back the one held
    // before signing out.
    EXPECT_EQ(user->userKey(), anonymousKey);
    EXPECT_EQ(user->serverSyncTime() > 0, true) << "the catalogue fetch after signing in stored the server time";

    EXPECT_EQ(Text([&](auto cb) { c.SocialSignIn("fb", "fb-77", "Ann", "", cb); }), std::make_pair(std::string(), true));
    EXPECT_TRUE(user->isSignedWithSocialNetwork());

    EXPECT_TRUE(Flag([&](auto cb) { c.SetPreferences(TableOf({{"theme", "night"}}).AsTable(), cb); }));
    // On success the text is the server's answer as JSON, which is decoded to check the book it
    // names.
    const auto favourite = Text([&](auto cb) { c.SetFavorite("forest", true, cb); });
    EXPECT_TRUE(favourite.second);
    EXPECT_EQ(JSON::Decode(favourite.first).AsTable()->Get("book")->AsString(), "forest");
    const auto link = Text([&](auto cb) { c.GetBookLink("forest", cb); });
    EXPECT_TRUE(link.second);
    EXPECT_THAT(link.first, testing::HasSubstr("/books/forest"));

    c.CreateRate();
    // Waits until the newest request begins with the rating call. Only the start is compared
    // because CallsOf puts "#" and the id after the method.
    FramesUntil([&] { return server->CountRequests("/api/") > 0 && CallsOf(server->Requests().back()).front().rfind("rateus/create", 0) == 0; });
    FramesFor(0.2f);
    // An optional around the pointer tells "not called back yet" from "called back with a null
    // list".
    std::optional<ListPtr> rates;
    c.GetRateHistory([&](ListPtr list) { rates = list; });
    ASSERT_TRUE(FramesUntil([&] { return rates.has_value(); }));
    ASSERT_TRUE(*rates);
    EXPECT_EQ((*rates)->Count(), 1u);

    auto db = Database();
    // The favourite and the preference were set after the social sign-in and are still found under
    // the first key, so that sign-in has to stay on the same account.
    const auto account = db->FindByKey(anonymousKey);
    ASSERT_TRUE(account);
    EXPECT_THAT(db->Favourites(account->id), ElementsAre("forest"));
    EXPECT_EQ(db->Preference(account->id, "private"), R"({"theme":"night"})");
    // The account calls' events went up through the upload loop.
    FramesFor(3.0f);
    // A superset check, since other events under "user/" may have been stored as well.
    EXPECT_THAT(ServerEvents("user/"), testing::IsSupersetOf({"user/signup", "user/signout", "user/signin", "user/social_signin"}));
}

TEST_F(AccountManagerTest, QueuedEventsReachTheServerOnceAndLeaveTheQueue) {
    ASSERT_TRUE(Initialize());
    user->SendEvent("book/open");
    user->SendEvent("book/close");
    ASSERT_TRUE(FramesUntil([&] { return user->prefsToSync->GetData()->Empty(); })) << "the queue drains";
    // Compared in order: the server has to keep the events in the order they were queued.
    EXPECT_THAT(ServerEvents("book/"), ElementsAre("book/open", "book/close"));
    // Goes over all stored events, those from start-up included, so each of them must carry the
    // platform and the book.
    for (const auto& event : Database()->Events()) {
        EXPECT_EQ(event.platform, "android");
        EXPECT_EQ(JSON::Decode(event.json).AsTable()->Get("book")->AsString(), "book-test");
    }
}

// Each way the server can fail an upload keeps the events queued; once it behaves, the same
// events arrive, each once.
TEST_F(AccountManagerTest, AFailedUploadKeepsItsEventsAndTheNextOneDeliversThemOnce) {
    // One way for an upload to fail. With restartMidUpload the server is replaced while the batch
    // is out, instead of having its fault cleared.
    struct Case {
        const char* name;
        Server::Fault fault;
        bool restartMidUpload = false;
    };
    const std::vector<Case> cases = {
        {"status 500", Server::Fault::Status500},
        {"dropped mid-body", Server::Fault::DropMidBody},
        {"late reply", Server::Fault::Stall},
        {"restarted mid-upload", Server::Fault::Stall, true},
    };
    ASSERT_TRUE(Initialize());
    ASSERT_TRUE(WaitUntilQuiet());
    frameSeconds = 0.1f;
    // Counts the events over all cases, because the server's database is not emptied between them.
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramesFor(2.5f);  // the loop is between batches
        server->SetFault(c.fault, "/api/", -1);
        const int before = server->CountRequests("/api/");
        user->SendEvent(std::string("event ") + c.name);
        ++sent;
        // Up to 40 frames of 0.1 s, 4 s of clock, for the upload loop to pick up the event; the
        // wait after it gives the request real time to arrive.
        FramesUntil([&] { return server->CountRequests("/api/") > before; }, 40);
        ASSERT_TRUE(WaitForServer([&] { return server->CountRequests("/api/") > before; }));
        if (c.restartMidUpload) {
            // The answer never comes; the restarted server (without faults) gets the batch again.
            RestartServer();
        } else {
            FramesFor(3.0f);
            // One, because each case queues a single event and the case before it ended with an
            // empty queue.
            EXPECT_EQ(QueuedNames().size(), 1u) << "the events stay queued";
            // Either state is right: the failure may have been noticed and the batch set to be
            // sent again, or the client may still be waiting for a stalled reply.
            EXPECT_TRUE(Client().uploadPending() || Client().syncEventsStatus == AccountManager::SyncEventsStatus::WaitingForServerResponse);
            server->ClearFaults();
        }
        ASSERT_TRUE(FramesUntil([&] { return user->prefsToSync->GetData()->Empty(); }, 400)) << "sent again after 15 s of clock";
        // The total shows both loss and doubling: after the third case it must be exactly 3, and a
        // batch stored twice would make it 4.
        EXPECT_EQ(ServerEvents("event ").size(), size_t(sent)) << "each event once on the server";
    }
}

TEST_F(AccountManagerTest, ABatchStillOnItsWayIsNeverSentASecondTime) {
    ASSERT_TRUE(Initialize());
    ASSERT_TRUE(WaitUntilQuiet());
    frameSeconds = 0.25f;
    FramesFor(2.5f);
    // With the usual ten seconds the batch would fail before the resend time, and the test would
    // not see a batch that is overdue but still out.
    Client().timeout = 40;  // longer than the loop's 15 s resend
    server->SetFault(Server::Fault::Stall, "/api/");
    const int before = server->CountRequests("/api/");
    user->SendEvent("slow");
    // 20 s lies past the 15 s resend and short of the 40 s timeout, so the first upload is still
    // open when a second could be tried.
    FramesFor(20.0f);
    EXPECT_EQ(server->CountRequests("/api/") - before, 1) << "one upload at a time";
    server->ClearFaults();
    ASSERT_TRUE(FramesUntil([&] { return user->prefsToSync->GetData()->Empty(); }, 400));
    EXPECT_THAT(ServerEvents("slow"), ElementsAre("slow"));
}

TEST_F(AccountManagerTest, TheServerTimeIsTheReplyToTheIdItsCallWasGiven) {
    ASSERT_TRUE(Initialize());
    // A small value that no real clock gives, so the large one expected at the end can only come
    // from the new fetch.
    user->SetServerSyncTime(5);
    Client().url.clear();
    // Another batch takes its ids first, between the fetch being asked for and being built.
    Client().SendDataRequestToServer({"rateus/history"}, {}, false, nullptr, nullptr);
    std::optional<bool> done;
    Client().GetAllData([&](bool ok) { done = ok; });
    // Set only after both calls are waiting, so that ids are given out now, with rateus/history
    // ahead of the fetch. A fetch that had assumed its id when asked for would look up the wrong
    // reply.
    Client().url = server->BaseUrl() + "/api/bookstore";
    ASSERT_TRUE(FramesUntil([&] { return done.has_value(); }));
    EXPECT_TRUE(*done);
    EXPECT_GT(user->serverSyncTime(), 1'600'000'000);
}

TEST_F(AccountManagerTest, AServerWithAnUntrustedCertificateGetsNothing) {
    RestartServer(/*badCertificate=*/true);
    std::string error;
    Client().url = server->BaseUrl() + "/api/bookstore";
    Client().SendDataRequestToServer({"misc/server_time"}, {}, false, nullptr, [&](const std::string& e) { error = e; });
    // The loop waits for any error text at all; the line after it pins down which.
    ASSERT_TRUE(FramesUntil([&] { return !error.empty(); }));
    EXPECT_EQ(error, "connection_error");
}

// Email and password get their name in front and a newline between them, while message is added
// bare, hence "email EM". In a list the first item is a format and the rest fill it: "at least %s
// letters" with 6 gives "at least 6 letters". A list of one item adds no text after the name, and
// unknown keys and a null table give an empty string.
TEST(AccountManagerTextTest, ErrorTablesBecomeOneReadableMessage) {
    const std::vector<std::pair<Value, std::string>> cases = {
        {TableOf({{"email", "E"}, {"password", "P"}}), "email E\npassword P"},
        {TableOf({{"message", "M"}}), "M"},
        {TableOf({{"email", "E"}, {"message", "M"}}), "email EM"},
        {TableOf({{"password", ListOf({"at least %s letters", 6})}}), "password at least 6 letters"},
        {TableOf({{"password", ListOf({"only"})}}), "password"},
        {TableOf({{"other", "x"}}), ""},
    };
    for (const auto& [table, text] : cases) EXPECT_EQ(AccountManager::ParseErrorHash(table.AsTable()), text);
    EXPECT_EQ(AccountManager::ParseErrorHash(nullptr), "");
}

// An address needs a name, an "@" and a host with a dot in it, so "ann@example" fails while a
// numeric host passes. In escaping, a space becomes "+", the apostrophe stays, and "é" becomes its
// two UTF-8 bytes, %C3%A9.
TEST(AccountManagerTextTest, EmailsAndEscapes) {
    for (const char* good : {"ann@example.org", "a.b@mail.example.com", "x@10.0.0.1"}) EXPECT_TRUE(AccountManager::IsValidEmail(good)) << good;
    for (const char* bad : {"", "ann", "ann@", "@example.org", "ann@example"}) EXPECT_FALSE(AccountManager::IsValidEmail(bad)) << bad;
    EXPECT_FALSE(AccountManager::IsValidEmail(nullptr));
    EXPECT_EQ(AccountManager::EscapeURL(""), "");
    EXPECT_EQ(AccountManager::EscapeURL("a b&c'd/é"), "a+b%26c'd%2F%C3%A9");
}

}  // namespace
