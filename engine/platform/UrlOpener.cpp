/*
 * Checks a link, picks the program and starts it detached with the link as its last argument. Open
 * runs IsAllowed first, so a refused link reaches neither a launcher nor a process. The program
 * and launcher are shared state behind a mutex, copied out before use.
 */
#include "engine/platform/UrlOpener.h"

#include <cstdlib>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/platform/Process.h"

namespace engine {
namespace {

struct OpenerState {
    std::mutex mutex;
    std::string program;
    UrlOpener::Launcher launcher;
};

OpenerState& State() {
    static OpenerState state;
    return state;
}

// Only text is folded to lower case, ASCII letters alone, so prefix must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

}  // namespace

bool UrlOpener::IsAllowed(std::string_view url) {
    // Unsigned, so the bytes of UTF-8 text, 0x80 and up, are not taken for control characters
    // below 0x20.
    for (unsigned char c : url) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    if (StartsWithNoCase(url, "http://")) return url.size() > 7;
    if (StartsWithNoCase(url, "https://")) return url.size() > 8;
    if (StartsWithNoCase(url, "mailto:")) return url.size() > 7;
    return false;
}

void UrlOpener::SetProgram(std::string program) {
    std::lock_guard lock(State().mutex);
    State().program = std::move(program);
}

std::string UrlOpener::Program() {
    {
        std::lock_guard lock(State().mutex);
        if (!State().program.empty()) return State().program;
    }
    const char* env = std::getenv("PB_URL_OPENER");
    return env && *env ? env : "xdg-open";
}

void UrlOpener::SetLauncher(Launcher launcher) {
    std::lock_guard lock(State().mutex);
    State().launcher = std::move(launcher);
}

bool UrlOpener::Open(const std::string& url) {
    if (!IsAllowed(url)) {
        Log::Warning("Refused to open a link that is not http, https or mailto");
        return false;
    }
    std::vector<std::string> argv = {Program(), url};
    Launcher launcher;
    {
        // The launcher is called on a copy outside the lock, so it may call SetLauncher or Program
        // itself.
        std::lock_guard lock(State().mutex);
        launcher = State().launcher;
    }
    bool started = launcher ? launcher(argv) : Process::SpawnDetached(argv);
    if (!started) Log::Warning("Could not start " + argv[0] + " to open a link");
    return started;
}

}  // namespace engine
