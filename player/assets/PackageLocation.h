#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ViziVuzuza {

// Where a book package lives, a folder on disk or an http(s) address, and how to reach one of its
// files. File names come from downloaded records: a name that is empty, absolute, holds a NUL byte
// or a ".." segment is refused, and on disk a name that leads outside the folder through a link is
// refused too. Names are percent-escaped in addresses, so an escape inside a name ("%2e%2e") stays
// part of the name instead of turning into a separator or a dot segment.
class PackageLocation {
public:
    PackageLocation() = default;
    // A path holding "://" is an address (a "file://" one names a folder); anything else is a
    // folder, relative ones taken from the working folder.
    explicit PackageLocation(const std::string& path);

    bool empty() const { return folder_.empty() && base_.empty(); }
    bool isLocal() const { return local_; }
    // The folder on disk (local packages only).
    const std::string& folder() const { return folder_; }

    // The address a fetch uses: "file://" + the escaped file path for a folder, the base address +
    // "/" + the escaped name for a remote package.
    std::optional<std::string> Url(std::string_view filename) const;
    // What loaders that take a path get: the file on disk, or the address of a remote package.
    std::optional<std::string> FilePath(std::string_view filename) const;

    // The lexical check every name from a record passes before it is used.
    static bool IsSafeName(std::string_view name);
    // Percent-escapes everything but unreserved characters and "/".
    static std::string Escape(std::string_view text);
    static std::string Unescape(std::string_view text);
    // A name as a log line can show it whole: control bytes (NUL included) become \xNN escapes.
    static std::string Printable(std::string_view name);

private:
    bool local_ = true;
    std::string folder_;  // local: absolute, without a trailing "/"
    std::string base_;    // remote: address without a trailing "/"
};

}  // namespace ViziVuzuza
