#pragma once

#include <string>

namespace pbtest {

// A fresh folder under $TMPDIR (or /tmp), removed with everything in it at destruction.
class TempFolder {
public:
    explicit TempFolder(const std::string& prefix = "pb-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    // path() + "/" + name
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

    // Writes bytes to path() + "/" + name, making folders on the way; returns the full path.
    std::string Write(const std::string& name, const std::string& bytes) const;

private:
    std::string path_;
};

}  // namespace pbtest
