// Mixing a page's worth of voices per device buffer, against a plain loop that sums the same
// decoded buffers with the same gains (the least any mixer has to do).

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/AudioVoice.h"
#include "engine/audio/NullAudioSink.h"

#include <benchmark/benchmark.h>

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

}  // namespace

BENCHMARK(BM_Mixer_Voices48k)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_PlainLoop_Sum)->Arg(1)->Arg(8)->Arg(32);
BENCHMARK(BM_Mixer_Voices44k1Resampled)->Arg(1)->Arg(8)->Arg(32);

BENCHMARK_MAIN();
