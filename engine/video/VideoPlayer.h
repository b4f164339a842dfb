#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixerGroup.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/render/Texture2D.h"

#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class VideoDecoder;

// Plays a video file from an entity: the picture into a texture the player owns (any material
// can show it), the sound through the in-process mixer. The file is read as it plays, a packet at
// a time. Time comes from the engine clock (unscaled, as the mixer's sound does), so a stepped
// clock gives the same frames on every run.
//
// Prepare() opens the file and shows its first frame; Play() prepares when needed and runs the
// clock; at the end the player fires loopPointReached and either starts over (isLooping) or
// stops. A file that cannot be read fires errorReceived with a message naming it (also logged)
// and leaves the player stopped.
class VideoPlayer : public Behaviour {
public:
    VideoPlayer();
    ~VideoPlayer() override;

    // The file to play. A different one stops the player and drops what was prepared.
    const std::string& url() const { return url_; }
    void SetUrl(std::string path);

    bool isLooping = false;
    // Play as soon as the behaviour is enabled on an active entity (with a url).
    bool playOnAwake = false;

    // Opens the file when not yet open; the first frame is in texture() when this returns true.
    bool Prepare();
    bool isPrepared() const { return decoder_ != nullptr; }
    void Play();
    void Pause();
    // Back to the start, prepared and not playing.
    void Stop();
    bool isPlaying() const { return playing_; }
    bool isPaused() const { return paused_; }

    // Seconds into the video (of the frame shown) and the index of that frame.
    double time() const { return clock_; }
    int64_t frame() const { return shownFrames_ - 1; }
    int width() const;
    int height() const;
    // Seconds of the file; 0 before Prepare or when the file does not tell.
    double length() const;
    double frameRate() const;

    // The picture, RGBA, made by Prepare; null before. It keeps its object while the url stays,
    // so a material can hold it across Stop and loops.
    Texture2D* texture() const { return texture_.get(); }

    // Sound: the volume and the mixer group of the video's own sound track.
    void SetVolume(float volume) { voice_.SetVolume(volume); }
    float volume() const { return voice_.volume(); }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { voice_.SetOutputGroup(std::move(group)); }
    bool hasAudio() const { return audio_ != nullptr; }
    const AudioVoice& audioVoice() const { return voice_; }

    Event<VideoPlayer&> prepareCompleted;
    // Each time the end is reached (before a loop starts over).
    Event<VideoPlayer&> loopPointReached;
    Event<VideoPlayer&, const std::string&> errorReceived;
    const std::string& lastError() const { return error_; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Advances by `seconds` of clock and puts the frame due then into the texture. The frame loop
    // calls it with the frame's unscaled delta; tests and benchmarks may call it directly.
    void Advance(double seconds);

private:
    void Update() override;
    void Fail(std::string message);  // by value: the text may belong to the decoder it releases
    void Release();
    bool ShowDueFrames();  // false on an error
    void Upload();

    std::string url_;
    std::unique_ptr<VideoDecoder> decoder_;
    std::unique_ptr<Texture2D> texture_;
    std::shared_ptr<AudioClip> audio_;
    AudioVoice voice_;
    std::string error_;
    double clock_ = 0.0;
    int64_t shownFrames_ = 0;
    bool playing_ = false;
    bool paused_ = false;
    bool ended_ = false;  // the decoder has no more frames for this pass
};

}  // namespace engine
