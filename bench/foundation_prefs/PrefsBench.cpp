// Load and save of a large preference store (the analytics queue can reach 10,000 entries) beside
// peers doing the same work by hand, in one run; ratios are printed at the end:
//   PrefsLoad          open a store: read the file, decode, build the table
//   ReadDecode         peer: read the same file with stdio, then BinMsg::Decode
//   PrefsSave          one change, then save: encode, temporary file, fsync, rename
//   EncodeWriteSync    peer: BinMsg::Encode, then write the file with stdio and fsync
//   PlainRead          the read alone
//   PlainWrite         the write alone, no sync
//   PlainWriteSync     the same plus fsync, to show what durability itself costs
//   Encode/Decode      the codec alone, in memory

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/support/RatioReporter.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "foundation/prefs/BinMsg.h"
#include "foundation/prefs/Prefs.h"
#include "testing/servers/TempFolder.h"


namespace {

// Times opening and saving one store of 10,000 entries against the same steps done by hand.
// Folder() fills and saves that store and keeps its path and encoded bytes; this happens once per
// process, so every benchmark calls it before its timed loop. The Prefs benchmarks work on the
// store itself, while the peers read the same file or write a separate plain.bin. All rates use
// the byte count captured at setup, even after BM_PrefsSave has rewritten the store, so they share
// one scale. At the end main pairs the benchmarks by name.
constexpr int kKeys = 10000;
const char* const kStore = "user-prefs-sync";

// The key depends on i alone, so every run stores the same keys. The unsigned product wraps modulo
// 2^32 and its factor is odd, so different indices give different first groups and no event
// replaces another in the table. For i = 5 the key is 17156075-0005-4005-a023-000000031713.
std::string GuidLike(int i) {
    // Groups of 8, 4, 4, 4 and 12 digits, four dashes and the terminator need 37 bytes. The masks
    // and remainders keep the middle groups at their width as long as i is not negative.
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x-%04x-4%03x-a%03x-%012x", i * 2654435761u, i & 0xFFFF, i % 4096,
                  (i * 7) % 4096, i * 40503u);
    return buf;
}

// Mostly queued analytics events, with the other kinds stores hold mixed in.
TablePtr MixedTable() {
    auto table = std::make_shared<Hashtable>();
    for (int i = 0; i < kKeys; ++i) {
        // The last digit of i picks the kind: 0 to 4 give 1,000 entries each, and 5 to 9 reach the
        // default case for 5,000 events. As no two indices share a key, the table ends with
        // exactly kKeys entries.
        switch (i % 10) {
            case 0:
                table->Set("coins-" + std::to_string(i), i);
                break;
            case 1:
                table->Set("book-download-progress-" + std::to_string(i), 0.001f * static_cast<float>(i));
                break;
            case 2:
                table->Set("is-read-" + std::to_string(i), (i & 1) == 0);
                break;
            case 3:
                table->Set("present-datetime-" + std::to_string(i), DateTime::FromUnixSeconds(1700000000 + i));
                break;
            case 4:
                table->Set("book-savedPages-" + std::to_string(i),
                           Value(std::make_shared<IntArray>(IntArray{0, 1, 2, i % 40, i % 300})));
                break;
            default: {
                // An event is a table that holds another table, so the codec has to handle nesting
                // here as well as plain values.
                auto params = std::make_shared<Hashtable>();
                params->Set("page", i % 24);
                params->Set("scene", "page-" + std::to_string(i % 24));
                auto event = std::make_shared<Hashtable>();
                event->Set("event", i % 3 == 0 ? "book_open" : (i % 3 == 1 ? "page_turn" : "sound_toggle"));
                event->Set("eventIndex", i);
                event->Set("timestamp", 1700000000 + i);
                event->Set("book", "com.example.book1");
                event->Set("params", Value(params));
                table->Set(GuidLike(i), Value(event));
                break;
            }
        }
    }
    return table;
}

struct BenchFolder {
    // root is initialised before this body runs, and both paths are set before the first Prefs
    // call. bytes is read back after Save, so it holds what was really stored rather than a second
    // encoding.
    BenchFolder() {
        engine::Paths::SetPersistentDataPath(root / "data");
        engine::Paths::SetTemporaryCachePath(root / "cache");
        const auto store = Prefs::Load(kStore);
        store->SetData(MixedTable());
        store->Save();
        path = Prefs::GetPath(kStore);
        bytes = *Prefs::Read(kStore);
    }
    pbtest::TempFolder root{"prefs-bench"};
    std::string path;
    std::vector<uint8_t> bytes;
};

BenchFolder& Folder() {
    // A function-local static is built on the first call and lives until exit, so references to
    // its bytes stay valid. The library may call a benchmark function several times to settle the
    // iteration count, and the store is still set up only once.
    static BenchFolder folder;
    return folder;
}

