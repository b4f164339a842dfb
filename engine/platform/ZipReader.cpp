/*
 * Wraps a libzip archive opened over a byte buffer that the reader owns. Open builds a libzip
 * source on the buffer, opens it read-only and keeps the handle as a void pointer; lookup, listing
 * and reading all go through that one handle until the destructor discards it. Nothing here locks
 * the handle, so threads sharing a reader have to take turns.
 */
#include "engine/platform/ZipReader.h"

#include <zip.h>

namespace engine {

namespace {

void SetError(std::string* error, std::string message) {
    if (error) *error = std::move(message);
}

}  // namespace

// On an early return the half-built reader is destroyed with archive_ still null, which the
// destructor checks for.
std::unique_ptr<ZipReader> ZipReader::Open(std::vector<uint8_t> bytes, std::string* error) {
    std::unique_ptr<ZipReader> reader(new ZipReader());
    reader->bytes_ = std::move(bytes);
    zip_error_t zipError;
    zip_error_init(&zipError);
    // The reader keeps the bytes for its whole life, so the source may point into them.
    zip_source_t* source = zip_source_buffer_create(reader->bytes_.data(), reader->bytes_.size(), 0, &zipError);
    if (!source) {
        // The message belongs to zipError, so it is copied out before zip_error_fini releases it.
        SetError(error, zip_error_strerror(&zipError));
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError);
    if (!archive) {
        SetError(error, std::string("not a zip archive: ") + zip_error_strerror(&zipError));
        // A failed open leaves the source with the caller, while a successful one hands it to the
        // archive, so it is freed only on this path.
        zip_source_free(source);
        zip_error_fini(&zipError);
        return nullptr;
    }
    zip_error_fini(&zipError);
    reader->archive_ = archive;
    return reader;
}

ZipReader::~ZipReader() {
    if (archive_) zip_discard(static_cast<zip_t*>(archive_));
}

bool ZipReader::Contains(std::string_view name) const {
    return zip_name_locate(static_cast<zip_t*>(archive_), std::string(name).c_str(), ZIP_FL_ENC_GUESS) >= 0;
}

std::vector<std::string> ZipReader::Names() const {
    std::vector<std::string> names;
    zip_t* archive = static_cast<zip_t*>(archive_);
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS);
        if (name) names.emplace_back(name);
    }
    return names;
}

std::optional<std::vector<uint8_t>> ZipReader::Read(std::string_view name, uint64_t maxBytes,
                                                    std::string* error) const {
    zip_t* archive = static_cast<zip_t*>(archive_);
    const std::string member(name);
    const zip_int64_t index = zip_name_locate(archive, member.c_str(), ZIP_FL_ENC_GUESS);
    // A trailing slash marks a folder entry. The empty check comes first because back() needs at
    // least one character.
    if (index < 0 || (!member.empty() && member.back() == '/')) {
        SetError(error, "no member " + member);
        return std::nullopt;
    }
    zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
    if (!file) {
        SetError(error, "cannot open member " + member + ": " + zip_strerror(archive));
        return std::nullopt;
    }
    std::vector<uint8_t> out;
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The declared size is just a hint for reserving memory, and is ignored above the cap; the
    // loop below enforces the limit on the bytes really read.
    if (zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE) &&
        stat.size <= maxBytes) {
        out.reserve(static_cast<size_t>(stat.size));
    }
    uint8_t block[64 * 1024];
    for (;;) {
        const zip_int64_t n = zip_fread(file, block, sizeof block);
        if (n < 0) {
            SetError(error, "corrupt member " + member + ": " + zip_file_strerror(file));
            zip_fclose(file);
            return std::nullopt;
        }
        if (n == 0) break;
        // A member of exactly maxBytes passes: with a cap of 100000, 65536 bytes held plus 34464
        // more are accepted, and one byte more is refused before it is stored.
        if (out.size() + static_cast<uint64_t>(n) > maxBytes) {
            SetError(error, "member " + member + " is larger than " + std::to_string(maxBytes) + " bytes");
            zip_fclose(file);
            return std::nullopt;
        }
        out.insert(out.end(), block, block + n);
    }
    // Closing reports a checksum mismatch found at the end of the data.
    if (zip_fclose(file) != 0) {
        SetError(error, "corrupt member " + member);
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
