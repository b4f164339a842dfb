/*
 * Decodes MP3 by letting mpg123 pull its bytes from a ByteSource through two callbacks. Open fixes
 * the output to interleaved floats at the rate and channel count of the first format found, scans
 * for the length and rewinds. Read and Seek then work in frames on the same handle, so each Read
 * continues where the last call left off.
 */
#include "engine/audio/Mp3AudioDecoder.h"

#include <mpg123.h>

#include <mutex>

namespace engine {

namespace {

ssize_t ReadCallback(void* opaque, void* destination, size_t count) {
    return static_cast<ssize_t>(static_cast<ByteSource*>(opaque)->Read(destination, count));
}

off_t SeekCallback(void* opaque, off_t offset, int whence) {
    auto* source = static_cast<ByteSource*>(opaque);
    // mpg123 expects lseek behaviour: the new absolute offset on success, -1 on failure.
    if (!source->Seek(offset, whence)) return -1;
    return static_cast<off_t>(source->Tell());
}

// The library is initialised once per process, however many threads open decoders at the same
// time.
void EnsureLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

}  // namespace

std::unique_ptr<AudioDecoder> Mp3AudioDecoder::Open(std::unique_ptr<ByteSource> source, std::string* error) {
    auto fail = [error](const std::string& why) -> std::unique_ptr<AudioDecoder> {
        if (error) *error = why;
        return nullptr;
    };
    if (!source) return fail("cannot open the file");
    EnsureLibrary();
    std::unique_ptr<Mp3AudioDecoder> decoder(new Mp3AudioDecoder);
    // The decoder must own the source, since mpg123 keeps only the raw pointer given to
    // mpg123_open_handle. Any failure below releases both through the destructor.
    decoder->source_ = std::move(source);
    int code = MPG123_OK;
    decoder->handle_ = mpg123_new(nullptr, &code);
    if (!decoder->handle_) return fail("mp3 decoder unavailable");
    mpg123_handle* mh = decoder->handle_;
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
    if (mpg123_replace_reader_handle(mh, ReadCallback, SeekCallback, nullptr) != MPG123_OK ||
        mpg123_open_handle(mh, decoder->source_.get()) != MPG123_OK)
        return fail("not a readable mp3 stream");
    long rate = 0;
    int channels = 0, encoding = 0;
    // Asking for the format makes mpg123 parse up to the first frame, so data without one is
    // rejected here.
    if (mpg123_getformat(mh, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 || channels <= 0)
        return fail("no mp3 frame found");
    // One layout for the whole stream, whatever later frames say.
    mpg123_format_none(mh);
    if (mpg123_format(mh, rate, channels, MPG123_ENC_FLOAT_32) != MPG123_OK) return fail("unsupported mp3 format");
    decoder->channels_ = channels;
    decoder->frequency_ = static_cast<int>(rate);
    // A full scan gives the exact sample count even without an info header.
    if (mpg123_scan(mh) == MPG123_OK) {
        off_t length = mpg123_length(mh);
        // -1 marks an unknown length; a failed scan leaves the base class's initial value in
        // place.
        decoder->length_ = length >= 0 ? length : -1;
    }
    // Later reads must start at sample 0, wherever probing and scanning left the stream.
    if (mpg123_seek(mh, 0, SEEK_SET) < 0) return fail("mp3 stream cannot be rewound");
    return decoder;
}

Mp3AudioDecoder::~Mp3AudioDecoder() {
    if (handle_) {
        // This runs before source_ is destroyed as a member, so the callbacks never outlive their
        // source.
        mpg123_close(handle_);
        mpg123_delete(handle_);
    }
}

int Mp3AudioDecoder::Read(float* out, int frames) {
    const size_t frameBytes = sizeof(float) * static_cast<size_t>(channels_);
    size_t wanted = frameBytes * static_cast<size_t>(frames);
    size_t filled = 0;
    int stalls = 0;
    while (filled < wanted) {
        size_t done = 0;
        int result = mpg123_read(handle_, reinterpret_cast<unsigned char*>(out) + filled, wanted - filled, &done);
        filled += done;
        // A format notice or an empty success is not the end, so the read is retried. The count
        // covers the whole call and is not reset by progress; the 65th such result ends the loop
        // instead of spinning.
        if (result == MPG123_NEW_FORMAT || (result == MPG123_OK && done == 0)) {
            if (++stalls > 64) break;
            continue;
        }
        if (result != MPG123_OK) break;  // MPG123_DONE or an error
    }
    // Counts whole frames: for stereo a frame is 8 bytes, so 4096 bytes filled gives 512.
    return static_cast<int>(filled / frameBytes);
}

bool Mp3AudioDecoder::Seek(int64_t frame) {
    if (frame < 0) frame = 0;
    return mpg123_seek(handle_, static_cast<off_t>(frame), SEEK_SET) >= 0;
}

}  // namespace engine
