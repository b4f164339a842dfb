// Building the object tree of a generated large book (50 scenes, 5,000 nodes, 10,000 actions)
// from its decoded record, and taking it down again, beside decoding that record from its BOR
// bytes, in one run:
//   DecodeRecord   peer: BOR::Decode of the whole book record
//   BuildTree      Player::OpenRecord on a freshly decoded record: scenes, nodes with their
//                  components as the player builds them (meshes with shared materials and their
//                  place in the drawing order, a camera and a timeline per page), the action trees,
//                  references and the preparation of every action (the record decode of each
//                  iteration is not timed)
//   UnloadTree     Player::Unload of that tree and the end-of-frame destruction of its objects
// Counters: peak_MB is the most heap the step held at once beyond what was live before it;
// lzf_ratio is the record's LZF size over its BOR size, beside sample_lzf_ratio of the sample
// book's record: the generated geometry, names and keys vary as a real book's do, so the record
// neither shrinks to nothing nor stays incompressible.
// Goal: building takes no longer than decoding; unloading no longer than building.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "foundation/data/BOR.h"
#include "foundation/data/LZF.h"
#include "player/Player.h"
#include "player/Project.h"
#include "player/render/MaterialPool.h"
#include "player/render/RenderOrderManager.h"

namespace {

std::atomic<long long> liveBytes{0};
std::atomic<long long> peakBytes{0};

void Track(long long delta) {
    long long now = liveBytes.fetch_add(delta) + delta;
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}

constexpr int kScenes = 50;
constexpr int kNodesPerScene = 100;     // 5,000 nodes
constexpr int kActionsPerScene = 200;   // 10,000 actions
constexpr int kVertices = 24;

Value Table() { return Value::NewTable(); }

// What varies in a real book: exported coordinates (to a thousandth), names and picture keys
// made of words, sounds shared by a few nodes.
std::mt19937& Rng() {
    static std::mt19937 rng(20240611);
    return rng;
}
float Coordinate(float range) {
    std::uniform_real_distribution<float> d(-range, range);
    return std::round(d(Rng()) * 1000.0f) / 1000.0f;
}
const std::string& Word() {
    static const std::vector<std::string> words = {
        "apple", "tree", "bird", "cloud", "basket", "meadow", "sun", "river", "fox", "leaf", "stone", "door",
        "window", "flower", "bee", "moon", "star", "boat", "hill", "path", "fence", "cat", "owl", "rain"};
    std::uniform_int_distribution<size_t> d(0, words.size() - 1);
    return words[d(Rng())];
}
int Small(int most) { return std::uniform_int_distribution<int>(0, most)(Rng()); }

Value MeshRecord(int scene) {
    Value mesh = Table();
    Hashtable& m = *mesh.AsTable();
    auto vertices = std::make_shared<Vector3Array>();
    auto uv = std::make_shared<Vector2Array>();
    auto indices = std::make_shared<IntArray>();
    const float cx = Coordinate(8.0f), cy = Coordinate(5.0f);
    for (int i = 0; i < kVertices; ++i) {
        vertices->push_back({cx + Coordinate(1.5f), cy + Coordinate(1.5f), 0.0f});
        uv->push_back({std::abs(Coordinate(1.0f)), std::abs(Coordinate(1.0f))});
    }
    for (int i = 0; i + 2 < kVertices; ++i) {
        indices->push_back(0);
        indices->push_back(i + 1);
        indices->push_back(i + 2);
    }
    m.Set("vertices", Value(vertices));
    m.Set("uv0", Value(uv));
    auto submeshes = std::make_shared<ArrayList>();
    submeshes->Add(Value(indices));
    m.Set("indices", Value(submeshes));
    Value materials = Value::NewList();
    Value material = Table();
    material.AsTable()->Set("key", "page" + std::to_string(scene) + "_" + Word() + std::to_string(Small(9)) + ".png");
    materials.AsList()->Add(material);
    m.Set("materials", materials);
    m.Set("opacity", Small(4) == 0 ? 0.5f : 1.0f);
    return mesh;
}

// Nodes three levels deep: 20 top-level nodes, each with 2 children with 1 child each (100).
Value NodeRecord(int& nextId, int depth, int scene) {
    Value node = Table();
    Hashtable& n = *node.AsTable();
    const int id = nextId++;
    n.Set("id", id);
    n.Set("name", Word() + "-" + Word() + "-" + std::to_string(Small(30)));
    n.Set("position", DataVector3{Coordinate(8.0f), Coordinate(5.0f), Coordinate(0.5f)});
    n.Set("scale", Small(3) == 0 ? DataVector3{1.0f, 1.0f, 1.0f} : DataVector3{1.0f + Coordinate(0.3f), 1.0f, 1.0f});
    n.Set("render_order", Small(49));
    Value components = Table();
    components.AsTable()->Set("mesh", MeshRecord(scene));
    Value audio = Table();
    audio.AsTable()->Set("key", Word() + "_" + std::to_string(Small(12)) + ".ogg");
    components.AsTable()->Set("audio", audio);
    n.Set("components", components);
    if (depth < 2) {
        Value children = Value::NewList();
        const int count = depth == 0 ? 2 : 1;
        for (int i = 0; i < count; ++i) children.AsList()->Add(NodeRecord(nextId, depth + 1, scene));
        n.Set("nodes", children);
    }
    return node;
}

// The page's camera, in front of it.
Value CameraNode(int id) {
    Value node = Table();
    Hashtable& n = *node.AsTable();
    n.Set("id", id);
    n.Set("name", "Camera");
    n.Set("position", DataVector3{0.0f, 0.0f, -10.0f});
    Value camera = Table();
    camera.AsTable()->Set("projection", "orthographic");
    camera.AsTable()->Set("zoom", 1.0f);
    Value components = Table();
    components.AsTable()->Set("camera", camera);
    n.Set("components", components);
    return node;
}

// A node whose timeline moves, turns and fades five of the page's nodes over four keys each.
Value TimelineNode(int id, int firstNode) {
    Value timeline = Table();
    for (int t = 0; t < 5; ++t) {
        Value channels = Table();
        for (const char* channel : {"position.x", "position.y", "rotation.z", "opacity"}) {
            Value keys = Value::NewList();
            float time = 0.0f;
            for (int k = 0; k < 4; ++k) {
                Value key = Value::NewList();
                key.AsList()->Add(Value(k == 3 ? "None" : "Power1.easeOut"));
                key.AsList()->Add(Value(time));
                key.AsList()->Add(Value(std::string(channel) == "opacity" ? std::abs(Coordinate(1.0f)) : Coordinate(6.0f)));
                keys.AsList()->Add(key);
                time += 0.25f + std::abs(Coordinate(1.0f));
            }
            channels.AsTable()->Set(channel, keys);
        }
        timeline.AsTable()->Set(Value(firstNode + t * 5), channels);
    }
    Value node = Table();
    Hashtable& n = *node.AsTable();
    n.Set("id", id);
    n.Set("name", "Timeline");
    Value components = Table();
    components.AsTable()->Set("timeline", timeline);
    n.Set("components", components);
    return node;
}

Value Relation(int target, const char* out, const char* in) {
    Value r = Table();
    r.AsTable()->Set("action", target);
    r.AsTable()->Set("out", out);
    r.AsTable()->Set("in", in);
    return r;
}

// 40 groups of 5 actions (a group and 4 hooks) wired in a chain, targeting the scene's nodes.
Value Actions(int& nextId, int firstNode) {
    Value list = Value::NewList();
    for (int g = 0; g < kActionsPerScene / 5; ++g) {
        Value group = Table();
        Hashtable& gt = *group.AsTable();
        const int groupId = nextId++;
        gt.Set("type", "Group");
        gt.Set("id", groupId);
        gt.Set("autostart", g % 2 == 0);
        Value children = Value::NewList();
        for (int h = 0; h < 4; ++h) {
            Value hook = Table();
            Hashtable& ht = *hook.AsTable();
            const int hookId = nextId++;
            ht.Set("type", "CustomComplete");
            ht.Set("id", hookId);
            ht.Set("time", 0.5f);
            ht.Set("object", firstNode + (hookId % kNodesPerScene));
            Value objects = Value::NewList();
            objects.AsList()->Add(Value(firstNode + h));
            objects.AsList()->Add(Value(firstNode + h + 1));
            ht.Set("objects", objects);
            Value relations = Value::NewList();
            relations.AsList()->Add(Relation(hookId + 1, "Complete", "Start"));
            relations.AsList()->Add(Relation(groupId, "Start", "In"));
            ht.Set("relations", relations);
            children.AsList()->Add(hook);
        }
        gt.Set("actions", children);
        list.AsList()->Add(group);
    }
    return list;
}

std::vector<uint8_t> GenerateBook() {
    Value book = Table();
    Hashtable& b = *book.AsTable();
    b.Set("converter_version", 2);
    b.Set("uuid", "generated-large-book");
    b.Set("locale", "en");
    Value scenes = Value::NewList();
    int nextNode = 1000;
    int nextAction = 100000;
    for (int s = 0; s < kScenes; ++s) {
        Value scene = Table();
        Hashtable& st = *scene.AsTable();
        st.Set("id", s + 1);
        st.Set("name", "Page " + std::to_string(s + 1));
        st.Set("type", s == 0 ? "mainmenu" : (s == 1 ? "hud" : "scene2d"));
        const int firstNode = nextNode;
        Value nodes = Value::NewList();
        for (int i = 0; i < kNodesPerScene / 5; ++i) nodes.AsList()->Add(NodeRecord(nextNode, 0, s + 1));
        nodes.AsList()->Add(CameraNode(nextNode++));
        nodes.AsList()->Add(TimelineNode(nextNode++, firstNode));
        st.Set("nodes", nodes);
        st.Set("actions", Actions(nextAction, firstNode));
        scenes.AsList()->Add(scene);
    }
    b.Set("scenes", scenes);
    return BOR::Encode(book).value;
}

const std::vector<uint8_t>& BookBytes() {
    static const std::vector<uint8_t> bytes = GenerateBook();
    return bytes;
}

double LzfRatio(const std::vector<uint8_t>& bor) {
    const EncodeResult packed = LZF::Compress(bor);
    return packed && !bor.empty() ? static_cast<double>(packed.value.size()) / static_cast<double>(bor.size()) : 0.0;
}

// The sample book's record, packed by the build: its LZF size over its BOR size (0 when the
// sample has not been built).
double SampleLzfRatio() {
    std::ifstream in(std::string(PB_BINARY_DIR) + "/samples/garden-walk/out.datalzf", std::ios::binary);
    const std::vector<uint8_t> packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const EncodeResult bor = LZF::Decompress(packed);
    return bor && !bor.value.empty() ? static_cast<double>(packed.size()) / static_cast<double>(bor.value.size()) : 0.0;
}

// A player as a load leaves it: drawing order and shared materials beside it.
ViziVuzuza::Player* MakePlayer() {
    engine::Entity* entity = engine::Entity::Create("Player");
    entity->AddBehaviour<ViziVuzuza::RenderOrderManager>();
    entity->AddBehaviour<ViziVuzuza::MaterialPool>();
    auto* player = entity->AddBehaviour<ViziVuzuza::Player>();
    player->Initialize();
    return player;
}

void DecodeRecord(benchmark::State& state) {
    const auto& bytes = BookBytes();
    long long peak = 0;
    for (auto _ : state) {
        const long long before = liveBytes.load();
        peakBytes.store(before);
        DecodeResult decoded = BOR::Decode(bytes);
        if (!decoded) state.SkipWithError(decoded.Message().c_str());
        peak = std::max(peak, peakBytes.load() - before);
        benchmark::DoNotOptimize(decoded.value);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["record_MB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    state.counters["lzf_ratio"] = LzfRatio(bytes);
    state.counters["sample_lzf_ratio"] = SampleLzfRatio();
}

void BuildTree(benchmark::State& state) {
    const auto& bytes = BookBytes();
    engine::Engine::Instance().Reset();
    engine::Log::SetMinimumLevel(engine::Log::Level::Exception);
    ViziVuzuza::Player* player = MakePlayer();
    long long peak = 0;
    size_t nodes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        TablePtr record = BOR::Decode(bytes).value.AsTable();
        const long long before = liveBytes.load();
        peakBytes.store(before);
        state.ResumeTiming();

        auto error = player->OpenRecord(record);

        state.PauseTiming();
        if (error) state.SkipWithError("the generated book was refused");
        peak = std::max(peak, peakBytes.load() - before);
        nodes = player->project ? player->project->references.Count() : 0;
        player->Unload();
        record.reset();
        engine::Engine::Instance().FlushDestroys();
        state.ResumeTiming();
    }
    engine::Log::SetMinimumLevel(engine::Log::Level::Info);
    state.counters["peak_MB"] = static_cast<double>(peak) / (1024.0 * 1024.0);
    state.counters["references"] = static_cast<double>(nodes);
    engine::Engine::Instance().Reset();
}

void UnloadTree(benchmark::State& state) {
    const auto& bytes = BookBytes();
    engine::Engine::Instance().Reset();
    engine::Log::SetMinimumLevel(engine::Log::Level::Exception);
    ViziVuzuza::Player* player = MakePlayer();
    for (auto _ : state) {
        state.PauseTiming();
        TablePtr record = BOR::Decode(bytes).value.AsTable();
        if (player->OpenRecord(record)) state.SkipWithError("the generated book was refused");
        record.reset();
        state.ResumeTiming();

        player->Unload();
        engine::Engine::Instance().FlushDestroys();
    }
    engine::Log::SetMinimumLevel(engine::Log::Level::Info);
    engine::Engine::Instance().Reset();
}

}  // namespace

void* operator new(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    Track(static_cast<long long>(malloc_usable_size(p)));
    return p;
}
void* operator new[](size_t size) { return operator new(size); }
void operator delete(void* p) noexcept {
    if (!p) return;
    Track(-static_cast<long long>(malloc_usable_size(p)));
    std::free(p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, size_t) noexcept { operator delete(p); }
void operator delete[](void* p, size_t) noexcept { operator delete(p); }

BENCHMARK(DecodeRecord)->Unit(benchmark::kMillisecond);
BENCHMARK(BuildTree)->Unit(benchmark::kMillisecond);
BENCHMARK(UnloadTree)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
