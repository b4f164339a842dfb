// Mixing a page's worth of voices per device buffer, against a plain loop that sums the same
// decoded buffers with the same gains (the least any mixer has to do).

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/NullAudioSink.h"

#include <benchmark/benchmark.h>

#include "bench/support/RatioReporter.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int kFrames = 1024;  // one device buffer
constexpr int kClipFrames = 48000;

std::vector<float> Noise(int floats, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> value(-0.1f, 0.1f);
    std::vector<float> data(floats);
    for (float& v : data) v = value(random);
    return data;
}

struct Voices {
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    std::vector<std::unique_ptr<engine::AudioVoice>> voices;
    std::vector<std::vector<float>> buffers;  // the same samples, for the peer
    std::vector<float> gains;

    Voices(int count, int clipRate) {
        for (int i = 0; i < count; ++i) {
            int channels = i % 2 ? 2 : 1;
            auto clip = engine::AudioClip::Create("noise", kClipFrames, channels, clipRate, false);
            buffers.push_back(Noise(kClipFrames * channels, i + 1));
            clip->SetData(buffers.back(), 0);
            auto voice = std::make_unique<engine::AudioVoice>();
            voice->SetClip(clip);
            voice->SetLoop(true);
            voice->SetVolume(0.5f + 0.05f * (i % 10));
            voice->Play();
            gains.push_back(voice->volume());
            clips.push_back(clip);
            voices.push_back(std::move(voice));
        }
    }
};

void MixVoices(benchmark::State& state, int clipRate) {
    engine::AudioSystem::Instance().Shutdown();
    Voices v(static_cast<int>(state.range(0)), clipRate);
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        engine::AudioSystem::Instance().Render(out.data(), kFrames, 2, 48000);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames * state.range(0));
}

void BM_Mixer_Voices48k(benchmark::State& state) { MixVoices(state, 48000); }
void BM_Mixer_Voices44k1Resampled(benchmark::State& state) { MixVoices(state, 44100); }

// Peer: sum each buffer into the output with its gain, mono to both sides, wrapping at the end.
void BM_PlainLoop_Sum(benchmark::State& state) {
    engine::AudioSystem::Instance().Shutdown();
    Voices v(static_cast<int>(state.range(0)), 48000);
    std::vector<float> out(kFrames * 2);
    std::vector<int> positions(v.buffers.size(), 0);
    for (auto _ : state) {
        std::fill(out.begin(), out.end(), 0.0f);
        for (size_t i = 0; i < v.buffers.size(); ++i) {
            const std::vector<float>& b = v.buffers[i];
            const int channels = i % 2 ? 2 : 1;
            const float g = v.gains[i];
            int p = positions[i];
            for (int f = 0; f < kFrames; ++f) {
                const float* s = b.data() + static_cast<size_t>(p) * channels;
                out[f * 2] += g * s[0];
                out[f * 2 + 1] += g * s[channels - 1];
                if (++p == kClipFrames) p = 0;
            }
            positions[i] = p;
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * kFrames * state.range(0));
}

// One second of sound from a busy page (16 voices, a narration, music and effects), mixed in device
// buffers as the sound card asks for it; against real time (BM_RealTime_OneSecond), the ratio says
// how many times faster than real time it runs: 50 is 2% of one core.
void BM_Mixer_16VoicesOneSecond(benchmark::State& state) {
    engine::AudioSystem::Instance().Shutdown();
    Voices v(16, 48000);
    std::vector<float> out(kFrames * 2);
    for (auto _ : state) {
        for (int done = 0; done < 48000; done += kFrames) {
            engine::AudioSystem::Instance().Render(out.data(), std::min(kFrames, 48000 - done), 2, 48000);
            benchmark::DoNotOptimize(out.data());
        }
    }
}

// The real-time budget itself: one second of sound must be mixed in at most one second.
void BM_RealTime_OneSecond(benchmark::State& state) {
    for (auto _ : state) state.SetIterationTime(1.0);
}

}  // namespace

BENCHMARK(BM_Mixer_Voices48k)->Arg(1)->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(BM_PlainLoop_Sum)->Arg(1)->Arg(8)->Arg(16)->Arg(32);
BENCHMARK(BM_Mixer_Voices44k1Resampled)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_Mixer_16VoicesOneSecond)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RealTime_OneSecond)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return RunWithRatios(argc, argv, [](const RatioReporter& reporter) {
        reporter.Ratio("mixing 16 voices / summing them in a plain loop", "BM_Mixer_Voices48k/16", "BM_PlainLoop_Sum/16",
                       "per device buffer");
        reporter.Ratio("one second of real time / mixing it for 16 voices", "BM_RealTime_OneSecond/iterations:1/manual_time",
                       "BM_Mixer_16VoicesOneSecond/real_time", "times faster than real time; goal above 50, i.e. under 2% of a core");
    });
}
