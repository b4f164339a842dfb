// What users wait for when a book arrives: the download of its archive in 1 MiB ranges over
// loopback (against the curl command fetching the same ranges in one run), and the unpacking of a
// 50 MB archive of book-like files (against Debian's unzip). The data is made at start in a
// temporary folder.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/net/WebRequest.h"
#include "engine/platform/ZipArchive.h"
#include "testing/servers/TempFolder.h"
#include "testing/servers/TestCertificates.h"
#include "testing/servers/TestServer.h"

namespace fs = std::filesystem;

namespace {

constexpr uint64_t kMiB = 1 << 20;
constexpr uint64_t kDownloadBytes = 50 * kMiB;

// Fills the string eight bytes at a time from a xorshift generator, low byte first, so a seed
// repeats its bytes exactly and the result hardly compresses. The test on i + b covers sizes that
// are not a multiple of eight: size 10 takes eight bytes from the first value and two from the
// second.
std::string NoiseBytes(size_t size, uint64_t seed) {
    std::string bytes(size, '\0');
    // The + 1 gives seed 0, which the first page image uses, a non-zero state; xorshift never
    // leaves zero, so the bytes would all be zero.
    uint64_t x = seed * 0x9E3779B97F4A7C15ull + 1;
    for (size_t i = 0; i < size; i += 8) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        for (size_t b = 0; b < 8 && i + b < size; ++b) bytes[i + b] = char(x >> (8 * b));
    }
    return bytes;
}

// Text that compresses like book records and JSON.
std::string TextBytes(size_t size, uint64_t seed) {
    static const char* words[] = {"\"name\": ", "\"page\", ", "\"position\": [0.0, 1.5, -2.25], ",
                                  "\"karaoke\": \"Once upon a time\", ", "\"relations\": [12, 40, 41], "};
    std::string text;
    uint64_t n = seed;
    while (text.size() < size) {
        // A linear congruential step modulo 2^64. The word and the number come from the high bits,
        // since the low bits of such a generator repeat after short periods.
        n = n * 6364136223846793005ull + 1442695040888963407ull;
        text += words[(n >> 33) % 5];
        text += std::to_string((n >> 40) % 1000);
    }
    // The last piece may run past the size, so the text is cut back to it exactly.
    text.resize(size);
    return text;
}

bool HaveProgram(const std::string& name) { return pbtest::RunProgram({"sh", "-c", "command -v " + name}) == 0; }

// What both download benchmarks share. Members are destroyed in reverse order, so the server goes
// before the folder it serves from.
struct DownloadData {
    pbtest::TempFolder folder{"pb-bench-net"};
    std::unique_ptr<pbtest::TestServer> server;
    std::string curlConfig;

    DownloadData() {
        folder.Write("www/book.zip", NoiseBytes(kDownloadBytes, 1));
        server = std::make_unique<pbtest::TestServer>(pbtest::TestServer::Options{folder / "www", false, "", ""});
        server->Start();
        std::ofstream config(folder / "ranges.cfg");
        // Writes one section per range, with `next` between them so that each has its own options.
        // Range ends are inclusive, hence the - 1: the second section asks for bytes
        // 1048576-2097151. The size is a whole number of MiB, so 50 sections cover the file and
        // none runs past its end.
        for (uint64_t position = 0, i = 0; position < kDownloadBytes; position += kMiB, ++i) {
            if (i) config << "next\n";
            config << "url = \"" << server->Url("/book.zip?index=" + std::to_string(position)) << "\"\n"
                   << "range = " << position << "-" << position + kMiB - 1 << "\n"
                   << "output = \"" << folder / ("curl/part" + std::to_string(i)) << "\"\n";
        }
        curlConfig = folder / "ranges.cfg";
    }
    // Built on the first call and kept until exit; the benchmarks call this before their loops, so
    // making the data is not timed.
    static DownloadData& Get() {
        static DownloadData data;
        return data;
    }
};

struct UnzipData {
    pbtest::TempFolder folder{"pb-bench-unzip"};
    std::string archive;

