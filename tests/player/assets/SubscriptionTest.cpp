/*
 * Checks how subscriptions, scopes and loads work together in the asset manager. Subscribing
 * counts a key in the subscriber's scope and fetches nothing; loading a scene or scope then counts
 * each of its resources once and delivers the content to the callbacks. The tests compare three
 * things: the scope's count, the resource's count and the number of requests the server saw.
 * Switching scenes is the central path, where keys used by both scenes have to stay loaded
 * throughout. The later tests cover addon levels that come and go with scene loads, and a callback
 * that throws.
 */
#include <gtest/gtest.h>

#include "engine/core/Entity.h"
#include "engine/core/Level.h"
#include "engine/core/Log.h"
#include "player/assets/AddonLevels.h"
#include "tests/player/assets/AssetsTestSupport.h"
#include "testing/servers/TestServer.h"

namespace assets_test {
namespace {

using ByteCallback = std::function<void(const std::shared_ptr<ByteArray>&)>;

constexpr int32_t kProject = 1;
constexpr int32_t kSceneA = 10;
constexpr int32_t kSceneB = 20;

// A book served over HTTP, so that every fetch is counted.
class Scopes : public AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        // Each file holds its own key as text, so a delivery can be recognised by its bytes.
        for (const char* name : {"shared", "onlyA", "onlyB", "pageA", "pageB", "book", "x", "y"})
            Put(std::string(name) + ".bor", name);
        PutRecord(Record({"shared.bor", "onlyA.bor", "onlyB.bor", "pageA.bor", "pageB.bor", "book.bor", "x.bor",
                          "y.bor"}));
        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(Open(server.Url("/")));
        // Drops the requests made by opening the book, so that the tests count from 0.
        server.ClearRequests();
    }
    int Fetches(const std::string& key) { return server.CountRequests("/" + key + ".bor"); }

    pbtest::TestServer server{ServeFolder(package)};
};

TEST_F(Scopes, SubscribingCountsTheKeyInItsScopeButLoadsNothing) {
    auto& first = Track<ByteArray>();
    auto& second = Track<ByteArray>();
    const engine::Object* nodeA = Subscriber(kSceneA);
    const engine::Object* otherNodeA = Subscriber(kSceneA);
    // Two subscriptions raise the scope's count to 2, but the resource's own count follows loads
    // and stays 0 until the scene is loaded.
    ASSERT_TRUE(assets->Register<ByteArray>(nodeA, "shared", first.Fn()));
    ASSERT_TRUE(assets->Register<ByteArray>(otherNodeA, "shared", second.Fn()));
    EXPECT_EQ(assets->ScopeCount(kSceneA, "shared"), 2);
    EXPECT_EQ(Count("shared"), 0);
    // A fetch must not start later either, so a few frames pass before the check.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(Fetches("shared"), 0);

    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kSceneA, done); }));
    EXPECT_EQ(Count("shared"), 1) << "the scene's load counts the resource once";
    EXPECT_EQ(Fetches("shared"), 1);
    ASSERT_TRUE(first.last());
    EXPECT_EQ(Text(*first.last()), "shared");

    // A later subscriber to loaded content gets it at once; the earlier ones already hold the same
    // content and are not called again (with many users of one picture that was quadratic).
    const size_t firstCalls = first.calls.size();
    auto& late = Track<ByteArray>();
    assets->Register<ByteArray>(Subscriber(kSceneA), "shared", late.Fn());
    // Exactly one call, with no frame run since: the content is handed over inside Register,
    // without an empty delivery before it.
    ASSERT_EQ(late.calls.size(), 1u);
    EXPECT_EQ(late.last(), first.last()) << "the same content as the earlier subscriber holds";
    EXPECT_EQ(first.calls.size(), firstCalls);
    EXPECT_EQ(second.calls.size(), firstCalls);
    // A release still reaches everyone, the late one included.
    assets->UnloadScene(kSceneA);
    EXPECT_FALSE(first.last());
    EXPECT_FALSE(second.last());
    EXPECT_FALSE(late.last());
}

