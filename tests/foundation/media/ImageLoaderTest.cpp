/*
 * Drives image entries through loading, decoding, caching and failure, using real files in a
 * temporary folder and a local HTTP server. Get hands out an entry for a key, Load starts a
 * download or queues a work item, the test pumps until IsReady, and GetTextureFromWebp then gives
 * the texture or nothing. The cache path, the engine and the loader's thread pool are
 * process-wide: TearDown resets the first two, while a test that swaps the pool has to put it back
 * itself. A test that needs to see a state halfway blocks a one-thread pool, so that the entry's
 * work stays queued until it is released.
 */
#include "foundation/media/ImageLoader.h"

#include <gtest/gtest.h>
#include <webp/encode.h>
#include <webp/types.h>

#include <filesystem>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture2D.h"
#include "testing/servers/TempFolder.h"
#include "testing/servers/TestServer.h"

namespace fs = std::filesystem;
using Fault = pbtest::TestServer::Fault;

namespace {

// A 4 x 2 lossless WebP whose bottom-left pixel (after decoding, rows bottom to top) is `corner`.
std::string MakeWebp(uint8_t corner) {
    // 4 x 2 pixels of four bytes make 32 bytes, all 200. Only one red byte is changed afterwards,
    // so reading any other pixel gives 200 instead of `corner`.
    std::vector<uint8_t> rgba(4 * 2 * 4, 200);
    // The file's rows run top to bottom: the last row is the bottom one.
    rgba[4 * 4 + 0] = corner;
    uint8_t* out = nullptr;
    // Lossless encoding matters because the tests compare exact channel values. The stride is 4 *
    // 4 = 16 bytes per row.
    size_t size = WebPEncodeLosslessRGBA(rgba.data(), 4, 2, 4 * 4, &out);
    // The encoder allocated the buffer, so its bytes are copied into the string before WebPFree
    // releases it.
    std::string bytes(reinterpret_cast<char*>(out), size);
    WebPFree(out);
    return bytes;
}

// Each test gets a new folder, server and loader, so request counts and cache files start from
// nothing.
class ImageLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before any entry is made, because an entry's preparedPath is built from this folder.
        engine::Paths::SetTemporaryCachePath(folder / "cache");
        loader = engine::Entity::Create("assets")->AddBehaviour<ImageLoader>();
        webp = MakeWebp(17);
        folder.Write("www/book/pages/p1.webp", webp);
        folder.Write("www/book/not-an-image.webp", "this is not a picture");
        // The server's root is the www folder, so the URL path /book/pages/p1.webp reaches the
        // same bytes that were just written there.
        server = std::make_unique<pbtest::TestServer>(pbtest::TestServer::Options{folder / "www", false, "", ""});
        ASSERT_TRUE(server->Start());
    }
    void TearDown() override {
        // Work items still on the shared pool finish first, so that none of them runs while the
        // engine is being reset.
        engine::ThreadPool::Shared().WaitIdle();
        engine::Engine::Instance().Reset();
        engine::Paths::Reset();
    }

    // Frames of the asset manager: pump the web, let the work items run, poll. Bounded.
    bool PollUntilReady(ImageLoader::Texture& entry) {
        // The order within a frame counts: pumping lets a download finish, WaitIdle then lets the
        // shared pool run what was queued, and only then is the entry polled. A pool installed
        // with SetThreadPool is not waited for here. Running out of frames gives false, which the
        // callers assert on, so a stuck load fails the test instead of hanging it.
        for (int frame = 0; frame < 20000; ++frame) {
            engine::WebRequest::WaitAndPump(5);
            engine::ThreadPool::Shared().WaitIdle();
            if (entry.IsReady()) return true;
        }
        return false;
    }

    // Texture rows count from the bottom, so (0, 0) is the pixel that MakeWebp marks.
    static int CornerRed(const engine::Texture2D& texture) { return texture.GetPixel32(0, 0).r; }

    // Declared before the server and therefore destroyed after it: the folder being served
    // outlives the server.
    pbtest::TempFolder folder;
    // Not owned here. The pointer is good until TearDown resets the engine.
    ImageLoader* loader = nullptr;
    std::unique_ptr<pbtest::TestServer> server;
    std::string webp;
};

}  // namespace

