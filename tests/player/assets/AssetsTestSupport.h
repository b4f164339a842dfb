#pragma once

// Small book packages made at test time, and a fixture with a running asset manager.

#include <gtest/gtest.h>
#include <webp/encode.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/ThreadPool.h"
#include "engine/image/Image.h"
#include "engine/image/ImageCodec.h"
#include "engine/io/Paths.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/ZipArchive.h"
#include "foundation/data/ArrayList.h"
#include "foundation/data/BOR.h"
#include "foundation/data/Hashtable.h"
#include "foundation/data/LZF.h"
#include "player/assets/AssetsManager.h"
#include "testing/servers/TempFolder.h"
#include "testing/servers/TestServer.h"

extern char** environ;

namespace assets_test {

using ViziVuzuza::AssetsManager;
using Resource = AssetsManager::Resource;

inline std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
inline std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

// --- File contents ---

inline std::string Png(int width, int height, engine::Rgba8 color) {
    engine::Image image(width, height, engine::TextureFormat::RGBA32);
    image.Fill(color);
    return Text(engine::ImageCodec::EncodePng(image));
}

inline std::string Webp(int width, int height, engine::Rgba8 color) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {color.r, color.g, color.b, color.a});
    uint8_t* out = nullptr;
    const size_t size = WebPEncodeLosslessRGBA(rgba.data(), width, height, width * 4, &out);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    WebPFree(out);
    return bytes;
}