TEST_F(Scopes, SubscriptionsThatCannotBeMadeReturnNothingAndNeverCall) {
    int calls = 0;
    ByteCallback count = [&](const std::shared_ptr<ByteArray>&) { calls++; };
    // Scope -1 is refused just like an object with no scope, since there is nowhere to count the
    // key.
    const engine::Object* outside = Subscriber(-1);
    const engine::Object* inside = Subscriber(kSceneA);
    EXPECT_FALSE(assets->Register<ByteArray>(inside, "", count));
    EXPECT_FALSE(assets->Register<ByteArray>(inside, "nothing-by-this-name", count));
    EXPECT_FALSE(assets->Register<ByteArray>(outside, "shared", count));
    EXPECT_FALSE(assets->Register<ByteArray>(nullptr, "shared", count));
    engine::Object unknown;  // no scope at all
    EXPECT_FALSE(assets->Register<ByteArray>(&unknown, "shared", count));
    EXPECT_EQ(calls, 0);
    // A refused subscription must not leave a scope entry behind.
    EXPECT_TRUE(assets->scopeDependencies.empty());
}

TEST_F(Scopes, UserDataComesBackWithEveryDelivery) {
    std::vector<std::pair<bool, int>> calls;
    // The second type parameter adds a value that is kept with the subscription and handed to its
    // callback.
    assets->Register<ByteArray, int>(
        Subscriber(kSceneA), "x",
        [&](const std::shared_ptr<ByteArray>& bytes, const int& card) { calls.emplace_back(bytes != nullptr, card); },
        42);
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kSceneA, done); }));
    // The first delivery says that nothing is there yet, the second brings the content; 42 comes
    // with both.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(false, 42));
    EXPECT_EQ(calls[1], std::make_pair(true, 42));
}

TEST_F(Scopes, ASwitchBetweenScenesSharingAKeyFetchesItOnceAndReleasesItAfterTheLoad) {
    auto& sharedInB = Track<ByteArray>();
    auto& onlyA = Track<ByteArray>();
    const engine::Object* a = Subscriber(kSceneA);
    const engine::Object* b = Subscriber(kSceneB);
    assets->Register<ByteArray>(a, "shared", {});
    assets->Register<ByteArray>(a, "onlyA", onlyA.Fn());
    assets->Register<ByteArray>(b, "shared", sharedInB.Fn());
    assets->Register<ByteArray>(b, "onlyB", {});
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kSceneA, done); }));
    ASSERT_EQ(Count("shared"), 1);
    ASSERT_EQ(Count("onlyA"), 1);

    // The shared key is counted once more while B loads, and handed back only when B is loaded.
    std::vector<int32_t> sharedCountWhenOnlyBArrived;
    // This further subscriber to onlyB notes the shared count at the moment B's own content
    // arrives. Empty deliveries are skipped, since they would add counts taken at other times.
    assets->Register<ByteArray>(b, "onlyB", [&](const std::shared_ptr<ByteArray>& bytes) {
        if (bytes) sharedCountWhenOnlyBArrived.push_back(Count("shared"));
    });
    bool done = false;
    assets->SwitchScene(kSceneA, kSceneB, [&] { done = true; });
    // Read before a frame runs: SwitchScene itself has already taken onlyA from 1 to 0 and raised
    // shared from 1 to 2, A's count plus B's.
    EXPECT_EQ(Count("onlyA"), 0) << "a key only A uses goes before B's load starts";
    EXPECT_FALSE(onlyA.last());
    EXPECT_EQ(Count("shared"), 2);
    ASSERT_TRUE(RunUntil([&] { return done; }));
    // A single entry of 2 shows that A still had its count on the shared key when onlyB arrived.
    // If A gave up its count before B took one, the key would drop to 0 and have to be fetched
    // again.
    EXPECT_EQ(sharedCountWhenOnlyBArrived, std::vector<int32_t>{2});
    EXPECT_EQ(Count("shared"), 1);
    EXPECT_EQ(Count("onlyB"), 1);
    EXPECT_EQ(Fetches("shared"), 1) << "never reloaded";
    EXPECT_EQ(Fetches("onlyA"), 1);
    EXPECT_EQ(Fetches("onlyB"), 1);
    ASSERT_TRUE(sharedInB.last());

    // And back: the same moves the other way, still without fetching the shared key again.
    ASSERT_TRUE(LoadAndWait([&](auto finished) { assets->SwitchScene(kSceneB, kSceneA, finished); }));
    EXPECT_EQ(Count("shared"), 1);
    EXPECT_EQ(Count("onlyB"), 0);
    EXPECT_EQ(Count("onlyA"), 1);
    EXPECT_EQ(Fetches("shared"), 1);
    // onlyA went to 0 in the first switch, so the way back fetches it a second time.
    EXPECT_EQ(Fetches("onlyA"), 2);
}