void BM_PrefsLoad(benchmark::State& state) {
    // Called for its effect: the store has to exist before the first Load, and the cost of making
    // it must stay out of the timing.
    Folder();
    for (auto _ : state) {
        const auto store = Prefs::Load(kStore);
        benchmark::DoNotOptimize(store->GetData()->Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Folder().bytes.size()));
}

// The whole file into a fresh buffer, as a load has to.
std::vector<uint8_t> ReadFile(const std::string& path) {
    std::vector<uint8_t> buffer;
    FILE* f = std::fopen(path.c_str(), "rb");
    std::fseek(f, 0, SEEK_END);
    // The end offset gives the size, so one allocation and one fread are enough. resize also
    // zero-fills the buffer, and that cost is part of each timed read.
    buffer.resize(static_cast<size_t>(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
    std::fclose(f);
    return buffer;
}

void BM_PlainRead(benchmark::State& state) {
    const std::string path = Folder().path;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadFile(path));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Folder().bytes.size()));
}

void BM_ReadDecode(benchmark::State& state) {
    const std::string path = Folder().path;
    for (auto _ : state) {
        const DecodeResult decoded = BinMsg::Decode(ReadFile(path));
        benchmark::DoNotOptimize(decoded.value.AsTable()->Count());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Folder().bytes.size()));
}

void BM_PrefsSave(benchmark::State& state) {
    Folder();
    // Loaded once, outside the loop, so only the change and the save are timed.
    const auto store = Prefs::Load(kStore);
    int tick = 0;
    for (auto _ : state) {
        // MixedTable already made coins-0 at index 0, so this replaces a value and the table stays
        // at 10,000 entries however many saves run.
        store->Set("coins-0", ++tick);  // a dirty store: every save writes
        if (!store->Save()) {
            // SkipWithError marks the run as failed but does not leave the loop, hence the break.
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Folder().bytes.size()));
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes, bool sync) {
    // Mode "wb" empties an existing file, so repeated passes rewrite one file instead of growing
    // it.
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    // fsync works on the descriptor and knows nothing of stdio's own buffer, so the bytes must be
    // flushed to the kernel first. It also has to come before fclose, while the descriptor is
    // open.
    std::fflush(f);
    if (sync) {
        ::fsync(fileno(f));
    }
    std::fclose(f);
}

void PlainWrite(benchmark::State& state, bool sync) {
    // A file of its own, so the store that the load benchmarks read is left alone.
    const std::string path = Folder().root / "plain.bin";
    const std::vector<uint8_t>& bytes = Folder().bytes;
    for (auto _ : state) {
        WriteFile(path, bytes, sync);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// The store's table, with the same one change per save, encoded with the same estimate.
void BM_EncodeWriteSync(benchmark::State& state) {
    const std::string path = Folder().root / "plain.bin";
    const auto store = Prefs::Load(kStore);
    const Value table(store->GetData());
    // Worked out once before the loop, so it adds nothing to the timed passes.
    const int estimate = Prefs::Data::WriteEstimate(store->initialSize());
    int tick = 0;
    for (auto _ : state) {
        // Changes the table directly, and Save is never called here, so the store file keeps its
        // contents and only plain.bin is written.
        store->GetData()->Set("coins-0", ++tick);
        WriteFile(path, BinMsg::Encode(table, estimate).value, true);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Folder().bytes.size()));
}

void BM_PlainWrite(benchmark::State& state) { PlainWrite(state, false); }
void BM_PlainWriteSync(benchmark::State& state) { PlainWrite(state, true); }

void BM_Encode(benchmark::State& state) {
    const Value table(MixedTable());
    // MixedTable gives the same entries on each call, so the length of the saved bytes is a close
    // size estimate for this separate table.
    const auto size = static_cast<int>(Folder().bytes.size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(BinMsg::Encode(table, size + 32));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

void BM_Decode(benchmark::State& state) {
    // The input is already in memory, so no file access is timed.
    const std::vector<uint8_t>& bytes = Folder().bytes;
    for (auto _ : state) {
        benchmark::DoNotOptimize(BinMsg::Decode(bytes));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

}  // namespace

BENCHMARK(BM_PrefsLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrefsSave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeWriteSync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteSync)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Decode)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        // The names are those BENCHMARK registers, which are the function names, so renaming a
        // benchmark means changing its strings here too.
        reporter.Ratio("Prefs load / read + decode", "BM_PrefsLoad", "BM_ReadDecode", "peer doing the same work");
        reporter.Ratio("Prefs save / encode + write + fsync", "BM_PrefsSave", "BM_EncodeWriteSync",
                       "peer without the temporary file and rename");
    });
}
