// Building the object tree of a generated large book (50 scenes, 5,000 nodes, 10,000 actions)
// from its decoded record, beside decoding that record from its BOR bytes, in one run:
//   DecodeRecord   peer: BOR::Decode of the whole book record
//   BuildTree      Player::OpenRecord on a freshly decoded record: scenes, nodes with their
//                  component tables, the action trees, references and the preparation of every
//                  action (the record decode of each iteration is not timed)
// Counters: peak_MB is the most heap the step held at once beyond what was live before it.
// Goal: building takes no longer than decoding.
//
// The component classes are not part of this build yet, so every component key is refused (and
// its log line dropped); the record still carries their tables, as a real book does.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "foundation/data/BOR.h"
#include "player/Player.h"
#include "player/Project.h"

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

Value MeshRecord(int seed) {
    Value mesh = Table();
    Hashtable& m = *mesh.AsTable();
    auto vertices = std::make_shared<Vector3Array>();
    auto uv = std::make_shared<Vector2Array>();
    auto indices = std::make_shared<IntArray>();
    for (int i = 0; i < kVertices; ++i) {
        vertices->push_back({static_cast<float>(i + seed), static_cast<float>(i * 2), 0.0f});
        uv->push_back({static_cast<float>(i) / kVertices, 0.5f});
        indices->push_back(i);
    }
    m.Set("vertices", Value(vertices));
    m.Set("uv0", Value(uv));
    auto submeshes = std::make_shared<ArrayList>();
    submeshes->Add(Value(indices));
    m.Set("indices", Value(submeshes));
    Value materials = Value::NewList();
    Value material = Table();
    material.AsTable()->Set("key", "texture_" + std::to_string(seed % 97));
    materials.AsList()->Add(material);
    m.Set("materials", materials);
    m.Set("opacity", 1.0f);
    return mesh;
}

// Nodes three levels deep: 20 top-level nodes, each with 2 children with 1 child each (100).
Value NodeRecord(int& nextId, int depth) {
    Value node = Table();
    Hashtable& n = *node.AsTable();
    const int id = nextId++;
    n.Set("id", id);
    n.Set("name", "node-" + std::to_string(id));
    n.Set("position", DataVector3{1.0f, 2.0f, -0.1f});
    n.Set("scale", DataVector3{1.0f, 1.0f, 1.0f});
    n.Set("render_order", id % 50);
    Value components = Table();
    components.AsTable()->Set("mesh", MeshRecord(id));
    Value audio = Table();
    audio.AsTable()->Set("key", "sound_" + std::to_string(id % 13));
    components.AsTable()->Set("audio", audio);
    n.Set("components", components);
    if (depth < 2) {
        Value children = Value::NewList();
        const int count = depth == 0 ? 2 : 1;
        for (int i = 0; i < count; ++i) children.AsList()->Add(NodeRecord(nextId, depth + 1));
        n.Set("nodes", children);
    }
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
        for (int i = 0; i < kNodesPerScene / 5; ++i) nodes.AsList()->Add(NodeRecord(nextNode, 0));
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
}

void BuildTree(benchmark::State& state) {
    const auto& bytes = BookBytes();
    engine::Engine::Instance().Reset();
    engine::Log::SetMinimumLevel(engine::Log::Level::Exception);
    auto* player = engine::Entity::Create("Player")->AddBehaviour<ViziVuzuza::Player>();
    player->Initialize();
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
BENCHMARK_MAIN();
