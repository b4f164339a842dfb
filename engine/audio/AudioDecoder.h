#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One open encoded sound, decoded to interleaved float frames on request.
class AudioDecoder {
public:
    enum class Format { Unknown, Opus, Vorbis, Mp3, Wav };

    virtual ~AudioDecoder() = default;

    Format format() const { return format_; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames per channel as the stream's own headers count them; -1 when it cannot tell.
    int64_t lengthFrames() const { return length_; }
    // Decodes up to `frames` frames into `out` (frames * channels() floats) from the current
    // position. Returns the frames written; fewer only at the end of the stream or on an error.
    virtual int Read(float* out, int frames) = 0;
    virtual bool Seek(int64_t frame) = 0;

    // The format is told by the first bytes; the extension only breaks ties ("mp3" for a stream
    // without a tag). Failures return null with a reason in *error.
    static std::unique_ptr<AudioDecoder> OpenFile(const std::string& path, std::string* error = nullptr);
    static std::unique_ptr<AudioDecoder> OpenMemory(std::vector<uint8_t> bytes, std::string_view extensionHint = {},
                                                    std::string* error = nullptr);
    static Format Sniff(const uint8_t* head, size_t size, std::string_view extensionHint);
    static const char* FormatName(Format format);

protected:
    explicit AudioDecoder(Format format) : format_(format) {}

    // Set by each decoder's Open from the stream's headers.
    int channels_ = 0;
    int frequency_ = 0;
    int64_t length_ = -1;

private:
    Format format_;
};

}  // namespace engine