TEST_F(ImageLoaderTest, CacheNamesKeepTheSimpleFormAndNeverShareAFile) {
    // No Load is needed: the cache path follows from the key as soon as the entry exists, and the
    // path "/x" plays no part in it.
    auto entry = loader->Get("book/pages/p1.webp", "/x", engine::TextureFormat::RGBA32);
    EXPECT_EQ(entry->preparedPath, (folder / "cache") + "/ilcache/book_pages_p1.webp");

    // Keys that "/" -> "_" alone would merge, and names that would mean a folder.
    const std::vector<std::string> keys = {"a/b", "a_b", "a%5Fb", "a%2Fb", "a\\b", "a%5Cb", "_", "%", "",
                                           ".", "..", "%2E", "./", "a/b/", "a//b", "a__b", std::string("a\nb")};
    // A set drops duplicates, so its size equals the number of keys only if all the names differ.
    // Keys that already look escaped, such as "a%2Fb" beside "a/b", catch an encoding that forgets
    // to escape the percent sign itself.
    std::set<std::string> names;
    for (const std::string& key : keys) {
        std::string name = ImageLoader::CacheFileName(key);
        EXPECT_EQ(name.find('/'), std::string::npos) << key;
        // "." and ".." would name a folder, and an empty name would leave just the cache folder's
        // own path.
        EXPECT_NE(name, ".") << key;
        EXPECT_NE(name, "..") << key;
        EXPECT_FALSE(name.empty()) << key;
        names.insert(name);
    }
    EXPECT_EQ(names.size(), keys.size()) << "two keys share a cache file";
}

TEST_F(ImageLoaderTest, ALocalImageLoadsOnAWorkerAndDecodesOnce) {
    std::string file = folder / "www/book/pages/p1.webp";
    auto entry = loader->Get("book/pages/p1", file, engine::TextureFormat::RGBA32);
    // The key alone finds the entry: another path and another format still return the same one.
    EXPECT_EQ(loader->Get("book/pages/p1", "/elsewhere.webp", engine::TextureFormat::A8), entry);
    EXPECT_EQ(entry->path, file) << "the first request's path stays";
    EXPECT_FALSE(entry->IsReady());

    // Hold the worker so the state before the work item runs can be seen.
    engine::ThreadPool pool(1);
    // The pool has a single thread, and the blocker posted next occupies it, so the entry's work
    // item has to wait behind it.
    ImageLoader::SetThreadPool(&pool);
    std::atomic<bool> release{false};
    pool.Post([&] {
        while (!release) std::this_thread::yield();
    });
    entry->Load();
    // A second Load while the first is still queued must leave the entry simply loading.
    entry->Load();
    EXPECT_TRUE(entry->loading());
    EXPECT_TRUE(entry->IsBusy());
    EXPECT_FALSE(entry->IsReady());
    release = true;
    pool.WaitIdle();
    // The pool is a local variable, so the loader must let go of it before the test ends.
    ImageLoader::SetThreadPool(nullptr);
    EXPECT_TRUE(entry->IsReady());
    EXPECT_TRUE(entry->loaded());
    EXPECT_FALSE(entry->loading());
    std::shared_ptr<engine::Texture2D> texture = entry->GetTextureFromWebp();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->width(), 4);
    EXPECT_EQ(texture->height(), 2);
    EXPECT_EQ(CornerRed(*texture), 17);
    // loaded() stands for data still waiting to become a texture. Taking the texture clears it,
    // and the next call returns the very same texture.
    EXPECT_FALSE(entry->loaded());
    EXPECT_EQ(entry->GetTextureFromWebp(), texture);
    // A local path must not cause any traffic to the server.
    EXPECT_EQ(server->CountRequests(), 0);
}

