/*
 * Unpacks and builds zip archives with libzip. Extract works in two passes: the first checks
 * names, kinds and declared sizes of the members, the second writes them through folder
 * descriptors opened one segment at a time. Create collects files and folders as pending entries,
 * which zip_close then writes out. Small owning types close archives, members and descriptors on
 * early returns, and failures are reported through a Result with an error text.
 */
#include "engine/platform/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace engine {
namespace {

// zip_discard drops pending changes, so leaving Create early does not write a half-built archive;
// for reading it simply closes.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};
using MemberPtr = std::unique_ptr<zip_file_t, FileCloser>;

// Owns one file descriptor; -1 means none. Moving empties the source, so a descriptor is closed
// once.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { Reset(); }
    Descriptor(Descriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            fd_ = other.fd_;
            other.fd_ = -1;
        }
        return *this;
    }
    void Reset() {
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

ZipArchive::Result Failure(std::string error) {
    ZipArchive::Result result;
    result.error = std::move(error);
    return result;
}

std::string ArchiveError(zip_t* archive) { return zip_error_strerror(zip_get_error(archive)); }

// Splits a checked member name into its segments, dropping "." and empty ones.
std::vector<std::string> Segments(const std::string& name) {
    // "a//./b\c.txt" gives a, b, c.txt; both slashes separate, as in CheckMemberName, so that both
    // see the same segments.
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        std::string part = name.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

// What the second pass needs of a checked member. segments is never empty, which lets Extract take
// back() as the file name; size is the declared one and stays 0 for folders.
struct Member {
    zip_uint64_t index;
    std::vector<std::string> segments;
    bool directory;
    uint64_t size;
};

// Opens (making when missing) the folder below root named by the first count segments, never
// following a link.
Descriptor OpenFolder(int root, const std::vector<std::string>& segments, size_t count, std::string& error) {
    // A copy of root, so the result can be closed without closing root; with count 0 this copy is
    // the answer.
    Descriptor current(dup(root));
    for (size_t i = 0; i < count && current.valid(); ++i) {
        const char* part = segments[i].c_str();
        // An existing entry is fine here; whether it is a real folder is settled by the openat
        // below, where O_DIRECTORY refuses files and O_NOFOLLOW refuses links.
        if (mkdirat(current.get(), part, 0755) != 0 && errno != EEXIST) {
            error = "Cannot create folder " + segments[i] + ": " + std::generic_category().message(errno);
            return Descriptor();
        }
        Descriptor next(openat(current.get(), part, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next.valid()) {
            error = "Cannot enter folder " + segments[i] + ": " + std::generic_category().message(errno);
            return Descriptor();
        }
        // Each step opens relative to the folder already held, so O_NOFOLLOW, which covers just
        // the last part of a path, applies to each segment.
        current = std::move(next);
    }
    return current;
}

bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

}  // namespace

std::string ZipArchive::CheckMemberName(const std::string& name) {
    if (name.empty()) return "empty member name";
    if (name.find('\0') != std::string::npos) return "member name with a NUL byte";
    if (name[0] == '/' || name[0] == '\\') return "absolute member path: " + name;
    // A drive letter such as "C:" counts as absolute too, even without a slash after it.
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]))) {
        return "absolute member path: " + name;
    }
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string::npos) end = name.size();
        // Compares whole segments: "a/../b" is refused, while "a..b" and "..." pass.
        if (name.compare(start, end - start, "..") == 0) return "member path leaves the folder: " + name;
        start = end + 1;
    }
    return {};
}

