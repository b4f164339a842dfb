#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Bytes of an encoded sound, from a file or from memory, read sequentially with seeks. The
// decoders that take read/seek callbacks (Vorbis, MP3) and the WAV reader sit on this.
class ByteSource {
public:
    static std::unique_ptr<ByteSource> OpenFile(const std::string& path);
    static std::unique_ptr<ByteSource> FromBytes(std::vector<uint8_t> bytes);
    ~ByteSource();
    ByteSource(const ByteSource&) = delete;
    ByteSource& operator=(const ByteSource&) = delete;

    // Returns the number of bytes read (short only at the end or on an error).
    size_t Read(void* destination, size_t count);
    // whence is SEEK_SET, SEEK_CUR or SEEK_END; positions outside 0..size() are refused.
    bool Seek(int64_t offset, int whence);
    int64_t Tell() const { return position_; }
    int64_t size() const { return size_; }

private:
    ByteSource() = default;
    std::FILE* file_ = nullptr;
    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
    int64_t size_ = 0;
};

}  // namespace engine
