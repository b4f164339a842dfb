#pragma once

#include "engine/audio/AudioClip.h"

#include <memory>
#include <string>

// An Opus file of a book as an engine audio clip, decoded by the Opus plugin. Sounds longer
// than five seconds stream while they play; shorter ones are decoded whole when opened.
//
// The clip's read and seek callbacks run on the audio thread and touch only the plugin
// handle. Unload destroys the clip before it closes the handle, and the clip's destruction
// waits for a read in progress, so the handle is never used after it is closed.
class OpusAudioClip {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr double kStreamAboveSeconds = 5.0;

    explicit OpusAudioClip(const std::string& path);
    ~OpusAudioClip();
    OpusAudioClip(const OpusAudioClip&) = delete;
    OpusAudioClip& operator=(const OpusAudioClip&) = delete;

    const std::shared_ptr<engine::AudioClip>& audioClip() const { return clip; }
    // Destroys the clip and closes the plugin handle; both fields are cleared.
    void Unload();

    // Whether a sound of pcmSize samples per channel streams rather than decoding whole.
    static bool Streams(int pcmSize) { return pcmSize / static_cast<double>(kSampleRate) > kStreamAboveSeconds; }

    void* opus = nullptr;  // plugin handle, null when none
    int error = 0;         // the plugin's code from opening; 0 = success
    std::shared_ptr<engine::AudioClip> clip;

    static bool opusInitialized;

private:
    static void InitializeOnce();
};
