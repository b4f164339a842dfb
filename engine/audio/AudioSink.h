#pragma once

namespace engine {

class AudioSystem;

// Where mixed sound goes. A device sink pulls from AudioSystem::Render on its own thread at the
// device's pace; the null and capture sinks pull on the main thread, once per engine frame, as
// many frames as the frame lasted, so a stepped clock gives the same samples on every run.
class AudioSink {
public:
    virtual ~AudioSink() = default;

    virtual const char* name() const = 0;
    // Starts pulling from `system`. False when the output cannot be opened.
    virtual bool Open(AudioSystem& system) = 0;
    // Stops pulling; once it returns, Render is not called from this sink again.
    virtual void Close() = 0;
    virtual int sampleRate() const = 0;
    virtual int channels() const = 0;
    // True when the sink pulls on its own thread in real time.
    virtual bool realtime() const { return false; }
    // Main thread, once per engine frame with its unscaled duration.
    virtual void AdvanceFrame(double seconds) { (void)seconds; }
};

}  // namespace engine
