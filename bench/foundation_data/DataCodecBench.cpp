// Decode and encode of a book-sized data tree in BOR, beside nlohmann-json's CBOR and MessagePack
// of the same tree (typed arrays as byte strings of the same packed elements, so both sides copy
// the same payloads) and a plain copy of the bytes; the same on a tree of action records only,
// where no arrays are involved and decoder meets decoder; removal of table entries one by one
// beside a hash map with an order list. Ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "bench/foundation_data/BookTree.h"
#include "bench/support/RatioReporter.h"
#include "foundation/data/BOR.h"
#include "foundation/data/LZF.h"

namespace {

// Each group of inputs is built on first use, so a filtered run builds only what it measures.
struct BookData {
    // Members are initialised in the order they are declared, and each line below reads one above
    // it: the tree gives the BOR bytes and the peer tree, the peer tree gives CBOR and
    // MessagePack, and the BOR bytes give the LZF block. Keep that order when adding a field.
    Value book = MakeBookTree(BookTreeShape{});
    std::vector<uint8_t> bor = BOR::Encode(book).value;
    nlohmann::json peer = ToNlohmann(book);
    std::vector<uint8_t> cbor = nlohmann::json::to_cbor(peer);
    std::vector<uint8_t> msgpack = nlohmann::json::to_msgpack(peer);
    std::vector<uint8_t> bookLzf = LZF::Compress(bor).value;
};

// Action records only: tables of small ints, floats, booleans and short strings.
struct ActionData {
    // With no scenes the record keeps its root fields and an empty scene list, so nearly all of
    // its size is the 20,000 actions and their two relations each.
    Value actions = MakeBookTree(BookTreeShape{.scenes = 0, .nodesPerScene = 0, .verticesPerMesh = 0, .actions = 20000});
    std::vector<uint8_t> bor = BOR::Encode(actions).value;
    nlohmann::json peer = ToNlohmann(actions);
    std::vector<uint8_t> cbor = nlohmann::json::to_cbor(peer);
    std::vector<uint8_t> msgpack = nlohmann::json::to_msgpack(peer);
};

// Ten meshes of 30,000 vertices and 90,000 indices each. The largest possible index is 29,999,
// which keeps within 16 bits.
struct MeshData {
    // Must stay the first member, because Part reads it while the later members are being
    // initialised.
    Value mesh = MakeMeshRecord(10, 30000);
    std::vector<uint8_t> meshBor = BOR::Encode(mesh).value;
    // The first mesh's arrays alone, to see which kind of array costs what.
    std::vector<uint8_t> indicesBor = Part("indices");
    std::vector<uint8_t> verticesBor = Part("vertices");
    std::vector<uint8_t> uvsBor = Part("uv0");

    // Encodes one field of the first mesh as a BOR document of its own. Results of the lookups are
    // dereferenced directly, so the key has to be one that the mesh generator sets.
    std::vector<uint8_t> Part(const char* key) const {
        return BOR::Encode(*mesh.AsTable()->Get("meshes")->AsList()->At(0)->AsTable()->Get(key)).value;
    }
};

// These stay null until a benchmark asks for the group. main reads the pointers themselves, not
// the accessors, to print sizes only for what was built. The objects live until the process ends.
BookData* bookData = nullptr;
ActionData* actionData = nullptr;
MeshData* meshData = nullptr;

// Benchmarks call this before their timing loop, so building the tree and its encodings is not
// part of the measured time. The first call builds and later calls return the same object. There
// is no lock, so it must not be called from several threads at once.
const BookData& Book() {
    if (!bookData) bookData = new BookData();
    return *bookData;
}
const ActionData& Actions() {
    if (!actionData) actionData = new ActionData();
    return *actionData;
}
const MeshData& Mesh() {
    if (!meshData) meshData = new MeshData();
    return *meshData;
}

// Call after the timing loop, when the iteration count is final. 100 iterations over 2,000 bytes
// report 200,000 bytes processed, from which the library works out the throughput.
void Bytes(benchmark::State& state, size_t size) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

// The old peer: a copy into one buffer made before the loop.
void MemcpyInto(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    std::vector<uint8_t> copy(bytes.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), bytes.data(), bytes.size());
        benchmark::ClobberMemory();
    }
    Bytes(state, bytes.size());
}

