/*
 * Loads scopes of assets through the manager and checks what subscribers receive, how references
 * are counted and what happens when the server is slow or fails. The tests follow one path: a
 * record is opened, subscribers register for keys in a scope, LoadScene fetches and decodes what
 * the scope needs, and its completion runs once each key has content or has been given up. Kinds
 * reads from a folder, Fetching from a test server with faults switched on. Manager time moves
 * only with stepped frames, while network and worker threads run in real time, so most loops step
 * and wait in turn.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/core/Engine.h"
#include "engine/core/ThreadPool.h"
#include "engine/render/Texture2D.h"
#include "tests/player/assets/AssetsTestSupport.h"
#include "testing/servers/TestServer.h"

namespace assets_test {
namespace {

using Fault = pbtest::TestServer::Fault;
using engine::AudioClip;
using engine::Texture2D;

// Subscribers and LoadScene must use the same number, as a load covers the keys subscribed in its
// scope.
constexpr int32_t kScene = 7;

Value Tree() {
    Value tree = Value::NewTable();
    tree.AsTable()->Set("level", 3);
    return tree;
}

// Every kind of content, loose and from a bundle, arrives as what its subscribers ask for.
class Kinds : public AssetsFixture {
protected:
    // Files come first, the record next and Open last, since the record is read on opening.
    // cover-atlas.webp is left out of the record on purpose: its key resolves by the word "atlas".
    void SetUp() override {
        AssetsFixture::SetUp();
        Put("pic.png", Png(4, 2, {255, 0, 0, 255}));
        engine::Image photo(3, 5, engine::TextureFormat::RGB24);
        photo.Fill({0, 0, 255, 255});
        Put("photo.jpg", Text(engine::ImageCodec::EncodeJpeg(photo)));
        Put("tap.wav", Wav(441));
        Put("data.bor", "raw bytes");
        Put("tree.borlzf", BorLzf(Tree()));
        Put("cover-atlas.webp", Webp(6, 6, {0, 255, 0, 255}));
        // Fetching this succeeds and decoding fails, unlike gone.png, which is listed in the group
        // but never put in the bundle.
        Put("broken.png", "not a picture");
        WriteBundle(temp, package, "extras",
                    {{"inbundle.png", Png(8, 1, {1, 2, 3, 255})},
                     {"chime.wav", Wav(100)}, {"table.bor", "bundled bytes"}});
        PutRecord(Record({"pic.png", "photo.jpg", "tap.wav", "data.bor", "tree.borlzf", "broken.png"},
                         {{"extras", {"inbundle.png", "chime.wav", "table.bor", "gone.png"}}}));
        ASSERT_TRUE(Open());
    }
};

TEST_F(Kinds, EachKindArrivesAsItsContent) {
    auto& pic = Track<Texture2D>();
    auto& photo = Track<Texture2D>();
    auto& atlas = Track<Texture2D>();
    auto& inbundle = Track<Texture2D>();
    auto& broken = Track<Texture2D>();
    auto& gone = Track<Texture2D>();
    auto& tap = Track<AudioClip>();
    auto& chime = Track<AudioClip>();
    auto& bytes = Track<ByteArray>();
    auto& bundledBytes = Track<ByteArray>();
    auto& tree = Track<Hashtable>();
    const engine::Object* s = Subscriber(kScene);
    // Register returns true when the key resolves to a file name. That says nothing about content:
    // "broken" and "gone" are accepted as well.
    ASSERT_TRUE(assets->Register<Texture2D>(s, "pic", pic.Fn()));
    ASSERT_TRUE(assets->Register<Texture2D>(s, "photo", photo.Fn()));
    ASSERT_TRUE(assets->Register<Texture2D>(s, "cover-atlas", atlas.Fn()));
    ASSERT_TRUE(assets->Register<Texture2D>(s, "inbundle", inbundle.Fn()));
    ASSERT_TRUE(assets->Register<Texture2D>(s, "broken", broken.Fn()));
    ASSERT_TRUE(assets->Register<Texture2D>(s, "gone", gone.Fn()));
    ASSERT_TRUE(assets->Register<AudioClip>(s, "tap", tap.Fn()));
    ASSERT_TRUE(assets->Register<AudioClip>(s, "chime", chime.Fn()));
    ASSERT_TRUE(assets->Register<ByteArray>(s, "data", bytes.Fn()));
    ASSERT_TRUE(assets->Register<ByteArray>(s, "table", bundledBytes.Fn()));
    ASSERT_TRUE(assets->Register<Hashtable>(s, "tree", tree.Fn()));
    // Subscribing delivers what there is: nothing yet.
    EXPECT_EQ(pic.calls.size(), 1u);
    // The single call so far carried null. Later counts include it, so the two calls expected for
    // "gone" are this one and the one at the end of the load.
    EXPECT_FALSE(pic.last());

    engine::LogCapture log;
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kScene, done); }));

    ASSERT_TRUE(pic.last());
    EXPECT_EQ(pic.last()->width(), 4);
    EXPECT_EQ(pic.last()->height(), 2);
    EXPECT_FALSE(pic.last()->isReadable()) << "book pictures keep no CPU copy";
    ASSERT_TRUE(photo.last());
    EXPECT_EQ(photo.last()->width(), 3);
    ASSERT_TRUE(atlas.last());
    EXPECT_EQ(atlas.last()->width(), 6);
    ASSERT_TRUE(inbundle.last());
    EXPECT_EQ(inbundle.last()->width(), 8);
    ASSERT_TRUE(tap.last());
    EXPECT_EQ(tap.last()->samples(), 441);
    ASSERT_TRUE(chime.last());
    EXPECT_EQ(chime.last()->samples(), 100);
    ASSERT_TRUE(bytes.last());
    EXPECT_EQ(Text(*bytes.last()), "raw bytes");
    ASSERT_TRUE(bundledBytes.last());
    EXPECT_EQ(Text(*bundledBytes.last()), "bundled bytes");
    ASSERT_TRUE(tree.last());
    EXPECT_EQ(tree.last()->Get("level")->AsInt(), 3);

    // What cannot be had is delivered as nothing, never as an error.
    EXPECT_FALSE(broken.last());
    EXPECT_TRUE(log.Contains("Cannot decode image broken.png"));
    EXPECT_EQ(gone.calls.size(), 2u) << "a member missing from its bundle is delivered with no content";
    EXPECT_FALSE(gone.last());

    // One scope was loaded once, so each key that has content is counted once.
    for (const char* key : {"pic", "photo", "cover-atlas", "inbundle", "tap", "chime", "data", "table", "tree"})
        EXPECT_EQ(Count(key), 1) << key;
    // The three are "inbundle", "chime" and "table". "gone" was not found and holds nothing.
    EXPECT_EQ(Count("extras"), 3) << "each member found holds its bundle once";
    // A resource without content is never counted, so there is no reference to give back for it.
    EXPECT_EQ(Count("broken"), 0);
    EXPECT_EQ(Count("gone"), 0);
    EXPECT_TRUE(assets->resources["broken"]->loaded) << "empty: neither counted nor fetched again";
}

TEST_F(Kinds, SubscribersOfAnotherTypeGetOnlyWhatFitsThem) {
    const engine::Object* s = Subscriber(kScene);
    auto& clipOfPicture = Track<AudioClip>();
    auto& anyTexture = Track<engine::Texture>();
    auto& anyObject = Track<engine::Object>();
    auto& bytesOfPicture = Track<ByteArray>();
    auto& tableOfBytes = Track<Hashtable>();
    auto& bytesOfTree = Track<ByteArray>();
    assets->Register<AudioClip>(s, "pic", clipOfPicture.Fn());
    assets->Register<engine::Texture>(s, "pic", anyTexture.Fn());
    assets->Register<engine::Object>(s, "pic", anyObject.Fn());
    assets->Register<ByteArray>(s, "pic", bytesOfPicture.Fn());
    assets->Register<Hashtable>(s, "data", tableOfBytes.Fn());
    assets->Register<ByteArray>(s, "tree", bytesOfTree.Fn());
    // Registering may already have made an empty call, so the test compares against this number
    // and not against zero.
    const size_t before = clipOfPicture.calls.size();
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kScene, done); }));

    EXPECT_EQ(clipOfPicture.calls.size(), before) << "a texture is not handed to an audio subscriber";
    ASSERT_TRUE(anyTexture.last());
    EXPECT_EQ(anyTexture.last()->width(), 4);
    EXPECT_TRUE(anyObject.last());
    // Bytes and table subscribers get the resource's bytes or tree, which these do not hold.
    EXPECT_GT(bytesOfPicture.calls.size(), 1u);
    // These subscribers are still called when the load ends, but with null, because a picture
    // resource holds neither bytes nor a tree.
    EXPECT_FALSE(bytesOfPicture.last());
    EXPECT_GT(tableOfBytes.calls.size(), 1u);
    EXPECT_FALSE(tableOfBytes.last());
    EXPECT_FALSE(bytesOfTree.last());
}

TEST_F(Kinds, AScopeWhoseKeysAreAllInUseCompletesAtOnce) {
    const engine::Object* a = Subscriber(1);
    const engine::Object* b = Subscriber(2);
    // No callback is needed here, since only the counts and the completion are looked at.
    assets->Register<Texture2D>(a, "pic", {});
    assets->Register<Texture2D>(b, "pic", {});
    assets->Register<ByteArray>(b, "data", {});
    assets->Register<ByteArray>(a, "data", {});
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(1, done); }));
    bool done = false;
    // No frame is stepped between this call and the check, so the completion has to run inside
    // LoadScene itself.
    assets->LoadScene(2, [&] { done = true; });
    EXPECT_TRUE(done);
    // Both scopes hold the content, although the second load had nothing to fetch.
    EXPECT_EQ(Count("pic"), 2);
    EXPECT_EQ(Count("data"), 2);
}

// Keeps every worker of the shared pool busy until opened, so that a picture's decode waits in the
// queue behind them.
struct HeldWorkers {
    // Guards `open`, which the pool's workers read and the test's thread sets.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;

    HeldWorkers() {
        // One job for each worker: every thread takes one and sleeps in it, so whatever is posted
        // afterwards has to queue.
        for (int i = 0; i < engine::ThreadPool::Shared().threadCount(); ++i)
            engine::ThreadPool::Shared().Post([this] {
                std::unique_lock lock(mutex);
                // Waiting gives up the lock, so all the workers can sleep here at once. The check
                // of `open` covers a job that starts only after Open has run, and the 20 seconds
                // end the wait if nobody opens.
                changed.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
            });
    }
    void Open() {
        {
            // The inner block gives the mutex back before WaitIdle. With the lock still held, the
            // workers could not wake from their wait and WaitIdle would not return.
            std::lock_guard lock(mutex);
            open = true;
        }
        changed.notify_all();
        // The posted jobs use this object through `this`, so it may not be destroyed until they
        // are done.
        engine::ThreadPool::Shared().WaitIdle();
    }
    // Frees the workers when a failed ASSERT leaves the test early. After an explicit Open this
    // second call only sets the flag again.
    ~HeldWorkers() { Open(); }
};

// Frames that do not wait for the workers (the fixture's Frame does).
void StepWithoutWorkers(int frames) {
    for (int i = 0; i < frames; ++i) {
        // The fixture's Frame would wait for the pool here and hang until the held workers reach
        // their 20-second limit.
        engine::Engine::Instance().Step(1.0f / 60.0f);
        engine::WebRequest::WaitForActivity(2);
    }
}

TEST_F(Kinds, APictureIsDeliveredOnlyOnceItsDecodeIsDoneAndTheFramesGoOnMeanwhile) {
    auto& pic = Track<Texture2D>();
    auto& bytes = Track<ByteArray>();
    const engine::Object* s = Subscriber(kScene);
    assets->Register<Texture2D>(s, "pic", pic.Fn());
    assets->Register<ByteArray>(s, "data", bytes.Fn());
    bool done = false;
    {
        // Created before the load, so the decode cannot slip in ahead of the sleeping jobs.
        HeldWorkers held;
        assets->LoadScene(kScene, [&] { done = true; });
        StepWithoutWorkers(30);
        EXPECT_TRUE(bytes.last()) << "what needs no decoding arrives while a picture decodes";
        EXPECT_FALSE(pic.last());
        EXPECT_FALSE(done) << "the scene waits for its pictures";
        // The reference is taken when the content is delivered, not when the fetch ends.
        EXPECT_EQ(Count("pic"), 0);
        // The decode runs within this call, but its result is handed out by the frames stepped
        // afterwards.
        held.Open();
    }
    ASSERT_TRUE(RunUntil([&] { return done; }));
    ASSERT_TRUE(pic.last());
    EXPECT_EQ(pic.last()->width(), 4);
    EXPECT_EQ(Count("pic"), 1);
}

TEST_F(Kinds, APictureStillDecodingWhenTheBookClosesReachesNobodyAndDecodesAfreshNextTime) {
    auto& pic = Track<Texture2D>();
    assets->Register<Texture2D>(Subscriber(kScene), "pic", pic.Fn());
    // Registering has already made its empty call, so this is the baseline for the calls that
    // follow.
    const size_t before = pic.calls.size();
    bool done = false;
    {
        HeldWorkers held;
        assets->LoadScene(kScene, [&] { done = true; });
        const std::shared_ptr<Resource> r = assets->resources["pic"];
        StepWithoutWorkers(30);
        // Still loading but with no request left: the bytes have arrived and the decode has not
        // finished. This is the moment at which the book has to close.
        ASSERT_TRUE(r->loading && !r->www) << "fetched and decoding";
        assets->UnloadAll();
        EXPECT_FALSE(assets->Loading());
        // The decode now runs to its end although the book is closed, and its result must be
        // dropped.
        held.Open();
    }
    // Gives a late result the frames it would need to come through if it were not dropped.
    StepWithoutWorkers(5);
    EXPECT_FALSE(done) << "a stopped load never completes";
    EXPECT_FALSE(pic.last());
    EXPECT_LE(pic.calls.size(), before + 1) << "at most the release's empty delivery";

    ASSERT_TRUE(Open());
    auto& again = Track<Texture2D>();
    assets->Register<Texture2D>(Subscriber(kScene), "pic", again.Fn());
    ASSERT_TRUE(LoadAndWait([&](auto finished) { assets->LoadScene(kScene, finished); }));
    ASSERT_TRUE(again.last());
    EXPECT_EQ(again.last()->height(), 2);
    // Loading the key again for a new subscriber must not revive the one from the closed book.
    EXPECT_FALSE(pic.last());
}

// --- Fetching over HTTP ---

class Fetching : public AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        std::vector<std::string> names;
        for (int i = 0; i < 10; ++i) {
            Put("k" + std::to_string(i) + ".bor", "content " + std::to_string(i));
            names.push_back("k" + std::to_string(i) + ".bor");
        }
        // Record takes a fixed list of names, so it is made empty and its "files" entry is then
        // replaced by the ten built in the loop.
        Value record = Record({});
        auto list = std::make_shared<ArrayList>();
        for (const auto& n : names) list->Add(n);
        record.AsTable()->Set("files", Value(list));
        PutRecord(record);
        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(Open(server.Url("/")));
        // Opening the book has already asked for the record; cleared here, the counts hold only
        // what each test requests.
        server.ClearRequests();
    }

    // The result is in key order, entry i for "k" + i. The fixture owns the recorders separately,
    // so the pointers stay valid as more are added.
    std::vector<Received<ByteArray>*> SubscribeAll(int n, int32_t scope = kScene) {
        std::vector<Received<ByteArray>*> received;
        const engine::Object* s = Subscriber(scope);
        for (int i = 0; i < n; ++i) {
            received.push_back(&Track<ByteArray>());
            assets->Register<ByteArray>(s, "k" + std::to_string(i), received.back()->Fn());
        }
        return received;
    }

    // Built from `package`, which the base class has already initialised by then. The server only
    // begins to listen in SetUp.
    pbtest::TestServer server{ServeFolder(package)};
};

// Holds every answer of the server until opened, counting requests in flight.
struct Gate {
    // Guards all the fields below: Pass runs on the server's side while the test's thread calls
    // InFlight and Open.
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    int inFlight = 0;
    int maxInFlight = 0;

    pbtest::TestServer::Reply Pass(const std::string& body) {
        std::unique_lock lock(mutex);
        inFlight++;
        // The highest number seen is kept too, because a short overlap could come and go between
        // two looks at `inFlight`.
        maxInFlight = std::max(maxInFlight, inFlight);
        changed.notify_all();
        // The lock is released while waiting, so further requests can enter and be counted. After
        // 20 seconds the answer goes out anyway.
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
        inFlight--;
        pbtest::TestServer::Reply reply;
        reply.body = body;
        return reply;
    }
    int InFlight() {
        std::lock_guard lock(mutex);
        return inFlight;
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    ~Gate() { Open(); }
};

TEST_F(Fetching, AtMostFiveFetchesRunAtOnce) {
    Gate gate;
    for (int i = 0; i < 10; ++i) {
        const std::string body = "content " + std::to_string(i);
        // `body` is copied into the handler because it ends with this round of the loop, while the
        // shared gate is taken by reference.
        server.Handle("GET", "/k" + std::to_string(i) + ".bor", [&gate, body](const auto&) { return gate.Pass(body); });
    }
    auto received = SubscribeAll(10);
    bool done = false;
    assets->LoadScene(kScene, [&] { done = true; });
    EXPECT_TRUE(RunUntil([&] { return gate.InFlight() == 5; }));
    // However long the five take, no sixth starts.
    for (int i = 0; i < 30; ++i) {
        Frame();
        engine::WebRequest::WaitForActivity(2);
    }
    EXPECT_EQ(gate.InFlight(), 5);
    // "/k" matches the paths of all ten files, so this counts every content request made so far.
    EXPECT_EQ(server.CountRequests("/k"), 5);
    gate.Open();
    ASSERT_TRUE(RunUntil([&] { return done; }));
    // Covers the second five as well: they may start only as places become free.
    EXPECT_EQ(gate.maxInFlight, 5);
    EXPECT_EQ(server.CountRequests("/k"), 10);
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(received[i]->last()) << i;
        EXPECT_EQ(Text(*received[i]->last()), "content " + std::to_string(i));
        EXPECT_EQ(Count("k" + std::to_string(i)), 1);
    }
}

TEST_F(Fetching, FailedFetchesAreRetriedFourTimesThenGivenUp) {
    struct Case {
        const char* name;
        Fault fault;
        int times;  // -1: every request fails
        bool arrives;
        // Five where nothing succeeds earlier: the first try and four retries.
        int requests;
    };
    const Case cases[] = {
        {"500 four times", Fault::Status500, 4, true, 5},
        {"cut short four times", Fault::PartialBody, 4, true, 5},
        {"500 for ever", Fault::Status500, -1, false, 5},
        {"cut short for ever", Fault::PartialBody, -1, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.ClearFaults();
        server.ClearRequests();
        // With 4, the first four requests fail and the last allowed try gets through; with -1 that
        // one fails too.
        server.SetFault(c.fault, "/k0", c.times);
        auto& got = Track<ByteArray>();
        // The position in the table picks the scope, 100 to 103, so a load covers just its own
        // case's subscriber although all the cases share "k0".
        const int32_t scope = static_cast<int32_t>(&c - cases) + 100;
        assets->Register<ByteArray>(Subscriber(scope), "k0", got.Fn());
        engine::LogCapture log;
        bool done = false;
        assets->LoadScene(scope, [&] { done = true; });
        ASSERT_TRUE(RunUntil([&] { return done; })) << "a switch waiting on the key goes on";
        // More frames after the completion, in which a key wrongly left waiting would be requested
        // again.
        for (int i = 0; i < 30; ++i) Frame();
        EXPECT_EQ(server.CountRequests("/k0"), c.requests) << "given up is not fetched again every frame";
        EXPECT_EQ(log.Count("Retry downloading: " + server.Url("/k0.bor")), 4);
        EXPECT_EQ(log.Count("Gave up downloading " + server.Url("/k0.bor")), c.arrives ? 0 : 1);
        EXPECT_EQ(got.last() != nullptr, c.arrives);
        const std::shared_ptr<Resource> r = assets->resources["k0"];
        EXPECT_FALSE(r->loading);
        EXPECT_EQ(r->referenceCount, c.arrives ? 1 : 0);
        if (!c.arrives) {
            // Idle again: a later load starts afresh and, with the server well again, succeeds.
            server.ClearFaults();
            ASSERT_TRUE(LoadAndWait([&](auto finished) { assets->LoadScene(scope, finished); }));
            EXPECT_EQ(server.CountRequests("/k0"), c.requests + 1);
            EXPECT_TRUE(got.last());
        }
        // Gives back the reference so that the next case finds "k0" idle and has to fetch it
        // afresh.
        assets->Unload(r);
        EXPECT_EQ(r->referenceCount, 0);
    }
}

TEST_F(Fetching, AStalledFetchIsRestartedAfterTenSecondsWithoutProgress) {
    // Sixty real seconds, far longer than the test runs, so the first request stays unanswered.
    // The fault applies once, and the retry is answered normally.
    server.SetDelay(std::chrono::seconds(60));
    server.SetFault(Fault::Delay, "/k1", 1);
    auto& got = Track<ByteArray>();
    assets->Register<ByteArray>(Subscriber(kScene), "k1", got.Fn());
    engine::LogCapture log;
    bool done = false;
    assets->LoadScene(kScene, [&] { done = true; });
    // The stepped seconds should count against a request that is really under way, so the test
    // first waits until the server has seen it.
    ASSERT_TRUE(RunUntil([&] { return server.CountRequests("/k1") == 1; }));
    // Nine seconds of frames: still waiting.
    for (int i = 0; i < 9; ++i) Frame(1.0f);
    EXPECT_FALSE(log.Contains("Retry downloading"));
    // Counts the one-second frames still needed. Once the line is logged the loop stops before the
    // increment, so the number is exact; 40 merely ends a failing run.
    int frames = 0;
    while (!log.Contains("Retry downloading: ") && frames++ < 40) Frame(1.0f);
    EXPECT_TRUE(log.Contains("Retry downloading: " + server.Url("/k1.bor")));
    EXPECT_LE(frames, 22) << "the first check notes the start, the next one sees the stall";
    ASSERT_TRUE(RunUntil([&] { return done; }));
    ASSERT_TRUE(got.last());
    EXPECT_EQ(Text(*got.last()), "content 1");
    EXPECT_EQ(server.CountRequests("/k1"), 2);
}

TEST_F(Fetching, AFetchStalledThroughEveryTryLeavesTheResourceEmpty) {
    server.SetDelay(std::chrono::seconds(60));
    server.SetFault(Fault::Delay, "/k2", -1);
    auto& got = Track<ByteArray>();
    assets->Register<ByteArray>(Subscriber(kScene), "k2", got.Fn());
    engine::LogCapture quiet;
    bool done = false;
    assets->LoadScene(kScene, [&] { done = true; });
    for (int i = 0; i < 200 && !done; ++i) {
        Frame(1.0f);
        // The stall is counted in stepped seconds: on a loaded machine a try could run out of them
        // before its request even reached the server, so each try is let through first.
        const auto it = assets->resources.find("k2");
        if (it != assets->resources.end() && it->second && !it->second->loaded) {
            // This deadline is in real time and no frame is stepped while waiting, so the stall
            // clock stands still.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            // With triesCount at 0 the server must have seen one request, with 1 it must have seen
            // two, and so on.
            while (server.CountRequests("/k2") < it->second->triesCount + 1 &&
                   std::chrono::steady_clock::now() < deadline)
                engine::WebRequest::WaitAndPump(5);
        }
        engine::WebRequest::WaitForActivity(1);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(server.CountRequests("/k2"), 5);
    EXPECT_FALSE(got.last());
    const std::shared_ptr<Resource> r = assets->resources["k2"];
    // Differs from a key given up after failed answers, which is idle at once and fetched by the
    // next load. Here the resource counts as loaded, with nothing in it.
    EXPECT_TRUE(r->loaded);
    EXPECT_EQ(r->referenceCount, 0);
    // Empty: a later load neither fetches nor counts it until a release makes it idle.
    ASSERT_TRUE(LoadAndWait([&](auto finished) { assets->LoadScene(kScene, finished); }));
    EXPECT_EQ(server.CountRequests("/k2"), 5);
    EXPECT_EQ(r->referenceCount, 0);
    // The count is zero already; the call is made to clear `loaded`, after which the key can be
    // fetched again.
    assets->Unload(r);
    EXPECT_FALSE(r->loaded);
}

TEST_F(Fetching, AKeyTwoLoadsAskForIsFetchedOnceAndCountedByBoth) {
    Gate gate;
    // Holding the answer keeps the fetch running while the second scope asks for the same key.
    server.Handle("GET", "/k3.bor", [&gate](const auto&) { return gate.Pass("content 3"); });
    auto& inA = Track<ByteArray>();
    auto& inB = Track<ByteArray>();
    assets->Register<ByteArray>(Subscriber(1), "k3", inA.Fn());
    assets->Register<ByteArray>(Subscriber(2), "k3", inB.Fn());
    bool aDone = false, bDone = false;
    assets->LoadScene(1, [&] { aDone = true; });
    // Without this wait the second load might come before the first had sent its request.
    ASSERT_TRUE(RunUntil([&] { return gate.InFlight() == 1; }));
    assets->LoadScene(2, [&] { bDone = true; });
    // A few frames in which a completion that ignores the running fetch would show itself.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(bDone) << "the second load waits for the fetch it did not start";
    gate.Open();
    ASSERT_TRUE(RunUntil([&] { return aDone && bDone; }));
    EXPECT_EQ(server.CountRequests("/k3"), 1);
    EXPECT_EQ(Count("k3"), 2);
    ASSERT_TRUE(inB.last());
    // Each load gives its count back: the content stays until the second release.
    assets->UnloadScene(1);
    // Scope 1 has given back its reference, which takes the count from 2 to 1, so the content
    // stays.
    EXPECT_TRUE(inB.last());
    assets->UnloadScene(2);
    EXPECT_FALSE(inB.last());
}

}  // namespace
}  // namespace assets_test

namespace assets_test {
namespace {

TEST_F(Fetching, ADripOfBytesCountsAsAStallAndIsGivenUpWithOneLine) {
    // Bytes keep coming, so the connection is never silent. But a second of manager time lasts
    // only about one short wait here, and hardly anything arrives within ten such seconds.
    server.SetDripInterval(std::chrono::milliseconds(20));
    server.SetFault(Fault::Drip, "/k4", -1);
    auto& got = Track<ByteArray>();
    assets->Register<ByteArray>(Subscriber(kScene), "k4", got.Fn());
    engine::LogCapture log;
    bool done = false;
    assets->LoadScene(kScene, [&] { done = true; });
    int seconds = 0;
    for (; seconds < 200 && !done; ++seconds) {
        Frame(1.0f);
        engine::WebRequest::WaitForActivity(5);
    }
    ASSERT_TRUE(done) << "a drip of a few bytes a second does not hold the switch for ever";
    // Five tries of ten seconds make fifty; the other ten are slack for the checks and restarts.
    EXPECT_LE(seconds, 60) << "five tries of ten seconds";
    EXPECT_EQ(server.CountRequests("/k4"), 5);
    EXPECT_FALSE(got.last());
    EXPECT_EQ(log.Count("Retry downloading: " + server.Url("/k4.bor")), 4);
    EXPECT_EQ(log.Count("Gave up downloading " + server.Url("/k4.bor") + " after 4 retries"), 1);
    EXPECT_TRUE(log.Contains("\"k4\" of the book at " + server.Url("/") + " stays empty"));
}

TEST_F(Fetching, AServerThatStopsSendingAPictureOfTheImageLoaderDoesNotHoldTheSceneForEver) {
    // Added after the book was opened, which is enough: the key resolves by its name and the
    // server reads the same folder.
    Put("cover-atlas.webp", Webp(4, 4, {0, 255, 0, 255}));
    // The headers arrive and the body never does, so the request looks as if it had begun well.
    server.SetFault(Fault::StallAfterHeaders, "/cover-atlas", -1);
    auto& got = Track<Texture2D>();
    assets->Register<Texture2D>(Subscriber(kScene), "cover-atlas", got.Fn());
    engine::LogCapture log;
    bool done = false;
    assets->LoadScene(kScene, [&] { done = true; });
    int seconds = 0;
    for (; seconds < 120 && !done; ++seconds) {
        Frame(1.0f);
        engine::WebRequest::WaitForActivity(2);
    }
    ASSERT_TRUE(done);
    // Five tries of ten seconds would not fit into 15, so a picture fetched this way is given up
    // after its first stall.
    EXPECT_LE(seconds, 15);
    EXPECT_FALSE(got.last());
    EXPECT_EQ(log.Count("Gave up downloading " + server.Url("/cover-atlas.webp") + " (the download of"), 1);
}

TEST_F(Fetching, ABodyPastItsKindsCapIsRefusedWithoutRetries) {
    server.SetFault(Fault::HugeBody, "/k5", -1);
    auto& got = Track<ByteArray>();
    assets->Register<ByteArray>(Subscriber(kScene), "k5", got.Fn());
    engine::LogCapture log;
    ASSERT_TRUE(LoadAndWait([&](auto finished) { assets->LoadScene(kScene, finished); }));
    // A fetch that fails in other ways is requested five times; this one is final after the first.
    EXPECT_EQ(server.CountRequests("/k5"), 1) << "it would only be as large the next time";
    EXPECT_FALSE(got.last());
    EXPECT_EQ(log.Count("Gave up downloading " + server.Url("/k5.bor")), 1);
    EXPECT_TRUE(log.Contains("is larger than a file of its kind may be"));
}

}  // namespace
}  // namespace assets_test

namespace assets_test {
namespace {

// Uses the plain fixture, since the test needs its own bundles and has to capture the log while
// the book opens.
TEST_F(AssetsFixture, BundleProblemsAreLoggedOnceEachWithWhatToDo) {
    WriteBundle(temp, package, "extras", {{"here.png", Png(2, 2, {1, 2, 3, 255})}});
    // An archive with nothing under "assets/files/".
    temp.Write("staging-hollow/readme.txt", "not a member");
    // The last argument is the folder that member names are relative to, so the archive holds
    // plain "readme.txt".
    const auto made = engine::ZipArchive::Create(package + "/hollow.bundle", {temp / "staging-hollow/readme.txt"},
                                                 temp / "staging-hollow");
    ASSERT_TRUE(made.ok) << made.error;
    // Three gaps: "extras" lacks one of its two members, "hollow" has an archive with nothing
    // usable, and "unused" lists no files and has no archive at all.
    PutRecord(Record({}, {{"extras", {"here.png", "gone.png"}}, {"hollow", {"lost.png"}}, {"unused", {}}}));
    // Starts before Open because the empty group is reported while the record is read.
    engine::LogCapture log;
    ASSERT_TRUE(Open());
    EXPECT_EQ(log.Count("Bundle group \"unused\" of the book record of " + package + " lists no files"), 1);

    const engine::Object* s = Subscriber(kScene);
    auto& here = Track<Texture2D>();
    auto& gone = Track<Texture2D>();
    auto& lost = Track<Texture2D>();
    assets->Register<Texture2D>(s, "here", here.Fn());
    assets->Register<Texture2D>(s, "gone", gone.Fn());
    assets->Register<Texture2D>(s, "lost", lost.Fn());
    ASSERT_TRUE(LoadAndWait([&](auto finished) { assets->LoadScene(kScene, finished); }));
    EXPECT_TRUE(here.last());
    EXPECT_FALSE(gone.last());
    EXPECT_FALSE(lost.last());
    EXPECT_EQ(log.Count("has no member assets/files/gone.png: the asset \"gone\" stays empty; rebuild the package"), 1);
    // Reported once for the archive as a whole, with the path where members were expected.
    EXPECT_EQ(log.Count("hollow.bundle holds nothing under assets/files/"), 1);

    // Loaded again, the same gap is not reported again.
    assets->UnloadScene(kScene);
    // The unload gave the references back, so this load has to get the content anew and meets the
    // same gaps again.
    ASSERT_TRUE(LoadAndWait([&](auto finished) { assets->LoadScene(kScene, finished); }));
    EXPECT_TRUE(here.last());
    EXPECT_EQ(log.Count("has no member assets/files/gone.png"), 1);
    EXPECT_EQ(log.Count("hollow.bundle holds nothing under assets/files/"), 1);
}

}  // namespace
}  // namespace assets_test
