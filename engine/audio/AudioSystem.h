#pragma once

#include "engine/audio/AudioSink.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioVoice;

// The in-process mixer: every voice (one per audio source) is mixed into the sink's buffers.
//
// Threads and the one lock: `mutex()` guards the voice list and every voice's fields. The
// mixing thread (SDL's audio thread with the device sink; the main thread with the null and
// capture sinks) holds it for one Render call, which mixes one device buffer (1024 frames,
// about 21 ms of sound, takes well under a millisecond for the voices a page has); the main
// thread holds it only to read or change one voice. Clip read callbacks run inside Render, so
// they must not call back into audio sources. Group volumes and the master volume are atomics
// read without the lock.
class AudioSystem {
public:
    static AudioSystem& Instance();

    // Replaces the sink. The old one is closed first (a device thread is stopped), the new one
    // opened; when it cannot open, the null sink takes its place. Returns whether `sink` opened.
    bool SetSink(std::unique_ptr<AudioSink> sink);
    // The sound card (SDL), or the null sink when no device opens. Returns whether a device opened.
    bool OpenDevice();
    AudioSink& sink() { return *sink_; }
    template <class T>
    T* sinkAs() {
        return dynamic_cast<T*>(sink_.get());
    }

    // Mixes `frames` frames of `channels` channels at `sampleRate` into out (overwritten).
    void Render(float* out, int frames, int channels, int sampleRate);
    // Main thread, once per engine frame: a sink that is not a device pulls the frame's share.
    void AdvanceFrame(double unscaledSeconds);

    float volume() const { return volume_.load(std::memory_order_relaxed); }
    void SetVolume(float volume);  // master volume 0..1
    // While paused the output is silent and no sound advances.
    bool paused() const { return paused_.load(std::memory_order_relaxed); }
    void SetPaused(bool paused) { paused_.store(paused, std::memory_order_relaxed); }

    std::mutex& mutex() { return mutex_; }
    int voiceCount();

    // Closes the sink (stops a device thread) and goes back to a fresh null sink.
    void Shutdown();

    // Ties the mixer to the engine's frame (once; later calls do nothing): at the end of every
    // frame a sink that is not a device pulls the frame's unscaled duration, and the output is
    // paused while the application is.
    void AttachToEngine();

private:
    friend class AudioVoice;
    AudioSystem();
    void Register(AudioVoice* voice);
    void Unregister(AudioVoice* voice);

    std::mutex mutex_;
    std::vector<AudioVoice*> voices_;
    std::unique_ptr<AudioSink> sink_;
    std::atomic<float> volume_{1.0f};
    std::atomic<bool> paused_{false};
    bool attached_ = false;
};

}  // namespace engine
