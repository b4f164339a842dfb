/*
 * Settles once, in the constructor, whether a package is a folder or a remote base, then builds
 * the location of a named file from that. FilePath is the gate: it refuses an empty location or a
 * bad name before joining anything, and Url builds on its answer, so both accept the same names.
 * The static text helpers keep no state and work byte by byte.
 */
#include "player/assets/PackageLocation.h"

#include <filesystem>

#include "engine/io/PathGuard.h"

namespace ViziVuzuza {

namespace {

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The size check keeps a lone "/" as it is, so the root folder does not turn into an empty path.
std::string TrimTrailingSlashes(std::string text) {
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

PackageLocation::PackageLocation(const std::string& path) {
    if (path.empty()) return;
    const bool windowsDrive = path.size() > 1 && path[1] == ':';
    if (StartsWith(path, "file://")) {
        folder_ = TrimTrailingSlashes(Unescape(path.substr(7)));
    } else if (path.find("://") != std::string::npos && !windowsDrive) {
        local_ = false;
        base_ = path;
        while (!base_.empty() && base_.back() == '/') base_.pop_back();
        return;
    } else {
        folder_ = path;
    }
    // With the error code overload a failure does not throw, and the folder then stays as it was
    // given. Normalising "/work/x/../a/" yields "/work/a/", which still ends in a slash, hence the
    // second trim.
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(folder_, ec);
    if (!ec) folder_ = absolute.lexically_normal().string();
    folder_ = TrimTrailingSlashes(folder_);
}

bool PackageLocation::IsSafeName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    if (name.front() == '/' || name.front() == '\\') return false;
    // Backslashes count as separators too: a server on another system may take them as such.
    size_t start = 0;
    // Compares whole segments, so "a..b" passes while "a/.." fails on its second segment. The <=
    // lets a trailing separator yield one last empty segment, and start then moves past the size
    // and ends the loop.
    while (start <= name.size()) {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::string PackageLocation::Escape(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    // Unsigned bytes keep c >> 4 within 0 to 15 for non-ASCII text. A "%" is escaped too: "%2e"
    // becomes "%252e".
    for (unsigned char c : text) {
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string PackageLocation::Unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Needs two characters after the "%"; a cut-off or non-hex escape is copied literally.
        // "%41" gives 4 * 16 + 1 = 65, "A".
        if (text[i] == '%' && i + 2 < text.size()) {
            const int high = HexValue(text[i + 1]);
            const int low = HexValue(text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string PackageLocation::Printable(std::string_view name) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(name.size());
    for (unsigned char c : name) {
        if (c < 0x20 || c == 0x7f) {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::optional<std::string> PackageLocation::FilePath(std::string_view filename) const {
    if (empty() || !IsSafeName(filename)) return std::nullopt;
    if (local_) return engine::PathGuard::Resolve(folder_, filename);
    return base_ + "/" + Escape(filename);
}

std::optional<std::string> PackageLocation::Url(std::string_view filename) const {
    std::optional<std::string> file = FilePath(filename);
    // A remote result is already escaped; escaping it again would turn "%20" into "%2520".
    if (!file || !local_) return file;
    return "file://" + Escape(*file);
}

}  // namespace ViziVuzuza