// The fair peer: decoding makes new arrays every time, so this copy makes a new vector too.
void CopyToFreshVector(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) {
        // The vector goes out of scope in each iteration, so allocating, copying and freeing are
        // all timed.
        std::vector<uint8_t> copy(bytes.begin(), bytes.end());
        // Exposing the pointer and then clobbering memory makes the compiler treat the copied
        // bytes as used; otherwise it could drop the copy.
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    Bytes(state, bytes.size());
}

// The decoded result is a temporary that dies within the iteration, so the time includes tearing
// down the tree as well as building it. Throughput counts encoded bytes, not the size of the tree
// in memory.
void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes) {
    for (auto _ : state) benchmark::DoNotOptimize(BOR::Decode(bytes));
    Bytes(state, bytes.size());
}

void BorDecodeBook(benchmark::State& state) { Decode(state, Book().bor); }
void BorEncodeBook(benchmark::State& state) {
    const auto& d = Book();
    for (auto _ : state) benchmark::DoNotOptimize(BOR::Encode(d.book));
    // Encoding counts the bytes of the stored BOR form, made from the same tree, so encode and
    // decode rates share one base.
    Bytes(state, d.bor.size());
}
void NlohmannCborDecodeBook(benchmark::State& state) {
    const auto& d = Book();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::from_cbor(d.cbor));
    // Each format counts its own encoded size. Byte rates of different formats therefore have
    // different bases, and the ratios in main compare times instead.
    Bytes(state, d.cbor.size());
}
void NlohmannCborEncodeBook(benchmark::State& state) {
    const auto& d = Book();
    // The peer tree was converted beforehand, so only the serialisation is timed, not ToNlohmann.
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::to_cbor(d.peer));
    Bytes(state, d.cbor.size());
}
void NlohmannMsgpackDecodeBook(benchmark::State& state) {
    const auto& d = Book();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::from_msgpack(d.msgpack));
    Bytes(state, d.msgpack.size());
}
void NlohmannMsgpackEncodeBook(benchmark::State& state) {
    const auto& d = Book();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::to_msgpack(d.peer));
    Bytes(state, d.msgpack.size());
}
void BorDecodeActions(benchmark::State& state) { Decode(state, Actions().bor); }
void BorEncodeActions(benchmark::State& state) {
    const auto& d = Actions();
    for (auto _ : state) benchmark::DoNotOptimize(BOR::Encode(d.actions));
    Bytes(state, d.bor.size());
}
void NlohmannCborDecodeActions(benchmark::State& state) {
    const auto& d = Actions();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::from_cbor(d.cbor));
    Bytes(state, d.cbor.size());
}
void NlohmannCborEncodeActions(benchmark::State& state) {
    const auto& d = Actions();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::to_cbor(d.peer));
    Bytes(state, d.cbor.size());
}
void NlohmannMsgpackDecodeActions(benchmark::State& state) {
    const auto& d = Actions();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::from_msgpack(d.msgpack));
    Bytes(state, d.msgpack.size());
}
void MemcpyBook(benchmark::State& state) { MemcpyInto(state, Book().bor); }
void LzfDecompressBook(benchmark::State& state) {
    const auto& d = Book();
    for (auto _ : state) benchmark::DoNotOptimize(LZF::Decompress(d.bookLzf));
    // Counts the decompressed size, not the LZF size, so the rate tells how fast BOR bytes become
    // available to a decoder.
    Bytes(state, d.bor.size());
}
void BorDecodeMesh(benchmark::State& state) { Decode(state, Mesh().meshBor); }
// Copies the same bytes that BorDecodeMesh decodes, which gives their ratio a common input. The
// fresh-vector variant below uses them too.
void MemcpyMesh(benchmark::State& state) { MemcpyInto(state, Mesh().meshBor); }
void CopyToFreshVectorMesh(benchmark::State& state) { CopyToFreshVector(state, Mesh().meshBor); }
void BorDecodeIndexArray(benchmark::State& state) { Decode(state, Mesh().indicesBor); }
void BorDecodeVertexArray(benchmark::State& state) { Decode(state, Mesh().verticesBor); }
void BorDecodeUvArray(benchmark::State& state) { Decode(state, Mesh().uvsBor); }

