#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

// Zip archives on libzip: unpacking outside archives safely, and packing files.
//
// Unpacking checks every member before anything is written: a member whose name is absolute
// ("/x", "C:x"), has a ".." segment, or that is a link or any other special file fails the whole
// unpack, and so does an archive whose declared size is above the cap. Members are then written
// through descriptors opened below the target folder without following links, so nothing can land
// outside it even when the folder already holds a link. The bytes actually written are counted
// against the cap as well (a member may lie about its size). On failure the target folder may hold
// part of the archive; callers delete it.
class ZipArchive {
public:
    struct ExtractOptions {
        uint64_t maxTotalBytes = uint64_t(4) << 30;  // unpacked bytes of the whole archive
        uint64_t maxEntries = 1'000'000;
        // Called on the unpacking thread after each written block: bytes so far, bytes in all.
        std::function<void(uint64_t done, uint64_t total)> onProgress;
        const std::atomic<bool>* cancel = nullptr;  // set to stop between blocks
    };

    struct Result {
        bool ok = false;
        std::string error;  // empty when ok
        uint64_t bytesWritten = 0;
        uint64_t filesWritten = 0;
    };

    // Unpacks archivePath into targetFolder (created when missing). Safe to call on any thread.
    static Result Extract(const std::string& archivePath, const std::string& targetFolder, const ExtractOptions& options);
    static Result Extract(const std::string& archivePath, const std::string& targetFolder) {
        return Extract(archivePath, targetFolder, ExtractOptions{});
    }

    // Packs files (and folders, with everything in them) into a new archive at archivePath. Each
    // member is named by its path relative to baseFolder when it lies inside it, else by its
    // file name.
    static Result Create(const std::string& archivePath, const std::vector<std::string>& files,
                         const std::string& baseFolder = "");

    // Why a member name would be refused, or empty when it is acceptable.
    static std::string CheckMemberName(const std::string& name);
};

}  // namespace engine
