#pragma once

#include <string>

namespace engine {

// The three folders the system keeps files in. Each is chosen, first match wins, by the command-line
// option (--data DIR, --cache DIR, --assets DIR, or --data=DIR), the environment (PB_DATA_DIR,
// PB_CACHE_DIR, PB_ASSETS_DIR), else the default: $XDG_DATA_HOME/picture-book (~/.local/share),
// $XDG_CACHE_HOME/picture-book (~/.cache), and the assets/ folder next to the executable or in the
// source tree. The data and cache folders are created (owner-only) on first use.
class Paths {
public:
    static std::string persistentDataPath();
    static std::string temporaryCachePath();
    static std::string assetsPath();

    // Takes the three options from the command line; other arguments are left alone.
    static void Configure(int argc, const char* const* argv);
    static void SetPersistentDataPath(std::string path);
    static void SetTemporaryCachePath(std::string path);
    static void SetAssetsPath(std::string path);
    // Forgets options and explicit settings (environment and defaults apply again).
    static void Reset();
};

}  // namespace engine
