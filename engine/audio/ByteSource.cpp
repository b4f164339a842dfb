/*
 * Gives the decoders one sequential view over either a stdio file or a byte vector. A non-null
 * file_ selects the file path; otherwise reads copy from bytes_. Both share position_ and size_,
 * with the size fixed at opening, so bounds checks need no further file query.
 */
#include "engine/audio/ByteSource.h"

#include <cstring>

namespace engine {

std::unique_ptr<ByteSource> ByteSource::OpenFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return nullptr;
    std::unique_ptr<ByteSource> source(new ByteSource);
    // Ownership passes before the checks, so each early return below closes the file through the
    // destructor.
    source->file_ = file;
    if (std::fseek(file, 0, SEEK_END) != 0) return nullptr;
    long end = std::ftell(file);
    if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) return nullptr;
    source->size_ = end;
    return source;
}

std::unique_ptr<ByteSource> ByteSource::FromBytes(std::vector<uint8_t> bytes) {
    std::unique_ptr<ByteSource> source(new ByteSource);
    source->size_ = static_cast<int64_t>(bytes.size());
    source->bytes_ = std::move(bytes);
    return source;
}

ByteSource::~ByteSource() {
    if (file_) std::fclose(file_);
}

size_t ByteSource::Read(void* destination, size_t count) {
    if (count == 0 || position_ >= size_) return 0;
    if (static_cast<int64_t>(count) > size_ - position_) count = static_cast<size_t>(size_ - position_);
    size_t got = 0;
    if (file_) {
        got = std::fread(destination, 1, count, file_);
    } else {
        std::memcpy(destination, bytes_.data() + position_, count);
        got = count;
    }
    // Advances by what was delivered, so a short fread leaves position_ in step with the file.
    position_ += static_cast<int64_t>(got);
    return got;
}

bool ByteSource::Seek(int64_t offset, int whence) {
    // Bounding offset first keeps the addition small. With size 100 and position 90, an offset of
    // 20 passes here, but target 110 is refused below.
    if (offset > size_ || offset < -size_) return false;
    int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? position_ : size_;
    int64_t target = base + offset;
    if (target < 0 || target > size_) return false;
    if (file_ && std::fseek(file_, static_cast<long>(target), SEEK_SET) != 0) return false;
    position_ = target;
    return true;
}

}  // namespace engine
