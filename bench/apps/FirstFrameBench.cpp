// Opening the sample book to its first drawn frame, beside reading and decoding its record alone,
// in one run:
//   ReadRecord   peer: read <build>/samples/garden-walk/out.datalzf, LZF-decompress and decode it
//   FirstFrame   the app (headless, null backend, 1280 x 720) started on that package, stepped
//                frame by frame without waiting for the wall clock until the book is open and its
//                cover is drawn: the record read on a worker, the book tree built, the cover's
//                pictures loaded and one frame drawn
//   StartOnly    where the time goes: the app started and one frame stepped, the book not open yet
//   CoverBackdrop  where the time goes: the cover's largest picture (its 1280 x 720 backdrop) read
//                and decoded as the book's pictures are, on one thread; the cover's other pictures
//                decode beside it on workers, so opening cannot end before this one has
// Counter: frames, the frames FirstFrame stepped (each one 1/60 s on the app's stepped clock).
// Goal: FirstFrame at most 1.5 times ReadRecord.

#include <benchmark/benchmark.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "apps/picture-book/PictureBookApp.h"
#include "bench/support/RatioReporter.h"
#include "engine/core/Log.h"
#include "engine/image/ImageCodec.h"
#include "foundation/data/BOR.h"
#include "foundation/data/LZF.h"

namespace {

const std::string kPackage = std::string(PB_BINARY_DIR) + "/samples/garden-walk";

void ReadRecord(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(kPackage + "/out.datalzf", std::ios::binary);
        const std::vector<uint8_t> packed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const EncodeResult plain = LZF::Decompress(packed);
        const DecodeResult record = plain ? BOR::Decode(plain.value) : DecodeResult::Failure(plain.reason);
        if (!record) state.SkipWithError(("the sample record did not decode: " + record.Message()).c_str());
        benchmark::DoNotOptimize(record.value);
    }
}

void CoverBackdrop(benchmark::State& state) {
    for (auto _ : state) {
        std::ifstream in(kPackage + "/art/garden_day.png", std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        engine::ImageDecodeOptions options;
        options.bleedIntoTransparent = true;
        engine::ImageDecodeResult picture = engine::ImageCodec::Decode(bytes, options);
        if (!picture.ok()) state.SkipWithError(("the cover backdrop did not decode: " + picture.message).c_str());
        benchmark::DoNotOptimize(picture.image.pixels().data());
    }
}

app::AppOptions Options() {
    app::AppOptions options;
    options.headless = true;
    options.backend = "null";
    options.book = kPackage;
    options.width = 1280;
    options.height = 720;
    options.assetsDir = std::string(PB_SOURCE_DIR) + "/assets";
    return options;
}

// Where FirstFrame's time goes: the app started (engine, backend, fonts, the book's load begun)
// and its first frame stepped, the book not yet open.
void StartOnly(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::Log::Level::Exception);
    for (auto _ : state) {
        auto app = std::make_unique<app::PictureBookApp>(Options());
        std::string error;
        if (!app->Start(error)) {
            state.SkipWithError(("the app did not start: " + error).c_str());
            break;
        }
        app->Step();
        state.PauseTiming();
        app.reset();
        state.ResumeTiming();
    }
    engine::Log::SetMinimumLevel(engine::Log::Level::Info);
}

void FirstFrame(benchmark::State& state) {
    engine::Log::SetMinimumLevel(engine::Log::Level::Exception);
    int frames = 0;
    for (auto _ : state) {
        auto app = std::make_unique<app::PictureBookApp>(Options());
        std::string error;
        if (!app->Start(error)) {
            state.SkipWithError(("the app did not start: " + error).c_str());
            break;
        }
        frames = 0;
        // Pictures decode on workers while frames go on: the bound is wall time, not a frame count.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (app->bookState() == app::PictureBookApp::BookState::Opening && std::chrono::steady_clock::now() < giveUp) {
            app->Step();
            ++frames;
        }
        if (app->bookState() != app::PictureBookApp::BookState::Open) {
            state.SkipWithError("the sample book did not open");
            break;
        }
        app->Step();  // the first frame drawn with the book open
        ++frames;
        state.PauseTiming();
        app.reset();  // closing the app is not part of opening it
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    engine::Log::SetMinimumLevel(engine::Log::Level::Info);
}

}  // namespace

BENCHMARK(ReadRecord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(CoverBackdrop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StartOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FirstFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("open to first drawn frame / read and decode the record", "FirstFrame/real_time",
                       "ReadRecord/real_time", "goal: at most 1.5");
        reporter.Ratio("open to first drawn frame / app start and one frame", "FirstFrame/real_time",
                       "StartOnly/real_time", "share of the start");
        reporter.Ratio("open to first drawn frame / decode the cover's backdrop", "FirstFrame/real_time",
                       "CoverBackdrop/real_time", "the longest single decode on the way");
    });
}