    UnzipData() {
        // A book: page images and sounds (already compressed, so stored as they are), records and
        // texts that deflate well; about 50 MB unpacked.
        uint64_t total = 0;
        // Each round of four files adds 570,000 bytes, so the loop ends after 92 rounds: 368
        // files, 52,440,000 bytes. The record written after it comes on top.
        for (int i = 0; total < kDownloadBytes; ++i) {
            std::string name = "book/assets/files/";
            std::string bytes;
            switch (i % 4) {
                case 0: name += "page" + std::to_string(i) + ".webp"; bytes = NoiseBytes(180'000, uint64_t(i)); break;
                case 1: name += "narration" + std::to_string(i) + ".opus"; bytes = NoiseBytes(260'000, uint64_t(i)); break;
                case 2: name += "atlas" + std::to_string(i) + ".json"; bytes = TextBytes(40'000, uint64_t(i)); break;
                default: name = "book/pages/p" + std::to_string(i) + ".bor"; bytes = TextBytes(90'000, uint64_t(i)); break;
            }
            folder.Write(name, bytes);
            total += bytes.size();
        }
        folder.Write("book/out.datalzf", TextBytes(2'000'000, 99));
        archive = folder / "book.zip";
        // The archive lies beside the book folder, not inside it, so it is not part of its own
        // input.
        engine::ZipArchive::Create(archive, {folder / "book"}, folder.path());
    }
    static UnzipData& Get() {
        static UnzipData data;
        return data;
    }
};

// Fetches the ranges one after another, pumping each request to its end on this thread. Bodies are
// appended in order to one file, so writing to disk is timed here as it is for curl.
void BM_Download50MBInRanges_WebRequest(benchmark::State& state) {
    DownloadData& data = DownloadData::Get();
    std::string out = data.folder / "ours.zip";
    for (auto _ : state) {
        std::ofstream file(out, std::ios::binary | std::ios::trunc);
        for (uint64_t position = 0; position < kDownloadBytes; position += kMiB) {
            engine::WebRequest request(engine::WebRequest::Method::Get,
                                       data.server->Url("/book.zip?index=" + std::to_string(position)));
            request.SetRequestHeader("Range",
                                     "bytes=" + std::to_string(position) + "-" + std::to_string(position + kMiB - 1));
            request.Send();
            while (!request.isDone()) engine::WebRequest::WaitAndPump(50);
            if (request.isError()) {
                state.SkipWithError(request.error().c_str());
                return;
            }
            file.write(reinterpret_cast<const char*>(request.data().data()), std::streamsize(request.data().size()));
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kDownloadBytes));
}
BENCHMARK(BM_Download50MBInRanges_WebRequest)->Unit(benchmark::kMillisecond)->UseRealTime();

// One curl process fetches all the ranges from the config file, so its start-up is timed once per
// iteration.
void BM_Download50MBInRanges_CurlCommand(benchmark::State& state) {
    if (!HaveProgram("curl")) {
        state.SkipWithError("the curl command is not installed");
        return;
    }
    DownloadData& data = DownloadData::Get();
    for (auto _ : state) {
        if (pbtest::RunProgram({"curl", "-s", "-f", "--create-dirs", "-K", data.curlConfig}) != 0) {
            state.SkipWithError("curl failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kDownloadBytes));
}
// Real time matters here: the work runs in a child process, whose CPU time would not show in this
// one's.
BENCHMARK(BM_Download50MBInRanges_CurlCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Unzip50MBBook_ZipArchive(benchmark::State& state) {
    UnzipData& data = UnzipData::Get();
    std::string target = data.folder / "ours";
    for (auto _ : state) {
        // Removing the previous output is not timed, and every iteration then creates its files
        // afresh instead of overwriting them.
        state.PauseTiming();
        fs::remove_all(target);
        state.ResumeTiming();
        engine::ZipArchive::Result result = engine::ZipArchive::Extract(data.archive, target);
        if (!result.ok) {
            state.SkipWithError(result.error.c_str());
            return;
        }
    }
    // The rate counts the archive's packed size, not the unpacked bytes; the unzip peer does the
    // same, so the two compare directly.
    state.SetBytesProcessed(int64_t(state.iterations() * fs::file_size(data.archive)));
}
BENCHMARK(BM_Unzip50MBBook_ZipArchive)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Unzip50MBBook_DebianUnzip(benchmark::State& state) {
    if (!HaveProgram("unzip")) {
        state.SkipWithError("the unzip command is not installed");
        return;
    }
    UnzipData& data = UnzipData::Get();
    std::string target = data.folder / "theirs";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(target);
        state.ResumeTiming();
        // -q spares the timed run the listing of each file, and -o keeps unzip from stopping to
        // ask before it overwrites one.
        if (pbtest::RunProgram({"unzip", "-q", "-o", data.archive, "-d", target}) != 0) {
            state.SkipWithError("unzip failed");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations() * fs::file_size(data.archive)));
}
BENCHMARK(BM_Unzip50MBBook_DebianUnzip)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