ZipArchive::Result ZipArchive::Extract(const std::string& archivePath, const std::string& targetFolder,
                                       const ExtractOptions& options) {
    int openError = 0;
    ArchivePtr archive(zip_open(archivePath.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &openError));
    if (!archive) {
        zip_error_t error;
        // No archive exists to ask, so the code from zip_open is turned into text through a
        // temporary error object.
        zip_error_init_with_code(&error, openError);
        std::string text = zip_error_strerror(&error);
        zip_error_fini(&error);
        return Failure("Cannot open archive " + archivePath + ": " + text);
    }
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    if (count < 0) return Failure("Cannot read archive " + archivePath + ": " + ArchiveError(archive.get()));
    // Tested before the reserve below, so the count in the archive cannot demand more memory than
    // the limit allows.
    if (uint64_t(count) > options.maxEntries) return Failure("Archive has too many members: " + std::to_string(count));

    // Every member is checked before the first byte is written.
    std::vector<Member> members;
    members.reserve(size_t(count));
    uint64_t total = 0;
    for (zip_uint64_t i = 0; i < zip_uint64_t(count); ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive.get(), i, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)) {
            return Failure("Cannot read member " + std::to_string(i) + ": " + ArchiveError(archive.get()));
        }
        std::string name = stat.name;
        if (std::string problem = CheckMemberName(name); !problem.empty()) return Failure("Refused " + problem);
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        if (zip_file_get_external_attributes(archive.get(), i, 0, &system, &attributes) == 0 &&
            system == ZIP_OPSYS_UNIX) {
            // Unix archivers keep the file mode in the upper 16 bits: 0120777 masks to 0120000, a
            // link. A type of 0 means none was recorded, and the member passes as an ordinary one.
            mode_t type = mode_t(attributes >> 16) & S_IFMT;
            if (type == S_IFLNK) return Failure("Refused link member: " + name);
            if (type != 0 && type != S_IFREG && type != S_IFDIR) return Failure("Refused special member: " + name);
        }
        Member member{i, Segments(name), name.back() == '/' || name.back() == '\\', 0};
        if (member.segments.empty()) {
            if (member.directory) continue;  // "./" and the like: the target itself
            return Failure("Refused member without a file name: " + name);
        }
        if (!member.directory) {
            // Without a declared size the member counts as 0 bytes, and the second pass then fails
            // at its first byte.
            member.size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
            total += member.size;
            if (total > options.maxTotalBytes) {
                return Failure("Archive unpacks to more than " + std::to_string(options.maxTotalBytes) + " bytes");
            }
        }
        members.push_back(std::move(member));
    }

    std::error_code ec;
    std::filesystem::create_directories(targetFolder, ec);
    Descriptor root(open(targetFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!root.valid()) return Failure("Cannot open folder " + targetFolder + ": " + std::generic_category().message(errno));

    Result result;
    std::vector<char> buffer(size_t(256) << 10);
    // Members of one folder usually come together: keep the last folder open.
    std::vector<std::string> cachedFolder;
    Descriptor cachedFd;
    for (const Member& member : members) {
        // "a/b/c.png" needs folders a and b, depth 2; "a/b/" is itself a folder and also gives 2.
        size_t folderDepth = member.directory ? member.segments.size() : member.segments.size() - 1;
        std::vector<std::string> folder(member.segments.begin(), member.segments.begin() + long(folderDepth));
        // The valid() test matters for the first member: at the top level its folder list is
        // empty, just like the initial cache.
        if (!cachedFd.valid() || folder != cachedFolder) {
            std::string error;
            cachedFd = OpenFolder(root.get(), member.segments, folderDepth, error);
            if (!cachedFd.valid()) return Failure(error);
            cachedFolder = folder;
        }
        if (member.directory) continue;

        const std::string& leaf = member.segments.back();
        std::string shownName = leaf;
        MemberPtr source(zip_fopen_index(archive.get(), member.index, 0));
        if (!source) return Failure("Cannot read member " + shownName + ": " + ArchiveError(archive.get()));
        // A repeated name truncates the earlier file, so the last member of that name wins. An
        // existing link in its place makes the open fail.
        Descriptor out(openat(cachedFd.get(), leaf.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!out.valid()) {
            return Failure("Cannot write " + shownName + ": " + std::generic_category().message(errno));
        }
        uint64_t written = 0;
        while (true) {
            // Looked at before each read, so a cancel takes effect within one buffer of 256 KB;
            // files written so far stay.
            if (options.cancel && options.cancel->load(std::memory_order_relaxed)) return Failure("Cancelled");
            zip_int64_t n = zip_fread(source.get(), buffer.data(), buffer.size());
            if (n < 0) return Failure("Cannot read member " + shownName + ": " + zip_file_strerror(source.get()));
            if (n == 0) break;
            written += uint64_t(n);
            result.bytesWritten += uint64_t(n);
            // Declared sizes are only claims, so the real bytes are counted too, before the chunk
            // is written: a member declaring 100 bytes that yields 300 in one read fails with none
            // of them on disk.
            if (written > member.size || result.bytesWritten > options.maxTotalBytes) {
                return Failure("Member " + shownName + " unpacks to more than it declares");
            }
            if (!WriteAll(out.get(), buffer.data(), size_t(n))) {
                return Failure("Cannot write " + shownName + ": " + std::generic_category().message(errno));
            }
            if (options.onProgress) options.onProgress(result.bytesWritten, total);
        }
        result.filesWritten++;
    }
    // Gives a final report even when no bytes were written, as with an archive of folders or empty
    // files.
    if (options.onProgress) options.onProgress(result.bytesWritten, total);
    result.ok = true;
    return result;
}

ZipArchive::Result ZipArchive::Create(const std::string& archivePath, const std::vector<std::string>& files,
                                      const std::string& baseFolder) {
    namespace fs = std::filesystem;
    int openError = 0;
    zip_t* raw = zip_open(archivePath.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &openError);
    if (!raw) return Failure("Cannot create archive " + archivePath);
    ArchivePtr archive(raw);

    fs::path base = baseFolder.empty() ? fs::path() : fs::weakly_canonical(baseFolder);
    // With base /a/b, /a/b/c/d.png is named c/d.png; /a/x.png would become ../x.png, so it falls
    // back to x.png.
    auto memberName = [&](const fs::path& path) {
        if (!base.empty()) {
            fs::path relative = fs::weakly_canonical(path).lexically_relative(base);
            if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
        }
        return path.filename().generic_string();
    };
    Result result;
    auto addFile = [&](const fs::path& path, const std::string& name) -> bool {
        zip_source_t* source = zip_source_file(archive.get(), path.c_str(), 0, -1);
        if (!source) return false;
        // On success the archive owns the source; it is freed here only after a failed add. The
        // file itself is read later, in zip_close, so it must stay in place until then.
        if (zip_file_add(archive.get(), name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8) < 0) {
            zip_source_free(source);
            return false;
        }
        result.filesWritten++;
        return true;
    };
    for (const std::string& file : files) {
        fs::path path(file);
        std::error_code ec;
        if (fs::is_directory(path, ec)) {
            std::string folderName = memberName(path);
            for (auto it = fs::recursive_directory_iterator(path, ec); !ec && it != fs::recursive_directory_iterator();
                 it.increment(ec)) {
                if (it->is_symlink()) continue;
                std::string name = folderName + "/" + it->path().lexically_relative(path).generic_string();
                if (it->is_directory()) {
                    zip_dir_add(archive.get(), name.c_str(), ZIP_FL_ENC_UTF_8);
                } else if (it->is_regular_file() && !addFile(it->path(), name)) {
                    return Failure("Cannot add " + it->path().string() + ": " + ArchiveError(archive.get()));
                }
            }
            // A listing error ends the loop just as the end of the folder does, so the two are
            // told apart here.
            if (ec) return Failure("Cannot list " + file + ": " + ec.message());
        } else if (!addFile(path, memberName(path))) {
            return Failure("Cannot add " + file + ": " + ArchiveError(archive.get()));
        }
    }
    // A failed zip_close leaves the archive open, so its error can be read and ArchivePtr then
    // discards it. After success it is already freed, hence the release.
    if (zip_close(archive.get()) != 0) return Failure("Cannot write archive " + archivePath + ": " + ArchiveError(archive.get()));
    archive.release();
    result.ok = true;
    return result;
}

}  // namespace engine