// The shell's analytics queue: 10,000 events under GUID-like keys, removed one by one in the
// order they were queued (each upload reply removes the oldest batch), then in a shuffled order.
constexpr int kQueueSize = 10000;

// Keys are the same on each run and all differ: the first field multiplies n by an odd number
// modulo 2^32, which maps no two values of n to the same result. For n = 1 the key is
// 9e3779b1-0001-4001-a007-000000009e37.
std::vector<std::string> QueueKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kQueueSize; ++i) {
        const unsigned n = static_cast<unsigned>(i);
        // A key has 36 characters plus the terminator. The modulo by 4096 keeps the two middle
        // fields at three hex digits.
        char key[48];
        std::snprintf(key, sizeof key, "%08x-%04x-4%03x-a%03x-%012x", n * 2654435761u, n & 0xFFFFu, n % 4096u,
                      (n * 7u) % 4096u, n * 40503u);
        keys.push_back(key);
    }
    return keys;
}

// Returns each index from 0 to kQueueSize - 1 exactly once, since the shuffle only swaps entries.
// The fixed seed gives both containers the same shuffled order, so their times can be compared.
std::vector<size_t> RemovalOrder(bool shuffled) {
    std::vector<size_t> order(kQueueSize);
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    if (shuffled) {
        uint32_t seed = 12345;
        // Walks down from the last entry and swaps it with one at or before it: for i = 9999 the
        // partner is in 0..9999, for i = 1 it is 0 or 1. The seed wraps at 32 bits by design of
        // unsigned arithmetic.
        for (size_t i = order.size() - 1; i > 0; --i) {
            seed = seed * 1664525u + 1013904223u;
            std::swap(order[i], order[seed % (i + 1)]);
        }
    }
    return order;
}

void HashtableRemoveOneByOne(benchmark::State& state) {
    const std::vector<std::string> keys = QueueKeys();
    // The argument is 0 for queue order and 1 for shuffled, as set where the benchmark is
    // registered.
    const std::vector<size_t> order = RemovalOrder(state.range(0) != 0);
    std::optional<Hashtable> queue;
    for (auto _ : state) {
        // Filling the queue (and dropping the last one) is not timed.
        state.PauseTiming();
        // Builds a new table for each iteration, since the timed loop leaves the previous one
        // emptied.
        queue.emplace();
        for (const std::string& key : keys) queue->Set(key, 1);
        state.ResumeTiming();
        for (size_t i : order) queue->Remove(keys[i]);
        benchmark::DoNotOptimize(queue->Count());
    }
    // Counts single removals, so the reported rate is removals per second and not queues per
    // second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kQueueSize);
}

// The peer: a hash map from key to position in an order list of entries; an erased entry is
// emptied in the list (so erasing costs no shifting) and skipped when the list is walked.
void UnorderedMapRemoveOneByOne(benchmark::State& state) {
    const std::vector<std::string> keys = QueueKeys();
    const std::vector<size_t> order = RemovalOrder(state.range(0) != 0);
    std::unordered_map<std::string, size_t> positions;
    std::vector<std::optional<std::pair<std::string, Value>>> entries;
    for (auto _ : state) {
        state.PauseTiming();
        positions.clear();
        // Must be cleared together with the map: after a run the list still holds 10,000 emptied
        // slots, and positions are taken from its size.
        entries.clear();
        for (const std::string& key : keys) {
            // The size is read before the entry is appended, so it is the index the entry will
            // get: the first key maps to 0, the second to 1.
            positions.emplace(key, entries.size());
            entries.emplace_back(std::in_place, key, Value(1));
        }
        state.ResumeTiming();
        for (size_t i : order) {
            const auto it = positions.find(keys[i]);
            if (it != positions.end()) {
                // The slot is emptied first, because erasing from the map invalidates the iterator
                // that holds its position.
                entries[it->second].reset();
                positions.erase(it);
            }
        }
        benchmark::DoNotOptimize(positions.size());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kQueueSize);
}

