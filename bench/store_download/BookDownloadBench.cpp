// What a user waits for in the store, against the development book server on loopback (HTTPS,
// its own CA), in one run:
//   DownloadBook50MB_AssetsManager  the store file layer's ranged download: probe, then 1 MiB
//                                   ranges checked and appended, one step a frame
//   DownloadBook50MB_CurlCommand    peer: the curl command fetching the same 1 MiB ranges
//   UnpackBook50MB_AssetsManager    the store's unpacking of a 50 MB book archive: a worker of the
//                                   thread pool, polled once a frame
//   UnpackBook50MB_UnzipCommand     peer: the unzip command on the same archive
//   Catalogue200Concurrent          200 catalogue requests at once: requests per second and the
//                                   99th-percentile latency (counters)
// Goals: the download takes at most 1.3 times curl's; the unpacking is faster than unzip.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/RatioReporter.h"
#include "engine/core/Engine.h"
#include "engine/core/Entity.h"
#include "engine/io/Files.h"
#include "engine/io/Paths.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/ZipArchive.h"
#include "foundation/prefs/Prefs.h"
#include "store/StoreSettings.h"
#include "store/files/AssetsManager.h"
#include "testing/servers/TempFolder.h"
#include "testing/servers/TestCertificates.h"
#include "tools/bookserver/BookServer.h"

namespace {

// 1,048,576, held in 64 bits so that byte positions and iterations times book size are computed
// without int overflow.
constexpr uint64_t kMiB = 1 << 20;
constexpr uint64_t kBookBytes = 50 * kMiB;

// Xorshift from a fixed seed: each run gets the same bytes, and they hardly compress. The seed
// must not be zero, because the shifts and xors would then give zero forever.
std::string NoiseBytes(size_t size) {
    std::string bytes(size, '\0');
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (size_t i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        bytes[i] = char(x);
    }
    return bytes;
}

// Built once, on the first Get(), and shared by the benchmarks that need the store. They call
// Get() before their timed loop, so starting the server and writing 50 MiB is never measured. If
// the server does not start, assets stays null, and that is what each benchmark tests before using
// anything else here. The folder is declared before the server, so it exists first and is
// destroyed last.
struct ServerData {
    pbtest::TempFolder folder{"pb-bench-store"};
    std::unique_ptr<BookServer::BookServer> server;
    std::string curlConfig;
    engine::Entity* shell = nullptr;
    BookStore::AssetsManager* assets = nullptr;

