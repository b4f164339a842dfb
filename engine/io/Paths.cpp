#include "engine/io/Paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <optional>
#include <string_view>

#include "engine/io/Files.h"

#ifndef PB_DEFAULT_ASSETS_DIR
#define PB_DEFAULT_ASSETS_DIR "assets"
#endif

namespace engine {
namespace {

struct PathState {
    std::mutex mutex;
    std::optional<std::string> data, cache, assets;
    bool dataMade = false, cacheMade = false;
};

PathState& State() {
    static PathState state;
    return state;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::string(v) : std::string();
}

std::string Home() {
    std::string home = Env("HOME");
    if (!home.empty()) return home;
    if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/tmp";
}

std::string StripTrailingSlash(std::string p) {
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    return p;
}

std::string DefaultData() {
    std::string base = Env("XDG_DATA_HOME");
    if (base.empty() || base[0] != '/') base = Home() + "/.local/share";
    return base + "/picture-book";
}

std::string DefaultCache() {
    std::string base = Env("XDG_CACHE_HOME");
    if (base.empty() || base[0] != '/') base = Home() + "/.cache";
    return base + "/picture-book";
}

std::string DefaultAssets() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n > 0) {
        std::string dir(exe, static_cast<size_t>(n));
        dir = dir.substr(0, dir.rfind('/'));
        if (Files::IsDirectory(dir + "/assets")) return dir + "/assets";
    }
    return PB_DEFAULT_ASSETS_DIR;
}

std::string Resolve(std::optional<std::string>& chosen, const char* env, std::string (*fallback)(), bool create,
                    bool& made) {
    std::string path;
    if (chosen) {
        path = *chosen;
    } else {
        path = Env(env);
        if (path.empty()) path = fallback();
    }
    path = StripTrailingSlash(path);
    if (create && !made) {
        Files::CreateDirectories(path, 0700);
        made = true;
    }
    return path;
}

}  // namespace

std::string Paths::persistentDataPath() {
    PathState& s = State();
    std::lock_guard lock(s.mutex);
    return Resolve(s.data, "PB_DATA_DIR", DefaultData, true, s.dataMade);
}

std::string Paths::temporaryCachePath() {
    PathState& s = State();
    std::lock_guard lock(s.mutex);
    return Resolve(s.cache, "PB_CACHE_DIR", DefaultCache, true, s.cacheMade);
}

std::string Paths::assetsPath() {
    PathState& s = State();
    std::lock_guard lock(s.mutex);
    bool unused = true;
    return Resolve(s.assets, "PB_ASSETS_DIR", DefaultAssets, false, unused);
}

void Paths::Configure(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i] ? argv[i] : "";
        for (auto [option, setter] : {std::pair{std::string_view("--data"), &Paths::SetPersistentDataPath},
                                      std::pair{std::string_view("--cache"), &Paths::SetTemporaryCachePath},
                                      std::pair{std::string_view("--assets"), &Paths::SetAssetsPath}}) {
            if (arg == option && i + 1 < argc && argv[i + 1]) {
                setter(argv[++i]);
                break;
            }
            if (arg.size() > option.size() + 1 && arg.substr(0, option.size()) == option && arg[option.size()] == '=') {
                setter(std::string(arg.substr(option.size() + 1)));
                break;
            }
        }
    }
}

void Paths::SetPersistentDataPath(std::string path) {
    PathState& s = State();
    std::lock_guard lock(s.mutex);
    s.data = std::move(path);
    s.dataMade = false;
}

void Paths::SetTemporaryCachePath(std::string path) {
    PathState& s = State();
    std::lock_guard lock(s.mutex);
    s.cache = std::move(path);
    s.cacheMade = false;
}

void Paths::SetAssetsPath(std::string path) {
    PathState& s = State();
    std::lock_guard lock(s.mutex);
    s.assets = std::move(path);
}

void Paths::Reset() {
    PathState& s = State();
    std::lock_guard lock(s.mutex);
    s.data.reset();
    s.cache.reset();
    s.assets.reset();
    s.dataMade = s.cacheMade = false;
}

}  // namespace engine
