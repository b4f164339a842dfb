#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Builds paths from outside input (archive members, keys, server names) that must stay in a folder.
class PathGuard {
public:
    // root + "/" + relative, with empty and "." segments dropped, or nullopt when relative is empty,
    // absolute, holds a NUL byte or a ".." segment, or would lead outside root through a symbolic link
    // (links inside root that stay inside are fine; a dangling link is refused).
    static std::optional<std::string> Resolve(const std::string& root, std::string_view relative);
    // True when path (after resolving links) is root itself or lies below it.
    static bool IsInside(const std::string& root, const std::string& path);
};

}  // namespace engine
