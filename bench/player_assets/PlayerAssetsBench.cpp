// What a reader waits for when a book opens and a page comes up: the asset manager opening a
// generated large book (the record read, decompressed and decoded, and its resource table built),
// against reading and decoding the same record in a plain call sequence; and the manager loading a
// scene of 200 PNG and WebP pictures from disk through its frame-stepped tasks, against decoding
// the same files into textures in a plain loop; and 20,000 users of one loaded picture subscribing
// to it, against handing the texture to 20,000 callbacks in a plain loop. The files are made at
// start in a temporary folder.
#include <benchmark/benchmark.h>

#include <webp/encode.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/foundation_data/BookTree.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/ThreadPool.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/image/WebpCodec.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/net/WebRequest.h"
#include "engine/render/Texture2D.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/BOR.h"
#include "foundation/data/Hashtable.h"
#include "foundation/data/LZF.h"
#include "player/assets/AssetsManager.h"
#include "testing/servers/TempFolder.h"

namespace {

using ViziVuzuza::AssetsManager;

constexpr int kPictures = 200;  // half PNG, half WebP
constexpr int kPictureSize = 256;
constexpr int kFiles = 5000;
constexpr int32_t kScene = 1;

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A picture with soft gradients and some noise, so that it compresses like book art.
engine::Image Picture(int seed) {
    engine::Image image(kPictureSize, kPictureSize, engine::TextureFormat::RGBA32);
    uint32_t x = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (int py = 0; py < kPictureSize; ++py) {
        for (int px = 0; px < kPictureSize; ++px) {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            image.SetPixel(px, py, {static_cast<uint8_t>(px + seed), static_cast<uint8_t>(py * 2),
                                    static_cast<uint8_t>((px ^ py) + (x & 15)), 255});
        }
    }
    return image;
}

std::vector<uint8_t> EncodeWebp(const engine::Image& image) {
    engine::Image topDown = image;
    topDown.FlipVertically();
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeRGBA(topDown.pixels().data(), image.width(), image.height(), image.width() * 4, 85.0f, &out);
    std::vector<uint8_t> bytes(out, out + size);
    WebPFree(out);
    return bytes;
}

struct Library {
    pbtest::TempFolder folder{"pb-bench-assets"};
    std::string bookFolder = folder / "book";
    std::string pagesFolder = folder / "pages";
    std::string recordFile;
    std::vector<std::string> pngKeys, webpKeys;
    engine::Entity* entity = nullptr;
    AssetsManager* assets = nullptr;

    Library() {
        engine::Log::SetMinimumLevel(engine::Log::Level::Warning);
        engine::Paths::SetTemporaryCachePath(folder / "cache");
        std::filesystem::create_directories(bookFolder);
        std::filesystem::create_directories(pagesFolder);

        // The large book: the record generated for the data benchmarks, with a resource table.
        BookTreeShape shape;
        shape.scenes = 50;
        Value record = MakeBookTree(shape);
        auto files = std::make_shared<ArrayList>();
        for (int i = 0; i < kFiles; ++i) files->Add("scene-" + std::to_string(i % 50) + "/asset-" + std::to_string(i) + ".png");
        record.AsTable()->Set("files", Value(files));
        Value groups = Value::NewTable();
        for (int g = 0; g < 20; ++g) {
            auto members = std::make_shared<ArrayList>();
            for (int m = 0; m < 100; ++m) members->Add("group-" + std::to_string(g) + "/sound-" + std::to_string(m) + ".ogg");
            groups.AsTable()->Set("group-" + std::to_string(g), Value(members));
        }
        record.AsTable()->Set("groups", groups);
        recordFile = bookFolder + "/out.datalzf";
        Write(recordFile, LZF::Compress(BOR::Encode(record).value).value);

        // The page: 100 PNG pictures and 100 WebP ones (keys with "atlas" are WebP by name).
        auto pageFiles = std::make_shared<ArrayList>();
        for (int i = 0; i < kPictures; ++i) {
            const engine::Image image = Picture(i);
            if (i % 2 == 0) {
                pngKeys.push_back("picture-" + std::to_string(i));
                Write(pagesFolder + "/" + pngKeys.back() + ".png", engine::ImageCodec::EncodePng(image));
                pageFiles->Add(pngKeys.back() + ".png");
            } else {
                webpKeys.push_back("page-atlas-" + std::to_string(i));
                Write(pagesFolder + "/" + webpKeys.back() + ".webp", EncodeWebp(image));
            }
        }
        Value pageRecord = Value::NewTable();
        pageRecord.AsTable()->Set("files", Value(pageFiles));
        Write(pagesFolder + "/out.data", BOR::Encode(pageRecord).value);

        entity = engine::Entity::Create("player");
        engine::Entity::DontDestroyOnLoad(entity);
        assets = entity->AddBehaviour<AssetsManager>();
    }

    void Frame() { engine::Engine::Instance().Step(1.0f / 60.0f); }

    bool Open(const std::string& where) {
        bool done = false, ok = false;
        assets->Initialize(where, [&](const TablePtr&) { done = ok = true; }, [&](const std::string&) { done = true; });
        while (!done) Frame();
        return ok;
    }

