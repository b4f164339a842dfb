#pragma once

#include <cstdlib>
#include <filesystem>

#include "testing/servers/TempFolder.h"

namespace pbtest {

// The app under test keeps its settings and cache under `temp` ("user-data", "user-cache"), and
// no folder or backend set for the developer's own runs leaks in.
inline void UseUserFoldersIn(const TempFolder& temp) {
    setenv("XDG_DATA_HOME", (temp / "user-data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (temp / "user-cache").c_str(), 1);
    unsetenv("PB_DATA_DIR");
    unsetenv("PB_CACHE_DIR");
    unsetenv("PB_RENDER_BACKEND");
    std::filesystem::create_directories(temp / "user-data");
    std::filesystem::create_directories(temp / "user-cache");
}

inline void ForgetUserFolders() {
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
}

}  // namespace pbtest
