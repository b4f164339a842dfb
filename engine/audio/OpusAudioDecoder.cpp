/*
 * Adapts the plugin's C calls to the AudioDecoder interface. Both open functions pass their
 * results to Adopt, which either wraps the handle or reports the error code. Read and Seek convert
 * between frames and the plugin's float counts and int positions.
 */
#include "engine/audio/OpusAudioDecoder.h"

#include "engine/audio/OpusPlugin.h"

#include <climits>

namespace engine {

std::unique_ptr<AudioDecoder> OpusAudioDecoder::Adopt(void* handle, int error, int channels, int pcmSize,
                                                      std::string* errorText) {
    if (!handle || error != 0) {
        // A handle that arrives together with an error is still ours to close.
        if (handle) OpusClose(handle);
        if (errorText) *errorText = "not a readable Opus stream (error " + std::to_string(error) + ")";
        return nullptr;
    }
    std::unique_ptr<OpusAudioDecoder> decoder(new OpusAudioDecoder);
    decoder->handle_ = handle;
    decoder->channels_ = channels;
    // pcmSize already counts samples per channel, so it is a frame count as it stands.
    decoder->length_ = pcmSize;
    return decoder;
}

std::unique_ptr<AudioDecoder> OpusAudioDecoder::OpenFile(const std::string& path, std::string* error) {
    int channels = 0, pcmSize = 0, seekable = 0, code = 0;
    void* handle = OpusOpenFile(path.c_str(), &channels, &pcmSize, &seekable, &code);
    return Adopt(handle, code, channels, pcmSize, error);
}

std::unique_ptr<AudioDecoder> OpusAudioDecoder::OpenMemory(const std::vector<uint8_t>& bytes, std::string* error) {
    // The plugin takes the size as an int, so larger data is refused before the cast could
    // truncate it.
    if (bytes.size() > static_cast<size_t>(INT_MAX)) {
        if (error) *error = "Opus stream too large";
        return nullptr;
    }
    int channels = 0, pcmSize = 0, seekable = 0, code = 0;
    void* handle = OpusOpenMemory(bytes.data(), static_cast<int>(bytes.size()), &channels, &pcmSize, &seekable, &code);
    return Adopt(handle, code, channels, pcmSize, error);
}

OpusAudioDecoder::~OpusAudioDecoder() { OpusClose(handle_); }

int OpusAudioDecoder::Read(float* out, int frames) {
    if (frames <= 0) return 0;
    int floats = OpusRead(handle_, out, frames * channels_);
    // OpusRead counts decoded floats only, not the silence it pads with, so the end of the stream
    // shows as a short count. In stereo, 960 floats give 480 frames.
    return floats / channels_;
}

bool OpusAudioDecoder::Seek(int64_t frame) {
    // Clamping avoids wrapping in the cast. The plugin treats a position at or past its length as
    // the end, and reports success.
    if (frame > INT_MAX) frame = INT_MAX;
    return OpusSeek(handle_, static_cast<int>(frame)) == 0;
}

}  // namespace engine
