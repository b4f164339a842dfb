#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Whole-file reads and writes. Failures return nullopt/false and log one line; nothing throws.
class Files {
public:
    static std::optional<std::vector<uint8_t>> ReadAll(const std::string& path);
    static std::optional<std::string> ReadText(const std::string& path);

    // Creates or truncates in place (a crash can leave a partial file). New files are owner-only.
    static bool WriteAll(const std::string& path, std::span<const uint8_t> bytes);
    static bool WriteAll(const std::string& path, std::string_view text);
    // Replaces the file in one step: a temporary file in the same folder is written, flushed to disk
    // and renamed over the target, so readers and crashes see either the old or the new content.
    // The result is owner-only (0600).
    static bool WriteAtomic(const std::string& path, std::span<const uint8_t> bytes);
    static bool WriteAtomic(const std::string& path, std::string_view text);

    static bool Exists(const std::string& path);
    static bool IsFile(const std::string& path);
    static bool IsDirectory(const std::string& path);
    static std::optional<uint64_t> Size(const std::string& path);
    // A file, a symlink or an empty folder; true when it is gone afterwards (also if it never was).
    static bool Remove(const std::string& path);
    // A folder and everything in it (symlinks are removed, never followed).
    static bool RemoveAll(const std::string& path);
    static bool CreateDirectories(const std::string& path, mode_t mode = 0700);
    static bool Rename(const std::string& from, const std::string& to);
    // Names in a folder (no "." or ".."), sorted.
    static std::vector<std::string> List(const std::string& directory);

    // Test seam: called with the temporary path after it is written and synced, before the rename.
    static void SetBeforeRenameHook(std::function<void(const std::string& temporaryPath)> hook);
};

}  // namespace engine
