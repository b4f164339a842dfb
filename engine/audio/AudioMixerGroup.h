#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace engine {

// One bus of an AudioMixer: sources routed to it are scaled by its volume and by every group
// above it. Volumes are decibels (0 dB passes the signal unchanged, -80 dB and below is
// silence). The mixer thread reads the volumes without a lock; the tree's shape is fixed once
// a group is made.
class AudioMixerGroup {
public:
    static constexpr float kMinDecibels = -80.0f;
    static constexpr float kMaxDecibels = 20.0f;

    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent);

    const std::string& name() const { return name_; }
    const std::shared_ptr<AudioMixerGroup>& parent() const { return parent_; }
    // "Master/Scene/Voices": the names from the root down.
    std::string path() const;

    float volumeDecibels() const { return decibels_.load(std::memory_order_relaxed); }
    // Clamped to kMinDecibels..kMaxDecibels; a value that is not a number is ignored.
    void SetVolumeDecibels(float decibels);
    // The linear factor of this group and its parents together.
    float EffectiveGain() const;

    static float DecibelsToLinear(float decibels);

private:
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    std::atomic<float> decibels_{0.0f};
    std::atomic<float> gain_{1.0f};
};

}  // namespace engine