TEST_F(Scopes, SwitchingToTheSameSceneKeepsEverythingLoaded) {
    assets->Register<ByteArray>(Subscriber(kSceneA), "onlyA", {});
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kSceneA, done); }));
    bool done = false;
    // No frame runs before done is read, so the call itself has to finish the switch.
    assets->SwitchScene(kSceneA, kSceneA, [&] { done = true; });
    EXPECT_TRUE(done) << "every key is in use, so the load completes at once";
    EXPECT_EQ(Count("onlyA"), 1);
    EXPECT_EQ(Fetches("onlyA"), 1);
}

TEST_F(Scopes, ThePageFilterKeepsTheOldPagePicturesThroughTheSwitch) {
    const engine::Object* a = Subscriber(kSceneA);
    const engine::Object* b = Subscriber(kSceneB);
    auto& pageA = Track<ByteArray>();
    assets->Register<ByteArray>(a, "pageA", pageA.Fn());
    assets->Register<ByteArray>(a, "onlyA", {});
    assets->Register<ByteArray>(b, "pageB", {});
    // The tag is set on the key, not on a scene or a subscription, and filters are given both the
    // key and its tag.
    assets->SetResourceTag("pageA", "page");
    assets->SetResourceTag("pageB", "page");
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kSceneA, done); }));

    // A filter returns true for the keys the operation may touch. onlyA was given no tag and
    // passes notPage.
    auto notPage = [](const std::string&, const std::string& tag) { return tag != "page"; };
    auto page = [](const std::string&, const std::string& tag) { return tag == "page"; };
    // The last argument filters what is released from A and not what is loaded for B. So pageB
    // arrives although it is tagged page, while pageA is turned down for release and keeps its
    // count of 1.
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->SwitchScene(kSceneA, kSceneB, done, {}, notPage); }));
    EXPECT_EQ(Count("onlyA"), 0);
    EXPECT_EQ(Count("pageA"), 1) << "the page-turn effect still shows the old page";
    EXPECT_TRUE(pageA.last());
    EXPECT_EQ(Count("pageB"), 1);

    // After the transition the caller releases the old page pictures.
    bool released = false;
    // The opposite filter finishes the job: onlyA is already at 0, so pageA is what A has left to
    // release. pageB belongs to scene B and stays.
    assets->UnloadScene(kSceneA, [&] { released = true; }, {}, page);
    EXPECT_TRUE(released);
    EXPECT_EQ(Count("pageA"), 0);
    EXPECT_FALSE(pageA.last());
    EXPECT_EQ(Count("pageB"), 1);

    // A load filter skips keys it turns down.
    assets->Register<ByteArray>(a, "x", {});
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kSceneA, done, notPage); }));
    EXPECT_EQ(Count("pageA"), 0);
    EXPECT_EQ(Count("x"), 1);
}

