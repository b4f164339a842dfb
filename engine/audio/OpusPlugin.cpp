#include "engine/audio/OpusPlugin.h"

#include <opusfile.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct OpusHandle {
    OggOpusFile* file = nullptr;
    int channels = 0;
    // Streams whose links differ in channel count, or carry more than two channels, are read
    // as a stereo downmix so every read has one layout.
    bool downmix = false;
    bool atEnd = false;
    long long length = 0;
    std::vector<unsigned char> bytes;  // backing store of a memory stream
};

std::mutex& RootMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string& AssetRoot() {
    static std::string root;
    return root;
}

// Relative paths name files inside the assets folder; one that climbs out of it is refused.
bool StaysInside(std::string_view relative) {
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        if (relative.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

void Describe(OpusHandle* handle, int* channels, int* pcmSize, int* seekable) {
    OggOpusFile* file = handle->file;
    int first = op_channel_count(file, 0);
    bool same = true;
    for (int link = 1; link < op_link_count(file); ++link)
        if (op_channel_count(file, link) != first) same = false;
    handle->downmix = !same || first > 2;
    handle->channels = handle->downmix ? 2 : first;
    ogg_int64_t total = op_pcm_total(file, -1);
    if (total < 0) total = 0;
    if (total > INT_MAX) total = INT_MAX;
    handle->length = total;
    if (channels) *channels = handle->channels;
    if (pcmSize) *pcmSize = static_cast<int>(total);
    if (seekable) *seekable = op_seekable(file) ? 1 : 0;
}

void* Finish(OpusHandle* handle, int openError, int* channels, int* pcmSize, int* seekable, int* error) {
    if (!handle->file) {
        delete handle;
        if (error) *error = openError != 0 ? openError : OP_EFAULT;
        return nullptr;
    }
    Describe(handle, channels, pcmSize, seekable);
    if (error) *error = 0;
    return handle;
}

}  // namespace

extern "C" {

void* OpusSetAssetManager(const char* assetRoot) {
    std::lock_guard lock(RootMutex());
    AssetRoot() = assetRoot ? assetRoot : "";
    while (AssetRoot().size() > 1 && AssetRoot().back() == '/') AssetRoot().pop_back();
    return AssetRoot().empty() ? nullptr : AssetRoot().data();
}

void* OpusOpenFile(const char* path, int* channels, int* pcmSize, int* seekable, int* error) {
    if (channels) *channels = 0;
    if (pcmSize) *pcmSize = 0;
    if (seekable) *seekable = 0;
    if (!path || !*path) {
        if (error) *error = OP_EFAULT;
        return nullptr;
    }
    std::string resolved = path;
    if (path[0] != '/') {
        std::lock_guard lock(RootMutex());
        if (!AssetRoot().empty()) {
            if (!StaysInside(path)) {
                if (error) *error = OP_EFAULT;
                return nullptr;
            }
            resolved = AssetRoot() + "/" + path;
        }
    }
    auto* handle = new OpusHandle;
    int openError = 0;
    handle->file = op_open_file(resolved.c_str(), &openError);
    return Finish(handle, openError, channels, pcmSize, seekable, error);
}

void* OpusOpenMemory(const unsigned char* data, int size, int* channels, int* pcmSize, int* seekable,
                     int* error) {
    if (channels) *channels = 0;
    if (pcmSize) *pcmSize = 0;
    if (seekable) *seekable = 0;
    if (!data || size <= 0) {
        if (error) *error = OP_ENOTFORMAT;
        return nullptr;
    }
    auto* handle = new OpusHandle;
    handle->bytes.assign(data, data + size);
    int openError = 0;
    handle->file = op_open_memory(handle->bytes.data(), handle->bytes.size(), &openError);
    return Finish(handle, openError, channels, pcmSize, seekable, error);
}

int OpusRead(void* opaque, float* buffer, int length) {
    if (!buffer || length <= 0) return 0;
    auto* handle = static_cast<OpusHandle*>(opaque);
    int filled = 0;
    if (handle && handle->file && !handle->atEnd) {
        // Whole frames only: a trailing partial frame is left to the silence below.
        const int usable = length - length % handle->channels;
        int holes = 0;
        while (filled < usable) {
            int got = handle->downmix
                          ? op_read_float_stereo(handle->file, buffer + filled, usable - filled)
                          : op_read_float(handle->file, buffer + filled, usable - filled, nullptr);
            if (got == OP_HOLE && ++holes < 64) continue;  // a lost page: decoding resumes after it
            if (got <= 0) {
                handle->atEnd = true;
                break;
            }
            filled += got * handle->channels;
        }
    }
    // The decoder hands back at most one packet per call and nothing past the end: whatever it
    // did not write must be silence, never what the buffer held before.
    if (filled < length) std::memset(buffer + filled, 0, sizeof(float) * (length - filled));
    return filled;
}

int OpusSeek(void* opaque, int position) {
    auto* handle = static_cast<OpusHandle*>(opaque);
    if (!handle || !handle->file) return OP_EINVAL;
    if (position < 0) position = 0;
    if (position >= handle->length) {
        handle->atEnd = true;
        return 0;
    }
    int result = op_pcm_seek(handle->file, position);
    // A failed seek leaves the decoder somewhere unknown; play nothing rather than the wrong part.
    handle->atEnd = result != 0;
    return result;
}

void OpusClose(void* opaque) {
    auto* handle = static_cast<OpusHandle*>(opaque);
    if (!handle) return;
    if (handle->file) op_free(handle->file);
    delete handle;
}

}  // extern "C"
