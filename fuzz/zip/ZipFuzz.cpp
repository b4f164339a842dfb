// Downloaded book archives are outside bytes: whatever they hold, unpacking either fails cleanly or
// writes only inside the target folder, and never more than the cap.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/platform/ZipArchive.h"

namespace {

const std::filesystem::path& WorkFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "fuzz-zip-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto archive = WorkFolder() / "in.zip";
    const auto target = WorkFolder() / "out";
    if (std::FILE* f = std::fopen(archive.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        std::abort();
    }
    engine::ZipArchive::ExtractOptions options;
    options.maxTotalBytes = 1 << 20;
    options.maxEntries = 256;
    auto result = engine::ZipArchive::Extract(archive.string(), target.string(), options);
    if (result.bytesWritten > options.maxTotalBytes) std::abort();
    // Nothing may appear in the work folder beside the archive and the target.
    for (const auto& entry : std::filesystem::directory_iterator(WorkFolder())) {
        if (entry.path() != archive && entry.path() != target) std::abort();
    }
    std::error_code ec;
    std::filesystem::remove_all(target, ec);
    return 0;
}