// A mono 16-bit WAV of `samples` frames at 22050 Hz.
inline std::string Wav(int samples) {
    auto le = [](std::string& s, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    std::string s = "RIFF";
    le(s, 36 + samples * 2, 4);
    s += "WAVEfmt ";
    le(s, 16, 4);
    le(s, 1, 2);
    le(s, 1, 2);
    le(s, 22050, 4);
    le(s, 22050 * 2, 4);
    le(s, 2, 2);
    le(s, 16, 2);
    s += "data";
    le(s, samples * 2, 4);
    for (int i = 0; i < samples; ++i) le(s, static_cast<uint32_t>((i * 97) % 4000), 2);
    return s;
}

// An Opus file made by ffmpeg; empty when it could not be made.
inline std::string Opus(const std::string& folder, int samples) {
    const std::string path = folder + "/tone-" + std::to_string(samples) + ".opus";
    std::vector<std::string> args{"ffmpeg", "-nostdin", "-y", "-hide_banner", "-loglevel", "error", "-f", "lavfi",
                                  "-i", "sine=frequency=440:sample_rate=48000", "-af",
                                  "atrim=end_sample=" + std::to_string(samples), "-ac", "1", "-c:a", "libopus", path};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return {};
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string Bor(const Value& value) { return Text(BOR::Encode(value).value); }
inline std::string BorLzf(const Value& value) { return Text(LZF::Compress(BOR::Encode(value).value).value); }

inline Value StringList(std::initializer_list<std::string> items) {
    auto list = std::make_shared<ArrayList>();
    for (const auto& item : items) list->Add(item);
    return Value(list);
}

// A book record: the loose "files" and the bundle "groups" (group -> member file names).
inline Value Record(std::initializer_list<std::string> files,
                    std::vector<std::pair<std::string, std::vector<std::string>>> groups = {}) {
    Value record = Value::NewTable();
    record.AsTable()->Set("uuid", "test-book");
    record.AsTable()->Set("files", StringList(files));
    if (!groups.empty()) {
        Value table = Value::NewTable();
        for (const auto& [group, members] : groups) {
            auto list = std::make_shared<ArrayList>();
            for (const auto& m : members) list->Add(m);
            table.AsTable()->Set(group, Value(list));
        }
        record.AsTable()->Set("groups", table);
    }
    return record;
}

// Writes group + ".bundle" into the package folder with the members under "assets/files/".
inline void WriteBundle(const pbtest::TempFolder& temp, const std::string& package, const std::string& group,
                        const std::map<std::string, std::string>& members) {
    const std::string staging = temp / ("staging-" + group);
    std::vector<std::string> paths;
    for (const auto& [name, bytes] : members) {
        paths.push_back(staging + "/assets/files/" + name);
        std::filesystem::create_directories(std::filesystem::path(paths.back()).parent_path());
        std::ofstream(paths.back(), std::ios::binary) << bytes;
    }
    const auto result = engine::ZipArchive::Create(package + "/" + group + ".bundle", paths, staging);
    ASSERT_TRUE(result.ok) << result.error;
}

inline pbtest::TestServer::Options ServeFolder(const std::string& folder) {
    pbtest::TestServer::Options options;
    options.root = folder;
    return options;
}

// Records what a typed subscription received, in order.
template <class T>
struct Received {
    std::vector<std::shared_ptr<T>> calls;
    std::function<void(const std::shared_ptr<T>&)> Fn() {
        return [this](const std::shared_ptr<T>& v) { calls.push_back(v); };
    }
    std::shared_ptr<T> last() const { return calls.empty() ? nullptr : calls.back(); }
};

// --- The manager running in a stepped engine ---

class AssetsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Engine::Instance().Reset();
        engine::Paths::SetTemporaryCachePath(temp / "cache");
        std::filesystem::create_directories(package);
        entity = engine::Entity::Create("player");
        assets = entity->AddBehaviour<AssetsManager>();
        assets->hooks.scopeOf = [this](const engine::Object* o) {
            auto found = scopes.find(o);
            return found == scopes.end() ? -1 : found->second;
        };
    }

    void TearDown() override {
        // Test bodies subscribe with callbacks that capture their locals, which are gone by now:
        // the teardown's releases must not reach them.
        for (auto& [key, r] : assets->resources) r->callbacks.clear();
        engine::Engine::Instance().Reset();
        engine::Paths::Reset();
    }

public:
    // A file of the package.
    void Put(const std::string& name, const std::string& bytes) { temp.Write("book/" + name, bytes); }
    void PutRecord(const Value& record, bool lzf = false) { Put(lzf ? "out.datalzf" : "out.data", lzf ? BorLzf(record) : Bor(record)); }

    void Frame(float dt = 1.0f / 60.0f) {
        engine::Engine::Instance().Step(dt);
        engine::ThreadPool::Shared().WaitIdle();
    }
    // Steps frames (letting network and worker threads catch up) until pred holds.
    bool RunUntil(const std::function<bool()>& pred, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred()) return true;
            Frame();
            engine::WebRequest::WaitForActivity(2);
        }
        return pred();
    }

    // Opens the package at `where` (the test's folder by default); true when the record arrived.
    bool Open(std::string where = {}) {
        bool done = false, ok = false;
        assets->Initialize(where.empty() ? package : where, [&](const TablePtr&) { done = ok = true; },
                           [&](const std::string&) { done = true; });
        EXPECT_TRUE(RunUntil([&] { return done; }));
        return ok;
    }

    // A subscriber object sitting in a scope.
    const engine::Object* Subscriber(int32_t scope) {
        subscribers.push_back(std::make_unique<engine::Object>());
        scopes[subscribers.back().get()] = scope;
        return subscribers.back().get();
    }

    // Loads through `start` (which takes a completion) and steps until it completed.
    bool LoadAndWait(const std::function<void(AssetsManager::Completion)>& start) {
        bool done = false;
        start([&] { done = true; });
        return RunUntil([&] { return done; });
    }

    // A recorder that lives as long as the fixture: the manager calls subscribers until it is
    // torn down.
    template <class T>
    Received<T>& Track() {
        auto r = std::make_shared<Received<T>>();
        tracked.push_back(r);
        return *r;
    }

    int32_t Count(const std::string& key) {
        auto found = assets->resources.find(key);
        return found == assets->resources.end() ? -1 : found->second->referenceCount;
    }

    pbtest::TempFolder temp{"pb-assets"};
    std::string package = temp / "book";
    engine::Entity* entity = nullptr;
    AssetsManager* assets = nullptr;
    std::vector<std::unique_ptr<engine::Object>> subscribers;
    std::unordered_map<const engine::Object*, int32_t> scopes;
    std::vector<std::shared_ptr<void>> tracked;
};

}  // namespace assets_test