TEST_F(Scopes, UnRegisterDropsTheSubscriptionButReleasesNothing) {
    const engine::Object* track = Subscriber(kProject);
    auto& got = Track<ByteArray>();
    auto handle = assets->Register<ByteArray>(track, "book", got.Fn());
    // Loaded by key and not through the project scope, so the count of 1 belongs to this caller
    // and not to the subscription.
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->Load({"book"}, done); }));
    ASSERT_EQ(Count("book"), 1);
    const size_t calls = got.calls.size();

    assets->UnRegister(handle);
    EXPECT_EQ(Count("book"), 1) << "releasing belongs to whoever loaded";
    EXPECT_EQ(assets->ScopeCount(kProject, "book"), 0);
    assets->UnRegister(handle);  // a second time changes nothing
    assets->Unload(std::vector<std::string>{"book"});
    EXPECT_EQ(Count("book"), 0);
    EXPECT_EQ(got.calls.size(), calls) << "an unsubscribed callback hears nothing more";

    // By subscriber: every handle it holds.
    const engine::Object* node = Subscriber(kSceneA);
    assets->Register<ByteArray>(node, "x", {});
    assets->Register<ByteArray>(node, "y", {});
    // With this second subscriber, y has a scope count of 2 and keeps 1 when node leaves, while x,
    // which node alone holds, goes to 0.
    assets->Register<ByteArray>(Subscriber(kSceneA), "y", {});
    assets->UnRegister(node);
    EXPECT_EQ(assets->ScopeCount(kSceneA, "x"), 0);
    EXPECT_EQ(assets->ScopeCount(kSceneA, "y"), 1);
}

TEST_F(Scopes, CallbacksMaySubscribeAndReleaseWhileBeingCalled) {
    const engine::Object* s = Subscriber(kSceneA);
    // The first callback captures this by reference because the handle is filled after that
    // callback is registered. Its early return on empty content keeps it from using the handle
    // before then.
    std::shared_ptr<AssetsManager::BaseCallback> second;
    auto& third = Track<ByteArray>();
    int secondCalls = 0;
    bool subscribed = false;
    assets->Register<ByteArray>(s, "x", [&](const std::shared_ptr<ByteArray>& bytes) {
        if (!bytes) return;
        // Unsubscribing a later one and subscribing a new one mid-delivery.
        assets->UnRegister(second);
        // The flag keeps the extra subscription and the release to a single time, however often
        // content is delivered.
        if (!subscribed) {
            subscribed = true;
            assets->Register<ByteArray>(s, "x", third.Fn());
            // The scene's load is still running at this point, so the release is deferred.
            assets->Unload(assets->GetResource("y"));
        }
    });
    second = assets->Register<ByteArray>(s, "x", [&](const std::shared_ptr<ByteArray>& bytes) {
        if (bytes) secondCalls++;
    });
    assets->Register<ByteArray>(s, "y", {});
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kSceneA, done); }));
    // Frames after completion let the deferred release run, which takes y from 1 to 0.
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(secondCalls, 0) << "unsubscribed before its turn";
    ASSERT_TRUE(third.last());
    EXPECT_EQ(Count("y"), 0) << "the release asked for during loading ran once loading ended";
}

TEST_F(Scopes, LoadingNoSceneCompletesAtOnceAndStopsNoSounds) {
    int soundsRemoved = 0;
    assets->hooks.removeOneShotSounds = [&] { soundsRemoved++; };
    bool loaded = false, unloaded = false;
    assets->LoadScene(std::nullopt, [&] { loaded = true; });
    assets->UnloadScene(std::nullopt, [&] { unloaded = true; });
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(unloaded);
    EXPECT_EQ(soundsRemoved, 0);
    // Nothing subscribes in scene A, yet its load and its release each call the hook, giving 2.
    // The calls without a scene added none.
    assets->LoadScene(kSceneA);
    assets->UnloadScene(kSceneA);
    EXPECT_EQ(soundsRemoved, 2);
    bool project = false;
    assets->LoadScope(kProject, [&] { project = true; });
    EXPECT_TRUE(project) << "an empty scope completes at once";
}

TEST_F(Scopes, HandlesOfAClosedBookDoNothingInTheNextOne) {
    auto handle = assets->Register<ByteArray>(Subscriber(kSceneA), "x", {});
    assets->UnloadAll();
    ASSERT_TRUE(Open(server.Url("/")));
    assets->Register<ByteArray>(Subscriber(kSceneA), "x", {});
    // The old handle has the same scene and key as the new subscription. If it were matched by
    // those alone, the count would fall from 1 to 0.
    assets->UnRegister(handle);
    EXPECT_EQ(assets->ScopeCount(kSceneA, "x"), 1);
}

// --- Addon scenes ---

