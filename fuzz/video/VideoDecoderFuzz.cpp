// Video files come from downloaded books: any bytes must open cleanly or be refused, and the frames
// an opened file gives must convert within the texture's buffer; its sound must read within the
// mixer's. The decoders open files by path, so each input goes into one in-memory file.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/video/VideoAudioDecoder.h"
#include "engine/video/VideoDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const int fd = memfd_create("fuzz-video", 0);
    if (fd < 0) return 0;
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
    const std::string path = "/proc/self/fd/" + std::to_string(fd);

    if (auto video = engine::VideoDecoder::Open(path)) {
        if (video->width() < 1 || video->height() < 1 || video->width() > 8192 || video->height() > 8192) __builtin_trap();
        std::vector<uint8_t> rgba(static_cast<size_t>(video->width()) * video->height() * 4);
        // Bounded: a hostile header may claim hours of pictures.
        for (int i = 0; i < 16 && video->Decode() == engine::VideoDecoder::Result::Frame; ++i) {
            video->Present();
            video->ConvertShown(rgba);
        }
        video->Rewind();
        if (video->Decode() == engine::VideoDecoder::Result::Frame && video->Present()) video->ConvertShown(rgba);
    }
    if (auto sound = engine::VideoAudioDecoder::Open(path)) {
        if (sound->channels() < 1 || sound->channels() > 16) __builtin_trap();
        std::vector<float> buffer(size_t(1024) * size_t(sound->channels()));
        for (int i = 0; i < 16; ++i)
            if (sound->Read(buffer.data(), 1024) <= 0) break;
        sound->Seek(sound->lengthFrames() / 2);
        sound->Read(buffer.data(), 1024);
    }
    return 0;
}