TEST_F(ImageLoaderTest, ACutOutHasNoDarkRimAndItsEdgesDoNotWrap) {
    // One visible red pixel in a clear 4 x 2 picture: filtering must not pull in black from its
    // clear neighbours, and the far edge must not show through at the near one.
    std::vector<uint8_t> rgba(4 * 2 * 4, 0);
    // The offset is (4 + 1) * 4 = 20. After the rows are flipped, this pixel is found at (1, 0).
    const size_t red = (4 * 1 + 1) * 4;  // file row 1 (the bottom row after decoding), column 1
    rgba[red + 0] = 220;
    rgba[red + 1] = 30;
    rgba[red + 2] = 40;
    rgba[red + 3] = 255;
    uint8_t* out = nullptr;
    // The clear pixels go in as black with alpha 0, so the colour expected of them below can only
    // come from the loader.
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), 4, 2, 4 * 4, &out);
    folder.Write("www/book/cut-out.webp", std::string(reinterpret_cast<char*>(out), size));
    WebPFree(out);

    auto entry = loader->Get("book/cut-out", folder / "www/book/cut-out.webp", engine::TextureFormat::RGBA32);
    entry->Load();
    ASSERT_TRUE(PollUntilReady(*entry));
    std::shared_ptr<engine::Texture2D> texture = entry->GetTextureFromWebp();
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->wrapModeU(), engine::TextureWrapMode::Clamp);
    EXPECT_EQ(texture->wrapModeV(), engine::TextureWrapMode::Clamp);
    const auto visible = texture->GetPixel32(1, 0);
    EXPECT_EQ(visible.a, 255);
    EXPECT_EQ(visible.r, 220);
    // These are the left, right and upper neighbours of the visible pixel at (1, 0). Their alpha
    // has to stay 0: only the colour spreads.
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{2, 0}, std::pair{1, 1}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const auto clear = texture->GetPixel32(x, y);
        EXPECT_EQ(clear.a, 0);
        EXPECT_EQ(clear.r, 220) << "a clear neighbour takes the visible pixel's colour";
        EXPECT_EQ(clear.g, 30);
        EXPECT_EQ(clear.b, 40);
    }
}

TEST_F(ImageLoaderTest, ADownloadedImageIsReadFromTheCacheOnTheSecondLoad) {
    std::string url = server->Url("/book/pages/p1.webp");
    auto entry = loader->Get("book/pages/p1.webp", url, engine::TextureFormat::RGBA32);
    entry->Load();
    // For an http path Load starts the request at once, before any frame is pumped.
    EXPECT_TRUE(entry->www);
    ASSERT_TRUE(PollUntilReady(*entry));
    auto first = entry->GetTextureFromWebp();
    ASSERT_TRUE(first);
    EXPECT_EQ(CornerRed(*first), 17);
    std::string cacheFile = entry->preparedPath + "web";
    // After the download the entry's path is switched to the cache file, here one ending in
    // "book_pages_p1.webpweb". That is why a later Load does not need the server.
    EXPECT_EQ(entry->path, cacheFile);
    EXPECT_EQ(engine::Files::ReadText(cacheFile), webp);
    EXPECT_EQ(server->CountRequests(), 1);

    // Unload lets go of the texture but leaves the path on the cache file, so the next Load reads
    // from disk and the request count stays at 1.
    entry->Unload();
    EXPECT_FALSE(entry->texture);
    entry->Load();
    EXPECT_FALSE(entry->www) << "the second load reads the cache file";
    ASSERT_TRUE(PollUntilReady(*entry));
    auto second = entry->GetTextureFromWebp();
    ASSERT_TRUE(second);
    EXPECT_EQ(CornerRed(*second), 17);
    EXPECT_EQ(server->CountRequests(), 1);
}

