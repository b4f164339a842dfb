/*
 * Checks that paths stay under a root folder, both as text and through symlinks. Resolve builds a
 * path from a root and a relative part that need not exist yet, while IsInside compares two
 * existing paths by their real locations; both rely on RealPath and Within.
 */
#include "engine/io/PathGuard.h"

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

namespace engine {
namespace {

// Gives nullopt when any part of the path is missing.
std::optional<std::string> RealPath(const std::string& p) {
    char buffer[PATH_MAX];
    if (!::realpath(p.c_str(), buffer)) return std::nullopt;
    return std::string(buffer);
}

// The character after the root must be a slash: for root "/data", "/data/x" passes but "/database"
// fails on its "b". The root "/" already ends in one, so it has its own case.
bool Within(const std::string& root, const std::string& path) {
    if (root == "/") return !path.empty() && path[0] == '/';
    return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/');
}

}  // namespace

std::optional<std::string> PathGuard::Resolve(const std::string& root, std::string_view relative) {
    if (root.empty() || relative.empty() || relative.front() == '/') return std::nullopt;
    // System calls stop at a zero byte, so the path used would differ from the one checked.
    if (relative.find('\0') != std::string_view::npos || root.find('\0') != std::string::npos) return std::nullopt;

    std::vector<std::string_view> segments;
    size_t start = 0;
    while (start <= relative.size()) {
        size_t end = relative.find('/', start);
        if (end == std::string_view::npos) end = relative.size();
        std::string_view seg = relative.substr(start, end - start);
        // Refused even where it would stay inside, as in "a/../b". Empty and "." segments are
        // merely dropped, so "a//./b" becomes a, b.
        if (seg == "..") return std::nullopt;
        if (!seg.empty() && seg != ".") segments.push_back(seg);
        start = end + 1;
    }
    if (segments.empty()) return std::nullopt;

    std::string base = root;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string joined = base;
    for (std::string_view seg : segments) {
        if (joined != "/") joined += '/';
        joined += seg;
    }

    // Walk the existing part of the path; a link anywhere must land inside the real root.
    std::string realRoot = RealPath(base).value_or(base);
    std::string current = realRoot;
    for (std::string_view seg : segments) {
        std::string next = current;
        if (next != "/") next += '/';
        next += seg;
        struct stat st {};
        if (::lstat(next.c_str(), &st) != 0) {
            // The remaining segments may be created later, so a missing one is accepted.
            if (errno == ENOENT || errno == ENOTDIR) break;  // nothing further exists to redirect us
            return std::nullopt;
        }
        if (S_ISLNK(st.st_mode)) {
            std::optional<std::string> target = RealPath(next);
            // A link with a missing target is refused too.
            if (!target || !Within(realRoot, *target)) return std::nullopt;
            current = *target;
        } else {
            current = next;
        }
    }
    // Returns the path under the root as given, with its links unresolved.
    return joined;
}

bool PathGuard::IsInside(const std::string& root, const std::string& path) {
    std::optional<std::string> realRoot = RealPath(root);
    std::optional<std::string> realPath = RealPath(path);
    if (!realRoot || !realPath) return false;
    return Within(*realRoot, *realPath);
}

}  // namespace engine
