/*
 * Adapts a ByteSource to vorbisfile and hands out decoded audio as interleaved floats. Open wires
 * the source into C callbacks, reads the header and takes channel count, rate and length from it;
 * Read and Seek then work on the OggVorbis_File kept in the state. The decoder owns both the
 * source and that state, and the source must stay alive until ov_clear has run.
 */
#include "engine/audio/VorbisAudioDecoder.h"

#include <vorbis/vorbisfile.h>


namespace engine {

struct VorbisState {
    OggVorbis_File file{};
    bool open = false;
};

namespace {

// vorbisfile passes fread-style arguments and expects whole items back, so the byte count is
// divided by size; the zero test keeps that division defined.
size_t ReadCallback(void* destination, size_t size, size_t count, void* opaque) {
    if (size == 0) return 0;
    return static_cast<ByteSource*>(opaque)->Read(destination, size * count) / size;
}

int SeekCallback(void* opaque, ogg_int64_t offset, int whence) {
    return static_cast<ByteSource*>(opaque)->Seek(offset, whence) ? 0 : -1;
}

long TellCallback(void* opaque) { return static_cast<long>(static_cast<ByteSource*>(opaque)->Tell()); }

}  // namespace

std::unique_ptr<AudioDecoder> VorbisAudioDecoder::Open(std::unique_ptr<ByteSource> source, std::string* error) {
    if (!source) {
        if (error) *error = "cannot open the file";
        return nullptr;
    }
    std::unique_ptr<VorbisAudioDecoder> decoder(new VorbisAudioDecoder);
    decoder->source_ = std::move(source);
    decoder->state_ = std::make_unique<VorbisState>();
    // The null entry is the close callback: the decoder's unique_ptr owns the source, so ov_clear
    // must not close it.
    ov_callbacks callbacks{ReadCallback, SeekCallback, nullptr, TellCallback};
    int result = ov_open_callbacks(decoder->source_.get(), &decoder->state_->file, nullptr, 0, callbacks);
    if (result != 0) {
        if (error) *error = "not a readable Vorbis stream (error " + std::to_string(result) + ")";
        return nullptr;
    }
    // From here on the destructor runs ov_clear, which also covers the header failure below.
    decoder->state_->open = true;
    vorbis_info* info = ov_info(&decoder->state_->file, -1);
    if (!info || info->channels <= 0 || info->rate <= 0) {
        if (error) *error = "Vorbis stream without a valid header";
        return nullptr;
    }
    decoder->channels_ = info->channels;
    decoder->frequency_ = static_cast<int>(info->rate);
    ogg_int64_t total = ov_pcm_total(&decoder->state_->file, -1);
    // A negative total means the length can't be told; it is stored as -1, and Seek then skips its
    // end handling.
    decoder->length_ = total >= 0 ? total : -1;
    return decoder;
}

VorbisAudioDecoder::VorbisAudioDecoder() : AudioDecoder(Format::Vorbis) {}

VorbisAudioDecoder::~VorbisAudioDecoder() {
    if (state_ && state_->open) ov_clear(&state_->file);
}

int VorbisAudioDecoder::Read(float* out, int frames) {
    int done = 0;
    int stalls = 0;
    while (done < frames) {
        float** planes = nullptr;
        int link = 0;
        long got = ov_read_float(&state_->file, &planes, frames - done, &link);
        // A hole is a gap in the data, and decoding can go on after it. The counter covers the
        // whole call: the 64th hole ends it with the frames got so far.
        if (got == OV_HOLE && ++stalls < 64) continue;
        if (got <= 0) break;
        // A chained stream may change its channel count from link to link: keep the first
        // link's layout, dropping extra channels and leaving missing ones silent.
        vorbis_info* info = ov_info(&state_->file, link);
        int linkChannels = info ? info->channels : channels_;
        float* row = out + static_cast<size_t>(done) * channels_;
        for (long i = 0; i < got; ++i) {
            for (int c = 0; c < channels_; ++c) row[i * channels_ + c] = c < linkChannels ? planes[c][i] : 0.0f;
        }
        done += static_cast<int>(got);
    }
    return done;
}

bool VorbisAudioDecoder::Seek(int64_t frame) {
    if (frame < 0) frame = 0;
    if (length_ >= 0 && frame >= length_) {
        // vorbisfile refuses positions at the very end; seek to the last frame and read it away.
        if (length_ == 0) return true;
        if (ov_pcm_seek(&state_->file, length_ - 1) != 0) return false;
        float** planes = nullptr;
        int link = 0;
        // Reading one frame moves the position from length_ - 1 to the end, so the next Read
        // returns 0.
        return ov_read_float(&state_->file, &planes, 1, &link) >= 0;
    }
    return ov_pcm_seek(&state_->file, frame) == 0;
}

}  // namespace engine
