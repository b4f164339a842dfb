/*
 * Reads, writes and manages files through POSIX calls, reporting failure by return value. Reads
 * share ReadInto and writes share WriteFully, which cope with short transfers and interrupted
 * calls. WriteAtomic builds a temporary file beside the target and renames it only once its data
 * is on disk. Because later calls can overwrite errno, it is saved or logged before any cleanup.
 */
#include "engine/io/Files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace engine {
namespace {

// Holds the one hook used by WriteAtomic; an empty function means none.
std::function<void(const std::string&)>& BeforeRenameHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

void LogFailure(const char* what, const std::string& path, int err) {
    Log::Error(std::string(what) + " failed for '" + path + "': " + std::strerror(err));
}

// A single write may take only part of the data: if 4 of 10 bytes go out, the loop continues with
// the remaining 6. On failure errno is left for the caller to log.
bool WriteFully(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// "a.txt" gives ".", "/a.txt" gives "/" and "/x/a.txt" gives "/x".
std::string ParentOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// Makes a rename in this folder survive a crash. It is best effort: errors are ignored because the
// new content is already in place.
void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

template <class Container>
std::optional<Container> ReadInto(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // A missing file is an ordinary answer, so it isn't logged.
        if (errno != ENOENT) LogFailure("Read", path, errno);
        return std::nullopt;
    }
    struct stat st {};
    // A folder can be opened read-only, so it has to be turned away here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    Container out;
    // The size is only a hint to save reallocations; the loop reads until end of file, since the
    // file may change or report a size of 0.
    if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0) {
            if (errno == EINTR) continue;
            LogFailure("Read", path, errno);
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.insert(out.end(), buffer, buffer + n);
    }
    ::close(fd);
    return out;
}

}  // namespace

std::optional<std::vector<uint8_t>> Files::ReadAll(const std::string& path) { return ReadInto<std::vector<uint8_t>>(path); }

std::optional<std::string> Files::ReadText(const std::string& path) { return ReadInto<std::string>(path); }

bool Files::WriteAll(const std::string& path, std::span<const uint8_t> bytes) {
    // The mode applies only when the file is created; an existing file keeps its permissions.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        LogFailure("Write", path, errno);
        return false;
    }
    bool ok = WriteFully(fd, bytes.data(), bytes.size());
    int err = errno;
    // Some file systems report a write error only on close, so a failed close counts as a failed
    // write. An earlier error is kept as the one to log.
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (!ok) LogFailure("Write", path, err);
    return ok;
}

bool Files::WriteAll(const std::string& path, std::string_view text) {
    return WriteAll(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// If path is a symlink, the rename replaces the link itself, not the file it points to.
bool Files::WriteAtomic(const std::string& path, std::span<const uint8_t> bytes) {
    std::string dir = ParentOf(path);
    // "a/b.txt" gives the name "b.txt"; a path ending in a slash gives an empty name and is
    // refused.
    std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
    if (name.empty()) {
        Log::Error("Write failed for '" + path + "': not a file name");
        return false;
    }
    // Hidden, in the same folder (rename never crosses file systems), unique per writer.
    std::string temp = dir + "/." + name + ".tmp-XXXXXX";
    // Replaces the X characters in place, so temp holds the real file name afterwards.
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        LogFailure("Write", path, errno);
        return false;
    }
    // Stops at the first failing step, so errno belongs to that step. The sync must precede the
    // rename, or a crash could leave the new name on incomplete data.
    bool ok = WriteFully(fd, bytes.data(), bytes.size()) && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    int err = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        err = errno;
    }
    if (ok) {
        if (auto& hook = BeforeRenameHook()) hook(temp);
        if (::rename(temp.c_str(), path.c_str()) != 0) {
            ok = false;
            err = errno;
        }
    }
    // The target has not been replaced at this point; only the temporary file needs removing.
    if (!ok) {
        ::unlink(temp.c_str());
        LogFailure("Write", path, err);
        return false;
    }
    SyncDirectory(dir);
    return true;
}

bool Files::WriteAtomic(const std::string& path, std::string_view text) {
    return WriteAtomic(path, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

// Follows symlinks, so a link whose target is missing counts as absent.
bool Files::Exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

bool Files::IsFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool Files::IsDirectory(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Only regular files have a size here; folders and missing paths give nullopt.
std::optional<uint64_t> Files::Size(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(st.st_size);
}

bool Files::Remove(const std::string& path) {
    // Looks at the path without following it, so a link to a folder is unlinked rather than passed
    // to rmdir.
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT;
    int r = S_ISDIR(st.st_mode) ? ::rmdir(path.c_str()) : ::unlink(path.c_str());
    if (r != 0) {
        LogFailure("Remove", path, errno);
        return false;
    }
    return true;
}

bool Files::RemoveAll(const std::string& path) {
    std::error_code ec;
    // A path that doesn't exist is not an error, so the result is true.
    std::filesystem::remove_all(path, ec);
    if (ec) {
        Log::Error("Remove failed for '" + path + "': " + ec.message());
        return false;
    }
    return true;
}

// Creates each missing level in turn: "/a/b" tries "/a", then "/a/b". Existing folders keep their
// mode.
bool Files::CreateDirectories(const std::string& path, mode_t mode) {
    if (path.empty()) return false;
    std::string partial;
    size_t pos = 0;
    while (pos != std::string::npos) {
        size_t next = path.find('/', pos + 1);
        partial = path.substr(0, next);
        pos = next;
        // Skips the root and the empty levels made by doubled or trailing slashes.
        if (partial.empty() || partial == "/" || partial.back() == '/') continue;
        if (::mkdir(partial.c_str(), mode) != 0 && errno != EEXIST) {
            LogFailure("Create folder", partial, errno);
            return false;
        }
    }
    // EEXIST is accepted above even when a plain file has the name, so the final path is checked
    // here.
    if (!IsDirectory(path)) {
        Log::Error("Create folder failed for '" + path + "': not a folder");
        return false;
    }
    return true;
}

// An existing file at the target is replaced; a move to another file system fails.
bool Files::Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        LogFailure("Rename", from, errno);
        return false;
    }
    return true;
}

// A folder that can't be opened gives the same empty list as an empty one.
std::vector<std::string> Files::List(const std::string& directory) {
    std::vector<std::string> names;
    DIR* d = ::opendir(directory.c_str());
    if (!d) return names;
    while (dirent* entry = ::readdir(d)) {
        std::string n = entry->d_name;
        if (n != "." && n != "..") names.push_back(std::move(n));
    }
    ::closedir(d);
    // The system returns entries in no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

void Files::SetBeforeRenameHook(std::function<void(const std::string&)> hook) { BeforeRenameHook() = std::move(hook); }

}  // namespace engine