// The function names registered here are the names main looks up for its ratios, so a renamed
// benchmark needs its strings changed there too.
BENCHMARK(BorDecodeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannCborDecodeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannMsgpackDecodeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BorEncodeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannCborEncodeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannMsgpackEncodeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BorDecodeActions)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannCborDecodeActions)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannMsgpackDecodeActions)->Unit(benchmark::kMillisecond);
BENCHMARK(BorEncodeActions)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannCborEncodeActions)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyBook)->Unit(benchmark::kMillisecond);
BENCHMARK(LzfDecompressBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BorDecodeMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyToFreshVectorMesh)->Unit(benchmark::kMillisecond);
// Single arrays decode much less data than the whole record, so they are shown in microseconds.
BENCHMARK(BorDecodeIndexArray)->Unit(benchmark::kMicrosecond);
BENCHMARK(BorDecodeVertexArray)->Unit(benchmark::kMicrosecond);
BENCHMARK(BorDecodeUvArray)->Unit(benchmark::kMicrosecond);
// The argument name becomes part of the run name, giving HashtableRemoveOneByOne/shuffled:0 and
// /shuffled:1, the exact strings used in main.
BENCHMARK(HashtableRemoveOneByOne)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(UnorderedMapRemoveOneByOne)->ArgName("shuffled")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize takes out the flags it knows; anything left over is reported and ends the program
    // before a benchmark runs.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The same reporter receives the results and later answers the ratio queries, so it has to
    // outlive the run.
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Testing the pointer instead of calling Book() keeps a filtered run from building the whole
    // tree just to print its sizes.
    if (bookData) {
        std::printf("book tree: BOR %zu bytes, nlohmann CBOR %zu bytes, MessagePack %zu bytes, LZF %zu bytes\n",
                    bookData->bor.size(), bookData->cbor.size(), bookData->msgpack.size(), bookData->bookLzf.size());
    }
    if (meshData) std::printf("mesh record: BOR %zu bytes\n", meshData->meshBor.size());
    if (actionData) {
        std::printf("action records: BOR %zu bytes, nlohmann CBOR %zu bytes, MessagePack %zu bytes\n",
                    actionData->bor.size(), actionData->cbor.size(), actionData->msgpack.size());
    }
    std::printf("ratios (time of the first over the second):\n");
    const RatioReporter& r = reporter;
    // With the peer's time on top, a higher figure favours BOR: 30 ms against 10 ms gives 3, which
    // just meets the goal.
    r.Ratio("nlohmann CBOR decode / BOR decode, book", "NlohmannCborDecodeBook", "BorDecodeBook", "goal: at least 3");
    r.Ratio("nlohmann MessagePack decode / BOR decode, book", "NlohmannMsgpackDecodeBook", "BorDecodeBook", "peer");
    r.Ratio("nlohmann CBOR encode / BOR encode, book", "NlohmannCborEncodeBook", "BorEncodeBook", "peer");
    r.Ratio("nlohmann MessagePack encode / BOR encode, book", "NlohmannMsgpackEncodeBook", "BorEncodeBook", "peer");
    r.Ratio("nlohmann CBOR decode / BOR decode, action records", "NlohmannCborDecodeActions", "BorDecodeActions",
            "decoder against decoder");
    r.Ratio("nlohmann MessagePack decode / BOR decode, action records", "NlohmannMsgpackDecodeActions",
            "BorDecodeActions", "decoder against decoder");
    r.Ratio("nlohmann CBOR encode / BOR encode, action records", "NlohmannCborEncodeActions", "BorEncodeActions",
            "peer");
    // From here BOR or Hashtable is on top, so the reading turns round and a lower figure is
    // better: 8 ms against 2 ms gives 4.
    r.Ratio("BOR decode / memcpy, book", "BorDecodeBook", "MemcpyBook", "baseline");
    r.Ratio("BOR decode / memcpy, array-heavy mesh record", "BorDecodeMesh", "MemcpyMesh", "goal: at most 4");
    r.Ratio("BOR decode / copy to a fresh vector, mesh record", "BorDecodeMesh", "CopyToFreshVectorMesh",
            "fair peer: both allocate");
    r.Ratio("Hashtable remove / unordered_map erase, queue order", "HashtableRemoveOneByOne/shuffled:0",
            "UnorderedMapRemoveOneByOne/shuffled:0", "peer");
    r.Ratio("Hashtable remove / unordered_map erase, shuffled", "HashtableRemoveOneByOne/shuffled:1",
            "UnorderedMapRemoveOneByOne/shuffled:1", "peer");
    benchmark::Shutdown();
    return 0;
}
