#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads members of a zip archive held in memory (a downloaded asset bundle). Nothing is written to
// disk, so member names are only looked up, never used as paths. A member is read whole, checked
// against its stored checksum, and refused when it would grow past the caller's cap (the size an
// archive declares is not trusted).
class ZipReader {
public:
    // nullptr with the reason in `error` when the bytes are not a readable zip archive.
    static std::unique_ptr<ZipReader> Open(std::vector<uint8_t> bytes, std::string* error = nullptr);
    ~ZipReader();
    ZipReader(const ZipReader&) = delete;
    ZipReader& operator=(const ZipReader&) = delete;

    bool Contains(std::string_view name) const;
    // Every member name, folders included, in archive order.
    std::vector<std::string> Names() const;
    // The bytes of a member; nullopt (with the reason in `error`) when it is absent, a folder,
    // corrupt, or longer than maxBytes.
    std::optional<std::vector<uint8_t>> Read(std::string_view name, uint64_t maxBytes = uint64_t(1) << 30,
                                             std::string* error = nullptr) const;

private:
    ZipReader() = default;
    std::vector<uint8_t> bytes_;
    void* archive_ = nullptr;  // zip_t*, reading from bytes_
};

}  // namespace engine