class Addons : public AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        ViziVuzuza::AddonLevels::Register("stars", [](engine::Level&) { engine::Entity::Create("stars-root"); });
        ViziVuzuza::AddonLevels::Register("rain", [](engine::Level&) { engine::Entity::Create("rain-root"); });
        // Put straight into the level registry, past AddonLevels. The level does exist, which lets
        // the test show that existing is not enough to be loaded as an addon.
        engine::LevelRegistry::Register("secret-addon", [](engine::Level&) { engine::Entity::Create("secret-root"); });
        // Indexing the map gives an empty list for a scene without an entry, so such a scene has
        // no addons.
        assets->hooks.addonsOf = [this](int32_t scene) { return addons[scene]; };
        assets->hooks.destroyAddonBehaviours = [this] { destroyed++; };
    }
    void TearDown() override {
        // The registries are reached through static calls and outlast the fixture, so what SetUp
        // added is taken out again for the tests that follow.
        ViziVuzuza::AddonLevels::Remove("stars");
        ViziVuzuza::AddonLevels::Remove("rain");
        engine::LevelRegistry::Remove("secret-addon");
        AssetsFixture::TearDown();
    }
    std::vector<std::string> Loaded() {
        std::vector<std::string> names;
        for (int i = 0; i < engine::Level::count(); ++i)
            if (engine::Level::GetAt(i)->isLoaded()) names.push_back(engine::Level::GetAt(i)->name());
        // The active level is left out by name, so that the addon levels remain, in level order.
        std::erase(names, engine::Level::Active()->name());
        return names;
    }

    std::map<int32_t, std::vector<std::string>> addons;
    int destroyed = 0;
};

TEST_F(Addons, EachSceneLoadReplacesTheAddonsWithItsOwnBuiltInOnes) {
    addons[kSceneA] = {"stars", "rain"};
    // None of the three may load: the first exists but was not registered as an addon, the second
    // is a path, the third is registered nowhere. They make the 3 log lines below.
    addons[kSceneB] = {"secret", "../../levels/main", "nowhere"};
    assets->LoadScene(kSceneA);
    // Checked without running a frame: the levels are loaded when LoadScene returns, in the order
    // of the scene's list and with -addon after their names.
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"stars-addon", "rain-addon"}));

    engine::LogCapture log;
    assets->SwitchScene(kSceneA, kSceneB);
    Frame();
    EXPECT_TRUE(Loaded().empty()) << "only names of the built-in registry load";
    EXPECT_EQ(log.Count("Unknown addon scene: "), 3);
    EXPECT_EQ(destroyed, 2);

    assets->LoadScene(kSceneA);
    Frame();
    // Releasing a scene alone leaves its addons in place.
    assets->UnloadScene(kSceneA);
    Frame();
    EXPECT_EQ(Loaded(), (std::vector<std::string>{"stars-addon", "rain-addon"}));
    assets->UnloadAll();
    Frame();
    EXPECT_TRUE(Loaded().empty());
}

}  // namespace
}  // namespace assets_test

namespace assets_test {
namespace {

TEST_F(Scopes, ASubscriberThatFailsOnItsContentKeepsNoOtherFromIt) {
    const engine::Object* s = Subscriber(kSceneA);
    int failing = 0;
    assets->Register<ByteArray>(s, "shared", [&](const std::shared_ptr<ByteArray>& bytes) {
        // Letting empty deliveries pass makes the throw happen during the load, and makes failing
        // a count of content deliveries.
        if (!bytes) return;
        failing++;
        throw std::bad_alloc();
    });
    // Subscribed after the failing one, so its turn comes after the throw.
    auto& other = Track<ByteArray>();
    assets->Register<ByteArray>(s, "shared", other.Fn());
    engine::LogCapture log;
    // Counted and not just flagged, so that a load completing twice because of the exception would
    // show.
    int completions = 0;
    assets->LoadScene(kSceneA, [&] { completions++; });
    ASSERT_TRUE(RunUntil([&] { return completions > 0; }));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(completions, 1);
    // Still 1 after the extra frames: the failed delivery is not tried again.
    EXPECT_EQ(failing, 1);
    ASSERT_TRUE(other.last()) << "the next subscriber still gets the content";
    EXPECT_EQ(log.Count("A user of \"shared\" in the book at " + server.Url("/") + " failed on its content"), 1);
}

}  // namespace
}  // namespace assets_test
