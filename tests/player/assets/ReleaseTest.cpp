/*
 * Checks when the asset manager lets go of content: loads raise a resource's reference count,
 * releases lower it, and at 0 the content leaves. Each test serves a small book, loads from it by
 * scene, scope or plain key, releases again, and then looks at the counts, at what subscribers
 * were last given and at the clips themselves. Where a test needs a load that is still running,
 * HeldPath makes the server sit on one reply. The order is then to install the held path, start
 * the load, wait for its request, act, and open the path.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/render/Texture2D.h"
#include "tests/player/assets/AssetsTestSupport.h"
#include "testing/servers/TestServer.h"

namespace assets_test {
namespace {

using engine::AudioClip;
using engine::Texture2D;

constexpr int32_t kProject = 1;
constexpr int32_t kScene = 10;

// Holds the answers for one path until opened.
struct HeldPath {
    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool arrived = false;

    void Install(pbtest::TestServer& server, const std::string& path, std::string body) {
        server.Handle("GET", path, [this, body](const auto&) {
            std::unique_lock lock(mutex);
            arrived = true;
            // Waiting gives up the lock, so Arrived and Open can run meanwhile. The predicate also
            // covers an Open that came before the request. After 20 seconds the reply goes out
            // regardless, so a path that is never opened cannot hang the server.
            changed.wait_for(lock, std::chrono::seconds(20), [&] { return open; });
            pbtest::TestServer::Reply reply;
            reply.body = body;
            return reply;
        });
    }
    bool Arrived() {
        std::lock_guard lock(mutex);
        return arrived;
    }
    void Open() {
        std::lock_guard lock(mutex);
        open = true;
        changed.notify_all();
    }
    ~HeldPath() { Open(); }
};

class Releasing : public AssetsFixture {
protected:
    void SetUp() override {
        AssetsFixture::SetUp();
        for (const char* name : {"a", "b", "slow"}) Put(std::string(name) + ".bor", name);
        // The record below lists m3.png in the group, but the bundle holds just m1.wav and m2.png.
        // That gives the tests a key, m3, that is known and yet has no asset.
        WriteBundle(temp, package, "group", {{"m1.wav", Wav(50)}, {"m2.png", Png(2, 2, {9, 9, 9, 255})}});
        PutRecord(Record({"a.bor", "b.bor", "slow.bor"}, {{"group", {"m1.wav", "m2.png", "m3.png"}}}));
        ASSERT_TRUE(server.Start());
        ASSERT_TRUE(Open(server.Url("/")));
    }

    // Starts a load that stays running until `held` opens.
    void StartHeldLoad(HeldPath& held, bool& done) {
        // Installed before the load starts, otherwise the plain folder could answer the request
        // and the load would be over at once.
        held.Install(server, "/slow.bor", "slow");
        assets->Register<ByteArray>(Subscriber(99), "slow", {});
        // The flag is captured by reference, so the caller's variable has to outlive the load.
        // Scene 99 keeps the held load apart from the counts under test.
        assets->LoadScene(99, [&] { done = true; });
        // A request waiting at the server proves that a task is running, so releases made from
        // here on meet a busy manager.
        ASSERT_TRUE(RunUntil([&] { return held.Arrived(); }));
        ASSERT_TRUE(assets->Loading());
    }

    pbtest::TestServer server{ServeFolder(package)};
};

TEST_F(Releasing, ACountAboveOneOnlyDropsAndTheLastReleaseDuringLoadingWaits) {
    auto& a = Track<ByteArray>();
    assets->Register<ByteArray>(Subscriber(kScene), "a", a.Fn());
    // An empty callback still makes a subscription, so the project scope loads the key too and the
    // count becomes 2: one for the scene, one for the project.
    assets->Register<ByteArray>(Subscriber(kProject), "a", {});
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kScene, done); }));
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScope(kProject, done); }));
    ASSERT_EQ(Count("a"), 2);
    const size_t calls = a.calls.size();

    assets->UnloadScope(kProject);
    EXPECT_EQ(Count("a"), 1);
    EXPECT_EQ(a.calls.size(), calls) << "a count that stays above 0 changes nothing for subscribers";

    HeldPath held;
    bool heldDone = false;
    StartHeldLoad(held, heldDone);
    // This release would take the count from 1 to 0. With the held load running it goes on the
    // deferred list, and neither the count nor the subscriber sees it yet.
    assets->UnloadScene(kScene);
    EXPECT_EQ(Count("a"), 1) << "deferred while a task runs";
    ASSERT_EQ(assets->deferredResourcesToUnload.size(), 1u);
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(Count("a"), 1);
    EXPECT_TRUE(a.last());

    held.Open();
    ASSERT_TRUE(RunUntil([&] { return heldDone; }));
    // One frame beyond completion, because the deferred list is worked off in a frame that has no
    // task left.
    Frame();
    EXPECT_EQ(Count("a"), 0) << "carried out in the first frame without a task";
    EXPECT_FALSE(a.last());
    EXPECT_TRUE(assets->deferredResourcesToUnload.empty());
    EXPECT_FALSE(assets->resources["a"]->loaded);

    // A release on a count of 0 runs the release again: subscribers hear "nothing" once more.
    const size_t before = a.calls.size();
    assets->Unload(assets->resources["a"]);
    EXPECT_EQ(a.calls.size(), before + 1);
    EXPECT_EQ(Count("a"), 0);
}

TEST_F(Releasing, TheLastMemberOutUnloadsTheBundleWithItsAssets) {
    const engine::Object* s = Subscriber(kScene);
    auto& m1 = Track<AudioClip>();
    auto& m3 = Track<Texture2D>();
    assets->Register<AudioClip>(s, "m1", m1.Fn());
    assets->Register<Texture2D>(s, "m2", {});
    assets->Register<Texture2D>(s, "m3", m3.Fn());
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kScene, done); }));
    const std::shared_ptr<Resource> bundle = assets->resources["group"];
    // m1 and m2 each hold the bundle once; m3 found nothing in it and adds nothing, hence 2 and
    // not 3.
    ASSERT_EQ(bundle->referenceCount, 2);
    ASSERT_TRUE(m1.last());
    const std::shared_ptr<AudioClip> clip = m1.last();
    EXPECT_FALSE(m3.last());

    // A member that never found its asset gives nothing back to the bundle.
    assets->Unload(assets->resources["m3"]);
    assets->Unload(assets->resources["m3"]);
    EXPECT_EQ(bundle->referenceCount, 2);

    assets->Unload(assets->resources["m1"]);
    EXPECT_EQ(bundle->referenceCount, 1);
    EXPECT_FALSE(m1.last());
    EXPECT_FALSE(clip->isDestroyed()) << "the bundle still holds what was loaded from it";
    EXPECT_TRUE(bundle->assetBundle);

    // The bundle's count goes from 1 to 0 here, which closes it and destroys the clip taken from
    // it, even though the test still holds a pointer to that clip. Being destroyed is a state of
    // the asset, not the end of its memory.
    assets->Unload(assets->resources["m2"]);
    EXPECT_EQ(bundle->referenceCount, 0);
    EXPECT_FALSE(bundle->assetBundle);
    EXPECT_FALSE(bundle->loaded);
    EXPECT_TRUE(clip->isDestroyed());

    // Loading again fetches the bundle again.
    server.ClearRequests();
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kScene, done); }));
    // Requests were cleared just before, so 1 is the new fetch by itself, shared by both members.
    EXPECT_EQ(server.CountRequests("/group.bundle"), 1);
    EXPECT_TRUE(m1.last());
    EXPECT_EQ(bundle->referenceCount, 2);
}

TEST_F(Releasing, AMemberAskedForWhileItsBundleLoadsElsewhereArrives) {
    HeldPath held;
    // The lambda is called on the spot: it reads the real bundle from disk as raw bytes, and those
    // become the body of the held reply.
    held.Install(server, "/group.bundle", [this] {
        std::ifstream in(package + "/group.bundle", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }());
    auto& first = Track<AudioClip>();
    auto& second = Track<Texture2D>();
    assets->Register<AudioClip>(Subscriber(1), "m1", first.Fn());
    assets->Register<Texture2D>(Subscriber(2), "m2", second.Fn());
    bool oneDone = false, twoDone = false;
    assets->LoadScene(1, [&] { oneDone = true; });
    ASSERT_TRUE(RunUntil([&] { return held.Arrived(); }));
    // The bundle's request is already held at the server, so this load has to join the one under
    // way instead of sending its own.
    assets->LoadScene(2, [&] { twoDone = true; });
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_FALSE(twoDone);
    held.Open();
    ASSERT_TRUE(RunUntil([&] { return oneDone && twoDone; }));
    EXPECT_TRUE(first.last());
    EXPECT_TRUE(second.last());
    EXPECT_EQ(Count("group"), 2);
    EXPECT_EQ(server.CountRequests("/group.bundle"), 1);
}

TEST_F(Releasing, UnloadAllReleasesOnceDropsDeferredReleasesAndStopsTasks) {
    auto& a = Track<ByteArray>();
    const engine::Object* s = Subscriber(kScene);
    assets->Register<ByteArray>(s, "a", a.Fn());
    assets->Register<ByteArray>(Subscriber(kProject), "a", {});
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kScene, done); }));
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScope(kProject, done); }));
    ASSERT_EQ(Count("a"), 2);

    HeldPath held;
    bool heldDone = false;
    StartHeldLoad(held, heldDone);
    // Two releases for a count of 2, both made while the held load runs, so they wait. If
    // UnloadAll carried them out on top of its own release, the subscriber would hear of it more
    // than once.
    assets->Unload(std::vector<std::string>{"a"});
    assets->Unload(std::vector<std::string>{"a"});
    ASSERT_FALSE(assets->deferredResourcesToUnload.empty());

    const size_t before = a.calls.size();
    // Taken now because UnloadAll empties the map, and the count is read afterwards.
    const std::shared_ptr<Resource> r = assets->resources["a"];
    assets->UnloadAll();
    EXPECT_EQ(a.calls.size(), before + 1) << "released once, whatever its count was";
    EXPECT_FALSE(a.last());
    EXPECT_EQ(r->referenceCount, 0);
    EXPECT_TRUE(assets->deferredResourcesToUnload.empty());
    EXPECT_FALSE(assets->Loading());
    EXPECT_TRUE(assets->resources.empty());
    EXPECT_TRUE(assets->scopeDependencies.empty());
    EXPECT_TRUE(assets->componentDependencies.empty());
    EXPECT_TRUE(assets->files.empty());
    EXPECT_FALSE(assets->data);

    // The next book's frames reach nobody of the last one, and the stopped task never completes.
    held.Open();
    ASSERT_TRUE(Open(server.Url("/")));
    auto& again = Track<ByteArray>();
    assets->Register<ByteArray>(Subscriber(kScene), "a", again.Fn());
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kScene, done); }));
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(a.calls.size(), before + 1);
    EXPECT_FALSE(heldDone);
    EXPECT_EQ(Count("a"), 1);
    EXPECT_TRUE(again.last());
}

// The global audio track subscribes when it starts, loads its key and, when it stops, unsubscribes
// and releases once: a clip the scene also uses stays with the scene.
TEST_F(Releasing, AnUnsubscribingTrackGivesBackOnlyItsOwnCount) {
    auto& scene = Track<AudioClip>();
    assets->Register<AudioClip>(Subscriber(kScene), "m1", scene.Fn());
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kScene, done); }));

    auto handle = assets->Register<AudioClip>(Subscriber(kProject), "m1", {});
    ASSERT_TRUE(LoadAndWait([&](auto done) { assets->Load({"m1"}, done); }));
    ASSERT_EQ(Count("m1"), 2);
    // Unsubscribing leaves the count alone; the release after it is what takes the count from 2 to
    // 1.
    assets->UnRegister(handle);
    assets->Unload(std::vector<std::string>{"m1"});
    EXPECT_EQ(Count("m1"), 1);
    ASSERT_TRUE(scene.last());
    EXPECT_FALSE(scene.last()->isDestroyed());
}

// Opus files open as streaming clips from a folder and are fetched and decoded from an address.
class OpusFiles : public AssetsFixture {};

TEST_F(OpusFiles, AnAudioKeyGivesAClipFromAFolderAndOverHttp) {
    // The 4800 samples asked for here are checked against the opened clip below. Without a working
    // ffmpeg the result is empty and the test is skipped.
    const std::string opus = Opus(temp.path(), 4800);
    if (opus.empty()) GTEST_SKIP() << "ffmpeg could not make an Opus file";
    Put("narration-audio.opus", opus);
    PutRecord(Record({}));
    pbtest::TestServer server(ServeFolder(package));
    ASSERT_TRUE(server.Start());
    // The same steps run twice, first from the folder on disk and then from the server's address,
    // and have to end the same way.
    for (const std::string& where : {package, server.Url("/")}) {
        SCOPED_TRACE(where);
        ASSERT_TRUE(Open(where));
        auto& clip = Track<AudioClip>();
        assets->Register<AudioClip>(Subscriber(kScene), "narration-audio", clip.Fn());
        ASSERT_TRUE(LoadAndWait([&](auto done) { assets->LoadScene(kScene, done); }));
        ASSERT_TRUE(clip.last());
        EXPECT_EQ(clip.last()->samples(), 4800);
        EXPECT_EQ(Count("narration-audio"), 1);
        const std::shared_ptr<AudioClip> held = clip.last();
        assets->UnloadScene(kScene);
        EXPECT_FALSE(clip.last());
        EXPECT_EQ(Count("narration-audio"), 0);
        EXPECT_TRUE(held->isDestroyed());
        EXPECT_FALSE(assets->resources["narration-audio"]->opusLoader);
        // Closes the book, so that the next round starts without entries from this one.
        assets->UnloadAll();
    }
}

}  // namespace
}  // namespace assets_test