TEST_F(ImageLoaderTest, AFailedDownloadIsLoggedOnceAndDeliversNoContent) {
    struct Case {
        const char* name;
        Fault fault;
        std::string path;
    };
    const Case cases[] = {
        {"missing", Fault::None, "/book/pages/missing.webp"},
        {"HTTP 500", Fault::Status500, "/book/pages/p1.webp"},
        {"dropped", Fault::DropConnection, "/book/pages/p1.webp"},
        {"partial", Fault::PartialBody, "/book/pages/p1.webp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->ClearFaults();
        server->SetFault(c.fault);
        engine::LogCapture log;
        // Each case has its own key. A shared key would return the entry of the case before,
        // together with its path.
        auto entry = loader->Get(std::string("key-") + c.name, server->Url(c.path), engine::TextureFormat::RGBA32);
        entry->Load();
        ASSERT_TRUE(PollUntilReady(*entry));
        // Callers poll every frame, so the extra polls come before the errors are counted: a
        // failure logged on each poll would give more than one line.
        for (int poll = 0; poll < 5; ++poll) EXPECT_TRUE(entry->IsReady());
        // Ready means finished, not successful. A failed entry is ready too, so callers have to
        // look at failed() or at the empty texture.
        EXPECT_TRUE(entry->failed());
        EXPECT_FALSE(entry->IsBusy());
        EXPECT_FALSE(entry->GetTextureFromWebp());
        int errors = 0;
        for (const auto& line : log.Lines()) errors += line.level == engine::Log::Level::Error;
        EXPECT_EQ(errors, 1);

        // Once the server answers, the same entry loads.
        server->ClearFaults();
        // The missing file is left out because it stays missing when the server is healthy. For
        // the others, Load clears the failed mark straight away, before the new download ends.
        if (c.fault != Fault::None) {
            entry->Load();
            EXPECT_FALSE(entry->failed());
            ASSERT_TRUE(PollUntilReady(*entry));
            EXPECT_TRUE(entry->GetTextureFromWebp());
        }
    }
}

TEST_F(ImageLoaderTest, AnEntryUnloadedMidLoadCanBeLoadedAgain) {
    // Mid-download.
    server->SetDelay(std::chrono::milliseconds(300));
    server->SetFault(Fault::Delay, "", 1);
    auto remote = loader->Get("remote", server->Url("/book/pages/p1.webp"), engine::TextureFormat::RGBA32);
    remote->Load();
    // One pump gives the request a chance to start before it is dropped.
    engine::WebRequest::PumpAll();
    remote->Unload();
    EXPECT_FALSE(remote->loading());
    EXPECT_FALSE(remote->www);
    remote->Load();
    ASSERT_TRUE(PollUntilReady(*remote));
    EXPECT_TRUE(remote->GetTextureFromWebp());

    // With its work item still queued: the stale item must not mark the unloaded entry loaded.
    engine::ThreadPool pool(1);
    ImageLoader::SetThreadPool(&pool);
    std::atomic<bool> release{false};
    pool.Post([&] {
        while (!release) std::this_thread::yield();
    });
    auto local = loader->Get("local", folder / "www/book/pages/p1.webp", engine::TextureFormat::RGBA32);
    local->Load();
    local->Unload();
    release = true;
    // Load and Unload both ran while the worker was blocked, so the item was certainly still
    // queued. Waiting here makes sure it has run before the entry is checked.
    pool.WaitIdle();
    EXPECT_FALSE(local->loaded());
    EXPECT_FALSE(local->IsReady());
    local->Load();
    pool.WaitIdle();
    EXPECT_TRUE(local->IsReady());
    EXPECT_TRUE(local->GetTextureFromWebp());
    ImageLoader::SetThreadPool(nullptr);
}

TEST_F(ImageLoaderTest, FilesThatAreMissingOrNotWebpGiveNothingWithTheirLogLine) {
    struct Case {
        std::string path;
        std::string logged;
    };
    const Case cases[] = {
        {folder / "www/book/pages/missing.webp", "\t !File.Exists: " + folder / "www/book/pages/missing.webp"},
        {folder / "www/book/not-an-image.webp", "GetTextureFromWebp error: "},
        {"file://" + folder / "www/book/pages/missing.webp", "LoadFileWithWebRequestForAndroid error: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        engine::LogCapture log;
        auto entry = loader->Get(c.path, c.path, engine::TextureFormat::RGBA32);
        entry->Load();
        ASSERT_TRUE(PollUntilReady(*entry));
        EXPECT_FALSE(entry->GetTextureFromWebp());
        // Checked after GetTextureFromWebp, because a problem found while decoding is logged by
        // that call.
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_FALSE(entry->loaded());
        // A new Load starts it again.
        entry->Load();
        EXPECT_TRUE(PollUntilReady(*entry));
    }
}

TEST_F(ImageLoaderTest, APathWithASchemeIsFetchedWhenDecoded) {
    // "/" binds tighter than "+", so the path is joined first and the scheme is then put in front
    // of it.
    auto entry = loader->Get("p1", "file://" + folder / "www/book/pages/p1.webp", engine::TextureFormat::RGBA32);
    entry->Load();
    EXPECT_FALSE(entry->www) << "not an http path: no download, a work item";
    ASSERT_TRUE(PollUntilReady(*entry));
    auto texture = entry->GetTextureFromWebp();
    ASSERT_TRUE(texture);
    EXPECT_EQ(CornerRed(*texture), 17);
}

TEST_F(ImageLoaderTest, ClearCacheDropsEntriesButKeepsFilesAndHolders) {
    auto entry = loader->Get("book/pages/p1.webp", server->Url("/book/pages/p1.webp"), engine::TextureFormat::RGBA32);
    entry->Load();
    ASSERT_TRUE(PollUntilReady(*entry));
    ASSERT_TRUE(entry->GetTextureFromWebp());
    loader->ClearCache();
    EXPECT_TRUE(loader->textures.empty());
    // The entry can still be used after the loader has dropped it, but it has lost its texture, so
    // a holder has to load it again.
    EXPECT_FALSE(entry->texture) << "cleared entries are unloaded";
    EXPECT_TRUE(engine::Files::IsFile(entry->preparedPath + "web"));
    // The old entry is still held here, so a different pointer means a new entry for the same key.
    EXPECT_NE(loader->Get("book/pages/p1.webp", "/x", engine::TextureFormat::RGBA32), entry);
}

TEST_F(ImageLoaderTest, ALoadAskedForDuringPreparationHappensWhenItEnds) {
    engine::ThreadPool pool(1);
    ImageLoader::SetThreadPool(&pool);
    std::atomic<bool> release{false};
    pool.Post([&] {
        while (!release) std::this_thread::yield();
    });
    auto entry = loader->Get("p1", folder / "www/book/pages/p1.webp", engine::TextureFormat::RGBA32);
    entry->Prepare();
    EXPECT_TRUE(entry->preparing());
    EXPECT_TRUE(entry->IsBusy());
    // While preparation is queued, Load does not start loading; it only leaves the autoload mark.
    // The end of preparation uses up that mark and carries on with the load, so the single
    // WaitIdle below covers both steps.
    entry->Load();
    EXPECT_TRUE(entry->autoload());
    release = true;
    pool.WaitIdle();
    EXPECT_TRUE(entry->prepared());
    EXPECT_FALSE(entry->autoload());
    EXPECT_TRUE(entry->loaded());
    EXPECT_TRUE(entry->GetTextureFromWebp());
    ImageLoader::SetThreadPool(nullptr);
}

TEST(ImageLoaderTextureFormat, EngineFormatsMapToTheLoadersOwn) {
    using F = engine::TextureFormat;
    using L = ImageLoader::TextureFormat;
    // RGBA32 and RGB24 both become RGBA, so the engine format cannot be told back from the
    // loader's own.
    const std::pair<F, L> cases[] = {
        {F::A8, L::A8}, {F::RGBA4444, L::RGBA4444}, {F::RGB565, L::RGB565}, {F::RGBA32, L::RGBA}, {F::RGB24, L::RGBA},
    };
    for (auto [engineFormat, expected] : cases) {
        EXPECT_EQ(ImageLoader::Texture::FormatFor(engineFormat), expected);
    }
}
