/*
 * Runs a decoder by the engine clock and keeps one texture and one sound voice in step with it.
 * Update hands the frame's delta to Advance, which moves clock_, has ShowDueFrames present what
 * has come due, and at the end of a pass stops or starts over. Prepare builds decoder, texture and
 * sound; Release takes down all but the texture. Fail releases the decoder, so code that runs
 * after a possible failure or an event asks for decoder_ again.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Entity.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/video/VideoAudioDecoder.h"
#include "engine/video/VideoDecoder.h"

#include <algorithm>
#include <filesystem>

namespace engine {

namespace {

// Clock and frame times are doubles from different sums; a frame due within this is due now.
constexpr double kDueSlack = 1e-6;

}  // namespace

VideoPlayer::VideoPlayer() { AudioSystem::Instance().AttachToEngine(); }  // each frame then mixes its share

VideoPlayer::~VideoPlayer() { Release(); }

void VideoPlayer::SetUrl(std::string path) {
    if (path == url_) return;
    Release();
    url_ = std::move(path);
    error_.clear();
}

int VideoPlayer::width() const { return decoder_ ? decoder_->width() : 0; }
int VideoPlayer::height() const { return decoder_ ? decoder_->height() : 0; }
double VideoPlayer::length() const { return decoder_ ? decoder_->duration() : 0.0; }
double VideoPlayer::frameRate() const { return decoder_ ? decoder_->frameRate() : 0.0; }

void VideoPlayer::Release() {
    playing_ = false;
    paused_ = false;
    ended_ = false;
    // The voice lets go of the clip before the clip is destroyed. A second call finds nothing left
    // to take down, which matters because OnDestroy and the destructor both end here.
    voice_.Stop();
    voice_.SetClip(nullptr);
    if (audio_) audio_->Destroy();
    audio_.reset();
    decoder_.reset();
    clock_ = 0.0;
    shownFrames_ = 0;
}

void VideoPlayer::Fail(std::string message) {
    // The state is cleared before the event fires, so a handler sees a stopped player and can set
    // another url from within.
    error_ = message;
    Log::Error(message);
    Release();
    errorReceived(*this, message);
}

bool VideoPlayer::Prepare() {
    if (decoder_) return true;
    if (url_.empty()) {
        Fail("VideoPlayer on " + (entity() ? entity()->name : std::string("an entity")) +
             " has no video file to play; set its url first");
        return false;
    }
    std::string why;
    decoder_ = VideoDecoder::Open(url_, &why);
    if (!decoder_) {
        Fail(why);
        return false;
    }
    const int w = decoder_->width();
    const int h = decoder_->height();
    if (!texture_ || texture_->width() != w || texture_->height() != h) {
        // A new size needs a new texture; same size keeps the object materials already hold.
        if (texture_) texture_->Reinitialize(w, h, TextureFormat::RGBA32, false);
        else texture_ = std::make_unique<Texture2D>(w, h, TextureFormat::RGBA32, false);
        texture_->name = std::filesystem::path(url_).filename().string();
        texture_->SetWrapMode(TextureWrapMode::Clamp);
    }
    // The first frame is shown at once so that the texture has a picture before playback;
    // shownFrames_ at 1 makes frame() return 0.
    VideoDecoder::Result first = decoder_->Decode();
    if (first != VideoDecoder::Result::Frame) {
        Fail(first == VideoDecoder::Result::End
                 ? "Video file " + url_ + " holds no pictures; make the video again or choose another file"
                 : decoder_->error());
        return false;
    }
    decoder_->Present();
    shownFrames_ = 1;
    clock_ = 0.0;
    Upload();
    if (decoder_->hasAudio()) {
        std::string soundError;
        // The sound opens the same file again with a decoder of its own. A failure here costs only
        // the sound.
        auto sound = VideoAudioDecoder::Open(url_, &soundError);
        if (sound) audio_ = AudioClip::FromDecoder(std::move(sound), texture_->name, true, &soundError);
        if (audio_) voice_.SetClip(audio_);
        else Log::Warning(soundError + "; the video plays without sound");
    }
    prepareCompleted(*this);
    return decoder_ != nullptr;
}

void VideoPlayer::Play() {
    if (!Prepare()) return;
    if (playing_) return;
    // Only a pause leaves a position to resume; in the other cases the voice starts anew.
    if (paused_) voice_.UnPause();
    else voice_.Play();
    playing_ = true;
    paused_ = false;
}

void VideoPlayer::Pause() {
    if (!playing_) return;
    playing_ = false;
    paused_ = true;
    voice_.Pause();
}

void VideoPlayer::Stop() {
    playing_ = false;
    paused_ = false;
    ended_ = false;
    voice_.Stop();
    if (!decoder_) return;
    if (!decoder_->Rewind() || decoder_->Decode() != VideoDecoder::Result::Frame) {
        Fail(decoder_->error().empty() ? "Video file " + url_ + " could not start over" : decoder_->error());
        return;
    }
    decoder_->Present();
    shownFrames_ = 1;
    clock_ = 0.0;
    Upload();
}

void VideoPlayer::Upload() {
    std::span<uint8_t> pixels = texture_->GetWritableRawTextureData();
    if (decoder_->ConvertShown(pixels)) texture_->Apply(false);
}

bool VideoPlayer::ShowDueFrames() {
    bool changed = false;
    while (!ended_) {
        // A frame not yet due stays in the waiting slot for a later call. Late frames are
        // presented in turn and only the last is uploaded: with frames every 0.04 s and clock_ at
        // 0.1, those at 0.04 and 0.08 are taken and the one at 0.12 waits.
        if (!decoder_->hasWaiting()) {
            VideoDecoder::Result r = decoder_->Decode();
            if (r == VideoDecoder::Result::Error) {
                Fail(decoder_->error());
                return false;
            }
            if (r == VideoDecoder::Result::End) {
                ended_ = true;
                break;
            }
        }
        if (decoder_->waitingTime() > clock_ + kDueSlack) break;
        decoder_->Present();
        ++shownFrames_;
        changed = true;
    }
    if (changed) Upload();
    return true;
}

void VideoPlayer::Advance(double seconds) {
    if (!playing_ || !decoder_) return;
    clock_ += std::max(seconds, 0.0);
    // False means Fail has released the decoder, so nothing below may touch it.
    if (!ShowDueFrames()) return;
    if (!ended_) return;
    // The last frame stays up for one frame's time (or to the declared end, when later). A file
    // that tells no rate counts 30 a second, so even a one-frame loop takes time to come round.
    const double step = 1.0 / (decoder_->frameRate() > 0 ? decoder_->frameRate() : 30.0);
    const double end = std::max(decoder_->duration(), decoder_->shownTime() + step);
    if (clock_ + kDueSlack < end) return;
    const double over = clock_ - end;
    loopPointReached(*this);
    if (!playing_ || !decoder_) return;  // a handler stopped, paused or changed the player
    if (!isLooping) {
        playing_ = false;
        ended_ = false;
        voice_.Stop();
        return;
    }
    // Stop also clears playing_, without which Play would return early; if it fails, the decoder
    // is gone.
    Stop();
    if (!decoder_) return;
    Play();
    // Time past the end carries over, but at most one pass of it, so a long stall cannot recurse
    // deeply: with end at 2 s and clock_ at 10, over is 8 and is cut to 2; that pass ends at once
    // with over 0, and the next starts at 0.
    Advance(std::min(over, end));
}

void VideoPlayer::Update() { Advance(Time::unscaledDeltaTime()); }

void VideoPlayer::OnEnable() {
    if (playOnAwake && !url_.empty()) Play();
}

void VideoPlayer::OnDisable() {
    if (decoder_) Stop();
}

void VideoPlayer::OnDestroy() { Release(); }

}  // namespace engine
