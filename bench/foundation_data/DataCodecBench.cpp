// Decode and encode of a book-sized data tree in BOR, beside nlohmann-json's CBOR and MessagePack
// conversion of the same tree and a plain copy of the bytes. Ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>

#include "bench/foundation_data/BookTree.h"
#include "foundation/data/BOR.h"
#include "foundation/data/LZF.h"

namespace {

struct Fixture {
    Value book = MakeBookTree(BookTreeShape{});
    std::vector<uint8_t> bor = BOR::Encode(book);
    nlohmann::json peer = ToNlohmann(book);
    std::vector<uint8_t> cbor = nlohmann::json::to_cbor(peer);
    std::vector<uint8_t> msgpack = nlohmann::json::to_msgpack(peer);
    Value mesh = MakeMeshRecord(10, 30000);
    std::vector<uint8_t> meshBor = BOR::Encode(mesh);
    std::vector<uint8_t> bookLzf = LZF::Compress(bor);
};

Fixture& Data() {
    static Fixture fixture;
    return fixture;
}

void Bytes(benchmark::State& state, size_t size) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

void BorDecodeBook(benchmark::State& state) {
    const auto& d = Data();
    for (auto _ : state) benchmark::DoNotOptimize(BOR::Decode(d.bor));
    Bytes(state, d.bor.size());
}
void BorEncodeBook(benchmark::State& state) {
    const auto& d = Data();
    for (auto _ : state) benchmark::DoNotOptimize(BOR::Encode(d.book));
    Bytes(state, d.bor.size());
}
void NlohmannCborDecodeBook(benchmark::State& state) {
    const auto& d = Data();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::from_cbor(d.cbor));
    Bytes(state, d.cbor.size());
}
void NlohmannCborEncodeBook(benchmark::State& state) {
    const auto& d = Data();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::to_cbor(d.peer));
    Bytes(state, d.cbor.size());
}
void NlohmannMsgpackDecodeBook(benchmark::State& state) {
    const auto& d = Data();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::from_msgpack(d.msgpack));
    Bytes(state, d.msgpack.size());
}
void NlohmannMsgpackEncodeBook(benchmark::State& state) {
    const auto& d = Data();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::to_msgpack(d.peer));
    Bytes(state, d.msgpack.size());
}
void MemcpyBook(benchmark::State& state) {
    const auto& d = Data();
    std::vector<uint8_t> copy(d.bor.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), d.bor.data(), d.bor.size());
        benchmark::ClobberMemory();
    }
    Bytes(state, d.bor.size());
}
void LzfDecompressBook(benchmark::State& state) {
    const auto& d = Data();
    std::vector<uint8_t> out;
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(LZF::Decompress(d.bookLzf, out, error));
    Bytes(state, d.bor.size());
}
void BorDecodeMesh(benchmark::State& state) {
    const auto& d = Data();
    for (auto _ : state) benchmark::DoNotOptimize(BOR::Decode(d.meshBor));
    Bytes(state, d.meshBor.size());
}
void MemcpyMesh(benchmark::State& state) {
    const auto& d = Data();
    std::vector<uint8_t> copy(d.meshBor.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), d.meshBor.data(), d.meshBor.size());
        benchmark::ClobberMemory();
    }
    Bytes(state, d.meshBor.size());
}

BENCHMARK(BorDecodeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannCborDecodeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannMsgpackDecodeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BorEncodeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannCborEncodeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(NlohmannMsgpackEncodeBook)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyBook)->Unit(benchmark::kMillisecond);
BENCHMARK(LzfDecompressBook)->Unit(benchmark::kMillisecond);
BENCHMARK(BorDecodeMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(MemcpyMesh)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's best time per run (the least disturbed by other work on the machine;
// use --benchmark_repetitions to take several) so the ratios can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration) continue;
            const std::string name = run.run_name.str();
            const double t = run.GetAdjustedRealTime();
            const auto it = times.find(name);
            if (it == times.end() || t < it->second) times[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void Ratio(const RatioReporter& r, const char* label, const char* slow, const char* fast, const char* goal) {
    const auto s = r.times.find(slow);
    const auto f = r.times.find(fast);
    if (s == r.times.end() || f == r.times.end() || f->second <= 0) return;
    std::printf("  %-48s %6.2fx  (%s)\n", label, s->second / f->second, goal);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    const auto& d = Data();
    std::printf("book tree: BOR %zu bytes, nlohmann CBOR %zu bytes, MessagePack %zu bytes, LZF %zu bytes; mesh %zu bytes\n",
                d.bor.size(), d.cbor.size(), d.msgpack.size(), d.bookLzf.size(), d.meshBor.size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("ratios (time of the first over the second):\n");
    Ratio(reporter, "nlohmann CBOR decode / BOR decode", "NlohmannCborDecodeBook", "BorDecodeBook", "goal: at least 3");
    Ratio(reporter, "nlohmann MessagePack decode / BOR decode", "NlohmannMsgpackDecodeBook", "BorDecodeBook", "peer");
    Ratio(reporter, "nlohmann CBOR encode / BOR encode", "NlohmannCborEncodeBook", "BorEncodeBook", "peer");
    Ratio(reporter, "nlohmann MessagePack encode / BOR encode", "NlohmannMsgpackEncodeBook", "BorEncodeBook", "peer");
    Ratio(reporter, "BOR decode / memcpy, book", "BorDecodeBook", "MemcpyBook", "baseline");
    Ratio(reporter, "BOR decode / memcpy, array-heavy mesh record", "BorDecodeMesh", "MemcpyMesh", "goal: at most 4");
    benchmark::Shutdown();
    return 0;
}
