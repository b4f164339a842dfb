/*
 * Parses a RIFF WAVE header and converts its samples to interleaved floats. Open walks the chunks,
 * checks the format and stops at the data chunk, recording where the samples start and how many
 * whole frames there are. Read pulls raw bytes through a fixed buffer and converts them one sample
 * at a time. position_ counts frames and has to stay in step with the source's own byte position,
 * which Read and Seek both move.
 */
#include "engine/audio/WavAudioDecoder.h"

#include <cstring>

namespace engine {

namespace {

// Joining bytes by shifts makes the result independent of the machine's byte order and of
// alignment. The top byte is widened first, because a value of 128 or more shifted by 24 does not
// fit an int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr int kMaxChannels = 16;
constexpr int kMaxFrequency = 768000;

// Integers are divided by their negative full scale: in 16 bits -32768 gives -1.0 and 16384 gives
// 0.5. Float samples pass through without clamping.
float Sample(const uint8_t* p, int bytes, bool isFloat) {
    if (isFloat) {
        if (bytes == 4) {
            uint32_t bits = U32(p);
            float value;
            std::memcpy(&value, &bits, 4);
            return value;
        }
        uint64_t bits = U32(p) | (static_cast<uint64_t>(U32(p + 4)) << 32);
        double value;
        std::memcpy(&value, &bits, 8);
        return static_cast<float>(value);
    }
    switch (bytes) {
        // 8-bit WAVE samples are unsigned with silence at 128: 0 gives -1.0 and 192 gives 0.5.
        case 1: return (static_cast<int>(p[0]) - 128) / 128.0f;
        case 2: return static_cast<int16_t>(U16(p)) / 32768.0f;
        case 3: {
            // The three bytes go to the top of the word and are shifted back down, which copies
            // the sign: FF FF FF becomes 0xFFFFFF00 and then -1.
            int32_t value = static_cast<int32_t>((p[0] << 8) | (p[1] << 16) | (static_cast<uint32_t>(p[2]) << 24)) >> 8;
            return value / 8388608.0f;
        }
        default: return static_cast<float>(static_cast<int32_t>(U32(p)) / 2147483648.0);
    }
}

}  // namespace

std::unique_ptr<AudioDecoder> WavAudioDecoder::Open(std::unique_ptr<ByteSource> source, std::string* error) {
    auto fail = [error](const char* why) -> std::unique_ptr<AudioDecoder> {
        if (error) *error = why;
        return nullptr;
    };
    if (!source) return fail("cannot open the file");
    uint8_t header[12];
    if (source->Read(header, 12) != 12 || std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");

    std::unique_ptr<WavAudioDecoder> decoder(new WavAudioDecoder);
    bool haveFormat = false;
    while (true) {
        uint8_t chunk[8];
        if (source->Read(chunk, 8) != 8) break;
        // Held in 64 bits so that adding the chunk size to the body's position cannot wrap.
        const int64_t size = U32(chunk + 4);
        const int64_t bodyStart = source->Tell();
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            uint8_t fmt[40] = {};
            if (size < 16) return fail("WAVE format chunk too short");
            // At most 40 bytes are taken; the seek at the loop's end starts from bodyStart, so a
            // longer chunk is still skipped whole.
            size_t want = size < 40 ? static_cast<size_t>(size) : 40;
            if (source->Read(fmt, want) != want) return fail("WAVE format chunk truncated");
            unsigned tag = U16(fmt);
            int channels = U16(fmt + 2);
            int64_t rate = U32(fmt + 4);
            int blockAlign = U16(fmt + 12);
            int bits = U16(fmt + 14);
            if (tag == 0xFFFE) {
                if (want < 26) return fail("WAVE extensible format chunk too short");
                tag = U16(fmt + 24);  // first two bytes of the sub-format identifier
            }
            if (tag != 1 && tag != 3) return fail("WAVE encoding not supported (only PCM and float)");
            if (channels < 1 || channels > kMaxChannels) return fail("WAVE channel count out of range");
            if (rate < 1 || rate > kMaxFrequency) return fail("WAVE sample rate out of range");
            bool isFloat = tag == 3;
            if (isFloat ? (bits != 32 && bits != 64) : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
                return fail("WAVE sample size not supported");
            // Frames must be tightly packed, since Read steps by bytesPerSample_ alone: 2 channels
            // of 24 bits need a block of 6.
            if (blockAlign != channels * (bits / 8)) return fail("WAVE block size does not match its format");
            decoder->encoding_ = isFloat ? Encoding::Float : Encoding::Integer;
            decoder->bytesPerSample_ = bits / 8;
            decoder->channels_ = channels;
            decoder->frequency_ = static_cast<int>(rate);
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail("WAVE data before its format");
            // Streams written without knowing their length say 0 or 0xFFFFFFFF: take what is there.
            int64_t available = source->size() - bodyStart;
            int64_t bytes = (size == 0 || size > available) ? available : size;
            const int64_t frameBytes = static_cast<int64_t>(decoder->channels_) * decoder->bytesPerSample_;
            decoder->dataStart_ = bodyStart;
            // The division drops a partial last frame: 1003 bytes in 4-byte frames give 250.
            decoder->length_ = bytes / frameBytes;
            decoder->source_ = std::move(source);
            return decoder;
        }
        // Chunk bodies are padded to an even length, so a 5-byte body is passed by moving 6 bytes.
        if (!source->Seek(bodyStart + size + (size & 1), SEEK_SET)) break;
    }
    return fail(haveFormat ? "WAVE file without data" : "WAVE file without a format");
}

int WavAudioDecoder::Read(float* out, int frames) {
    const int frameBytes = channels_ * bytesPerSample_;
    const bool isFloat = encoding_ == Encoding::Float;
    int done = 0;
    while (done < frames && position_ < length_) {
        int64_t want = frames - done;
        if (want > length_ - position_) want = length_ - position_;
        // The widest frame Open accepts is 16 channels of 8 bytes, 128 in all, so at least 32
        // frames fit in the buffer and the loop moves on.
        int64_t fits = static_cast<int64_t>(sizeof(buffer_)) / frameBytes;
        if (want > fits) want = fits;
        size_t bytes = static_cast<size_t>(want * frameBytes);
        size_t got = source_->Read(buffer_, bytes);
        // Bytes of an incomplete frame are left out when the source ends early.
        int gotFrames = static_cast<int>(got / frameBytes);
        const uint8_t* p = buffer_;
        float* o = out + static_cast<size_t>(done) * channels_;
        for (int i = 0; i < gotFrames * channels_; ++i, p += bytesPerSample_) o[i] = Sample(p, bytesPerSample_, isFloat);
        done += gotFrames;
        position_ += gotFrames;
        if (got < bytes) {
            length_ = position_;  // the file ended early
            break;
        }
    }
    return done;
}

bool WavAudioDecoder::Seek(int64_t frame) {
    if (frame < 0) frame = 0;
    if (frame > length_) frame = length_;
    const int64_t frameBytes = static_cast<int64_t>(channels_) * bytesPerSample_;
    if (!source_->Seek(dataStart_ + frame * frameBytes, SEEK_SET)) return false;
    // Updated after the source has moved, so a failed seek leaves the frame count as it was.
    position_ = frame;
    return true;
}

}  // namespace engine
