/*
 * Holds one bus volume twice, as decibels for callers and as a linear gain for mixing, so
 * EffectiveGain only has to multiply up the parent chain.
 */
#include "engine/audio/AudioMixerGroup.h"

#include <algorithm>
#include <cmath>

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
    : name_(std::move(name)), parent_(std::move(parent)) {}

std::string AudioMixerGroup::path() const { return parent_ ? parent_->path() + "/" + name_ : name_; }

float AudioMixerGroup::DecibelsToLinear(float decibels) {
    // The negated test sends NaN to 0 as well. Above the floor, 20 dB gives 10 and -20 dB gives
    // 0.1.
    if (!(decibels > kMinDecibels)) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

void AudioMixerGroup::SetVolumeDecibels(float decibels) {
    // std::clamp would let NaN through.
    if (std::isnan(decibels)) return;
    decibels = std::clamp(decibels, kMinDecibels, kMaxDecibels);
    decibels_.store(decibels, std::memory_order_relaxed);
    gain_.store(DecibelsToLinear(decibels), std::memory_order_relaxed);
}

float AudioMixerGroup::EffectiveGain() const {
    float gain = 1.0f;
    for (const AudioMixerGroup* group = this; group; group = group->parent_.get())
        gain *= group->gain_.load(std::memory_order_relaxed);
    return gain;
}

}  // namespace engine