    // The page of pictures, every subscriber sitting in its scene.
    bool OpenPage() {
        if (!Open(pagesFolder)) return false;
        assets->hooks.scopeOf = [](const engine::Object*) { return kScene; };
        return true;
    }
};

Library& TheLibrary() {
    static Library library;
    return library;
}

// --- Opening the large book ---

void OpenLargeBook(benchmark::State& state) {
    Library& lib = TheLibrary();
    for (auto _ : state) {
        if (!lib.Open(lib.bookFolder)) state.SkipWithError("the book did not open");
        benchmark::DoNotOptimize(lib.assets->bundleResources.size());
        state.PauseTiming();
        lib.assets->UnloadAll();
        state.ResumeTiming();
    }
}

// The peer: the same file read, decompressed and decoded in plain calls.
void DecodeLargeBookRecordPlain(benchmark::State& state) {
    Library& lib = TheLibrary();
    size_t compressed = 0, decompressed = 0;
    for (auto _ : state) {
        std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAll(lib.recordFile);
        EncodeResult plain;
        if (bytes) plain = LZF::Decompress(*bytes);
        if (!bytes || !plain) state.SkipWithError("cannot read the record");
        DecodeResult decoded = BOR::Decode(plain.value);
        benchmark::DoNotOptimize(decoded.value.AsTable());
        compressed = bytes ? bytes->size() : 0;
        decompressed = plain.value.size();
    }
    state.counters["lzf_MiB"] = static_cast<double>(compressed) / (1 << 20);
    state.counters["bor_MiB"] = static_cast<double>(decompressed) / (1 << 20);
}

// --- A scene of 200 pictures ---

void LoadSceneOfPictures(benchmark::State& state) {
    Library& lib = TheLibrary();
    if (!lib.OpenPage()) {
        state.SkipWithError("the page did not open");
        return;
    }
    engine::Object subscriber;
    int delivered = 0;
    auto count = [&](const std::shared_ptr<engine::Texture2D>& t) { delivered += t ? 1 : 0; };
    for (const auto& key : lib.pngKeys) lib.assets->Register<engine::Texture2D>(&subscriber, key, count);
    for (const auto& key : lib.webpKeys) lib.assets->Register<engine::Texture2D>(&subscriber, key, count);
    int frames = 0;
    for (auto _ : state) {
        delivered = 0;
        bool done = false;
        lib.assets->LoadScene(kScene, [&] { done = true; });
        while (!done) {
            lib.Frame();
            frames++;
        }
        if (delivered != kPictures) state.SkipWithError("not every picture arrived");
        state.PauseTiming();
        lib.assets->UnloadScene(kScene);
        lib.Frame();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(frames, benchmark::Counter::kAvgIterations);
    lib.assets->hooks.scopeOf = {};
    lib.assets->UnloadAll();
}

// The peer: each file read and decoded into a texture the way the manager's decoders do it.
void DecodePicturesPlainLoop(benchmark::State& state) {
    Library& lib = TheLibrary();
    for (auto _ : state) {
        std::vector<std::shared_ptr<engine::Texture2D>> textures;
        for (const auto& key : lib.pngKeys) {
            std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAll(lib.pagesFolder + "/" + key + ".png");
            std::shared_ptr<engine::Texture2D> texture = engine::Texture2D::Decode(*bytes);
            texture->Apply(false, true);
            textures.push_back(std::move(texture));
        }
        for (const auto& key : lib.webpKeys) {
            std::optional<std::vector<uint8_t>> bytes = engine::Files::ReadAll(lib.pagesFolder + "/" + key + ".webp");
            engine::ImageDecodeResult decoded = engine::WebpCodec::Decode(*bytes, {});
            auto texture = std::make_shared<engine::Texture2D>(std::move(decoded.image), false);
            texture->Apply(false);
            textures.push_back(std::move(texture));
        }
        benchmark::DoNotOptimize(textures.data());
    }
}

// --- One picture shared by a whole page ---

constexpr int kSharers = 20000;

// 20,000 users (the meshes of a busy cover) subscribing to one picture that is already loaded:
// every one of them must end up holding the texture.
void SubscribeManyToOneTexture(benchmark::State& state) {
    Library& lib = TheLibrary();
    if (!lib.OpenPage()) {
        state.SkipWithError("the page did not open");
        return;
    }
    engine::Object subscriber;
    const std::string& key = lib.pngKeys.front();
    lib.assets->Register<engine::Texture2D>(&subscriber, key, {});
    bool loaded = false;
    lib.assets->LoadScene(kScene, [&] { loaded = true; });
    while (!loaded) lib.Frame();
    engine::Object users;
    int64_t calls = 0;
    for (auto _ : state) {
        int holding = 0;
        calls = 0;
        for (int i = 0; i < kSharers; ++i) {
            lib.assets->Register<engine::Texture2D>(&users, key, [&](const std::shared_ptr<engine::Texture2D>& t) {
                calls++;
                if (t) holding++;
            });
        }
        if (holding < kSharers) state.SkipWithError("not every user holds the picture");
        state.PauseTiming();
        lib.assets->UnRegister(&users);
        state.ResumeTiming();
    }
    state.counters["calls"] = static_cast<double>(calls);
    lib.assets->hooks.scopeOf = {};
    lib.assets->UnloadAll();
}

// The peer: the same texture handed to 20,000 callbacks kept in a list, each called once.
void HandTextureToCallbacksPlainLoop(benchmark::State& state) {
    auto texture = std::make_shared<engine::Texture2D>(4, 4);
    for (auto _ : state) {
        int holding = 0;
        std::vector<std::function<void(const std::shared_ptr<engine::Texture2D>&)>> callbacks;
        for (int i = 0; i < kSharers; ++i) {
            callbacks.emplace_back([&](const std::shared_ptr<engine::Texture2D>& t) {
                if (t) holding++;
            });
            callbacks.back()(texture);
        }
        benchmark::DoNotOptimize(holding);
    }
}

BENCHMARK(OpenLargeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeLargeBookRecordPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(LoadSceneOfPictures)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodePicturesPlainLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(SubscribeManyToOneTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(HandTextureToCallbacksPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
