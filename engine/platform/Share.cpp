/*
 * Passes an existing image either to a handler that was set or to a copy in the share folder.
 * ShareImage checks the file, takes the handler out of the shared state and calls it, or else lets
 * CopyToFolder write a time-stamped copy and a note beside it. One mutex guards the folder and the
 * handler; it is held just long enough to copy or replace them.
 */
#include "engine/platform/Share.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/core/Log.h"

namespace engine {
namespace {

struct ShareState {
    std::mutex mutex;
    std::string folder;
    Share::Handler handler;
};

ShareState& State() {
    static ShareState state;
    return state;
}

// Goes by the extension in any case, so ".JPG" gives image/jpeg; an unknown or missing extension
// counts as PNG.
std::string MimeTypeFor(const std::filesystem::path& path) {
    std::string ext = path.extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".webp") return "image/webp";
    return "image/png";
}

bool WriteFileAtomically(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::path temporary = path;
    // Written beside the target, since a rename works only within one file system.
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        // Pushes out buffered bytes, so that a full disk shows in the stream's state tested next.
        out.flush();
        if (!out) return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) std::filesystem::remove(temporary, ec);
    return !ec;
}

std::optional<std::string> CopyToFolder(const Share::Item& item) {
    namespace fs = std::filesystem;
    // Folder() locks the state's mutex, so this must run with the mutex free.
    fs::path folder = Share::Folder();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        Log::Error("Share: cannot create " + folder.string() + ": " + ec.message());
        return std::nullopt;
    }
    std::ifstream in(item.imagePath, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        Log::Error("Share: cannot read " + item.imagePath);
        return std::nullopt;
    }
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    std::string ext = fs::path(item.imagePath).extension().string();
    fs::path target;
    // The stamp counts whole seconds, so a second share within the same second needs a suffix:
    // share-STAMP.png, then share-STAMP-2.png.
    for (int n = 1;; ++n) {
        target = folder / ("share-" + std::string(stamp) + (n > 1 ? "-" + std::to_string(n) : "") + ext);
        if (!fs::exists(target, ec)) break;
    }
    if (!WriteFileAtomically(target, bytes)) {
        Log::Error("Share: cannot write " + target.string());
        return std::nullopt;
    }
    std::string note = item.subject.empty() ? item.text : item.subject + "\n\n" + item.text;
    if (!note.empty()) {
        fs::path textFile = target;
        textFile.replace_extension(".txt");
        // The image is already in place, so a failed note is just a warning and the share still
        // succeeds.
        if (!WriteFileAtomically(textFile, note)) Log::Warning("Share: cannot write " + textFile.string());
    }
    Log::Info("Shared image saved to " + target.string());
    return target.string();
}

}  // namespace

void Share::SetFolder(std::string folder) {
    std::lock_guard lock(State().mutex);
    State().folder = std::move(folder);
}

std::string Share::Folder() {
    {
        std::lock_guard lock(State().mutex);
        if (!State().folder.empty()) return State().folder;
    }
    // An explicit folder is used as it stands; only the pictures folders below get "/Picture Book"
    // added.
    if (const char* env = std::getenv("PB_SHARE_DIR"); env && *env) return env;
    std::string pictures;
    if (const char* env = std::getenv("XDG_PICTURES_DIR"); env && *env) {
        pictures = env;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        pictures = std::string(home) + "/Pictures";
    } else {
        pictures = "/tmp";
    }
    return pictures + "/Picture Book";
}

void Share::SetHandler(Handler handler) {
    std::lock_guard lock(State().mutex);
    State().handler = std::move(handler);
}

std::optional<std::string> Share::ShareImage(const std::string& imagePath, const std::string& text,
                                             const std::string& subject) {
    std::error_code ec;
    if (imagePath.empty() || !std::filesystem::is_regular_file(imagePath, ec)) {
        Log::Warning("Share: no image at " + imagePath);
        return std::nullopt;
    }
    Item item{imagePath, text, subject, MimeTypeFor(imagePath)};
    Handler handler;
    {
        std::lock_guard lock(State().mutex);
        // Copied so that it runs after the lock is released: a handler that calls SetHandler or
        // Folder would otherwise lock the same mutex twice.
        handler = State().handler;
    }
    return handler ? handler(item) : CopyToFolder(item);
}

}  // namespace engine