    ServerData() {
        BookServer::BookServer::Options options;
        options.folder = folder / "server";
        server = std::make_unique<BookServer::BookServer>(options);
        if (!server->Start()) return;
        engine::Files::WriteAll(server->contentFolder() + "/book.zip", NoiseBytes(kBookBytes));
        engine::Files::WriteAll(server->contentFolder() + "/data.bor", NoiseBytes(60'000));
        const std::string address = server->ContentUrl() + "/book.zip";
        std::ofstream config(folder / "ranges.cfg");
        // One transfer for each 1 MiB range, 50 in all. Range ends are inclusive, hence the - 1:
        // the first is 0-1048575 and the last 51380224-52428799. Curl forgets a transfer's own
        // options at "next", so the address, range, certificate and output are written again each
        // time. No "next" goes before the first transfer, since there is nothing to separate yet.
        for (uint64_t position = 0, i = 0; position < kBookBytes; position += kMiB, ++i) {
            if (i) config << "next\n";
            config << "url = \"" << address << "?index=" << position << "\"\n"
                   << "range = " << position << "-" << position + kMiB - 1 << "\n"
                   << "cacert = \"" << server->caBundle() << "\"\n"
                   << "output = \"" << folder / ("curl/part" + std::to_string(i)) << "\"\n";
        }
        curlConfig = folder / "ranges.cfg";

        // Paths and store settings are in place before the component is added, so whatever it
        // reads while starting already points to the temporary folder and this server.
        engine::Paths::SetPersistentDataPath(folder / "data");
        engine::Paths::SetTemporaryCachePath(folder / "cache");
        BookStore::StoreSettings::Url() = server->BaseUrl();
        BookStore::StoreSettings::StoreName() = server->storeName();
        BookStore::StoreSettings::CaBundle() = server->caBundle();
        engine::Engine::Instance().Reset();
        shell = engine::Entity::Create("shell");
        assets = shell->AddBehaviour<BookStore::AssetsManager>();
    }
    static ServerData& Get() {
        static ServerData data;
        return data;
    }
};

void BM_DownloadBook50MB_AssetsManager(benchmark::State& state) {
    ServerData& data = ServerData::Get();
    if (!data.assets) return state.SkipWithError("the development server did not start");
    const std::string file = data.folder / "ours.zip";
    for (auto _ : state) {
        // Each round has to begin without the file of the round before, or it would not be
        // fetching the whole book again.
        engine::Files::Remove(file);
        // The callbacks hold a reference to this string, which is why the round may not be left
        // before one of them has written to it.
        std::string end;
        data.assets->Download(data.server->ContentUrl() + "/book.zip", file, nullptr, [&] { end = "complete"; }, [&] { end = "fail"; }, nullptr,
                              std::make_shared<Hashtable>(), 0);
        // Frames as the app runs them: the network is pumped between them.
        while (end.empty()) {
            engine::WebRequest::WaitForActivity(2);
            // The step reports 1/60 s to the engine whatever time really passed. The loop does not
            // wait out a frame, so the figure shows the work and the network, not a 60 Hz display.
            engine::Engine::Instance().Step(1.0f / 60.0f);
        }
        if (end != "complete") return state.SkipWithError("the download failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kBookBytes));
}
// Real time, because much of the work happens outside this thread's CPU time. UseRealTime also
// adds "/real_time" to the reported name, which main has to spell out.
BENCHMARK(BM_DownloadBook50MB_AssetsManager)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DownloadBook50MB_CurlCommand(benchmark::State& state) {
    ServerData& data = ServerData::Get();
    if (!data.assets) return state.SkipWithError("the development server did not start");
    // "command" is built into the shell, so the question goes through sh. It is asked before the
    // loop and costs the measurement nothing.
    if (pbtest::RunProgram({"sh", "-c", "command -v curl"}) != 0) return state.SkipWithError("the curl command is not installed");
    for (auto _ : state) {
        // One curl process does all 50 ranges, and its start-up counts in the time. --create-dirs
        // is there because the parts go to a "curl" folder that the setup does not make.
        if (pbtest::RunProgram({"curl", "-s", "-f", "--create-dirs", "-K", data.curlConfig}) != 0) return state.SkipWithError("curl failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * kBookBytes));
}
BENCHMARK(BM_DownloadBook50MB_CurlCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

// A book archive: pictures and sounds (stored, already compressed) and records that deflate.
struct ArchiveData {
    // Declared first because the constructor writes its files and the archive into it.
    pbtest::TempFolder folder{"pb-bench-unpack"};
    std::string archive;
    ArchiveData() {
        const std::string noise = NoiseBytes(kMiB);
        std::string text;
        // Stops at the first record that reaches 1 MiB, so the text is longer than that by less
        // than one record.
        for (int i = 0; text.size() < kMiB; ++i) text += "{\"node\": " + std::to_string(i) + ", \"position\": [0.5, 1.25, -2.0]}, ";
        // Every third file, from 0 to 48, is text: 17 .json files beside 33 .webp files of noise.
        // At about 1 MiB each they make up the 50 MiB that both unpacking benchmarks report as
        // processed.
        for (int i = 0; i < 50; ++i) folder.Write("book/files/" + std::to_string(i) + (i % 3 ? ".webp" : ".json"), i % 3 ? noise : text);
        // Beside the packed "book" folder, not inside it, so the archive cannot become one of its
        // own inputs.
        archive = folder / "book.zip";
        engine::ZipArchive::Create(archive, {folder / "book"}, folder.path());
    }
    static ArchiveData& Get() {
        static ArchiveData data;
        return data;
    }
};

void BM_UnpackBook50MB_AssetsManager(benchmark::State& state) {
    ServerData& server = ServerData::Get();
    ArchiveData& data = ArchiveData::Get();
    if (!server.assets) return state.SkipWithError("the store file layer did not start");
    const std::string copy = data.folder / "copy.zip", target = data.folder / "ours";
    for (auto _ : state) {
        state.PauseTiming();
        // Unzip gets a fresh copy each round, so the original, which the unzip command also reads,
        // stays whatever the store does with its input. Copying and clearing the target are kept
        // out of the time.
        std::filesystem::copy_file(data.archive, copy, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove_all(target);
        state.ResumeTiming();
        std::string end;
        server.assets->Unzip(copy, target, nullptr, [&] { end = "complete"; }, [&] { end = "fail"; }, nullptr, std::make_shared<Hashtable>());
        while (end.empty()) engine::Engine::Instance().Step(1.0f / 60.0f);
        if (end != "complete") return state.SkipWithError("the unpacking failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * 50 * kMiB));
}
BENCHMARK(BM_UnpackBook50MB_AssetsManager)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_UnpackBook50MB_UnzipCommand(benchmark::State& state) {
    ArchiveData& data = ArchiveData::Get();
    if (pbtest::RunProgram({"sh", "-c", "command -v unzip"}) != 0) return state.SkipWithError("the unzip command is not installed");
    const std::string target = data.folder / "theirs";
    for (auto _ : state) {
        state.PauseTiming();
        // An empty target makes each round create its files, as in the store's benchmark, instead
        // of overwriting those of the last round.
        std::filesystem::remove_all(target);
        state.ResumeTiming();
        // -o keeps unzip from stopping to ask about existing files. The archive is only read, so
        // no copy is needed, but the start of the process counts in the time.
        if (pbtest::RunProgram({"unzip", "-q", "-o", data.archive, "-d", target}) != 0) return state.SkipWithError("unzip failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations() * 50 * kMiB));
}
BENCHMARK(BM_UnpackBook50MB_UnzipCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Catalogue200Concurrent(benchmark::State& state) {
    ServerData& data = ServerData::Get();
    if (!data.assets) return state.SkipWithError("the development server did not start");
    constexpr int kRequests = 200;
    std::vector<double> latencies;
    double seconds = 0;
    for (auto _ : state) {
        std::vector<std::unique_ptr<engine::WebRequest>> requests;
        // Sized in full beforehand: each callback writes its own slot through a reference, and the
        // vector must not move or shrink while requests are running.
        std::vector<double> ended(kRequests, 0);
        // One start for all 200, so a latency includes the time a request spent queued behind the
        // others, not just its own exchange.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRequests; ++i) {
            // The number in the query gives each request an address of its own.
            auto request = engine::WebRequest::Get(data.server->ContentUrl() + "/data.bor?t=" + std::to_string(i));
            request->SetCaBundle(data.server->caBundle());
            request->SetOnComplete([&ended, i, start](engine::WebRequest&) {
                ended[size_t(i)] = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            });
            request->Send();
            requests.push_back(std::move(request));
        }
        // Pumps until WaitAndPump reports nothing more to do. Only then are the errors checked,
        // outside the seconds counted below.
        while (engine::WebRequest::WaitAndPump(10)) {
        }
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        for (const auto& request : requests)
            if (request->isError()) return state.SkipWithError(request->error().c_str());
        latencies.insert(latencies.end(), ended.begin(), ended.end());
    }
    std::sort(latencies.begin(), latencies.end());
    state.counters["requests_per_s"] = double(latencies.size()) / seconds;
    // The index is rounded down: after one round of 200 it is 199 * 0.99 = 197.01, so 197, the
    // third slowest. Rounds are pooled before sorting, and at least one has run, so the list is
    // not empty. Seconds become milliseconds.
    state.counters["p99_ms"] = latencies[size_t(double(latencies.size() - 1) * 0.99)] * 1000.0;
}
BENCHMARK(BM_Catalogue200Concurrent)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The names must match the reported ones exactly, "/real_time" included. A ratio is left out when
// either side has no time, for instance when a filter excluded it. The goals are only printed:
// missing one does not change the exit code.
int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& r) {
        r.Ratio("store download / curl, 50 MB in 1 MiB ranges", "BM_DownloadBook50MB_AssetsManager/real_time",
                "BM_DownloadBook50MB_CurlCommand/real_time",
                "goal: at most 1.3");
        r.Ratio("store unpacking / unzip, 50 MB book", "BM_UnpackBook50MB_AssetsManager/real_time", "BM_UnpackBook50MB_UnzipCommand/real_time",
                "goal: below 1");
    });
}
