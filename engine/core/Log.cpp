/*
 * Sends each message that passes the minimum level to stderr, an optional file and the registered
 * listeners, in that order. One shared LogState holds the outputs under a mutex, while the minimum
 * is atomic so that dropped messages cost no lock. LogCapture is built on top as a listener that
 * stores lines, so it sees just the messages that pass the same minimum.
 */
#include "engine/core/Log.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool toStderr = true;
    int nextToken = 1;
    std::vector<std::pair<int, Log::Listener>> listeners;
    std::atomic<int> minimum{static_cast<int>(InitialLevel())};

    // Runs once, when the state is first used. The match is exact and lower-case; an unset or
    // unknown value gives Info.
    static Log::Level InitialLevel() {
        const char* env = std::getenv("PB_LOG_LEVEL");
        if (!env) return Log::Level::Info;
        if (!std::strcmp(env, "debug")) return Log::Level::Debug;
        if (!std::strcmp(env, "warning")) return Log::Level::Warning;
        if (!std::strcmp(env, "error")) return Log::Level::Error;
        return Log::Level::Info;
    }
};

LogState& State() {
    static LogState state;
    return state;
}

}  // namespace

const char* Log::LevelName(Level level) {
    switch (level) {
        case Level::Debug: return "debug";
        case Level::Info: return "info";
        case Level::Warning: return "warning";
        case Level::Error: return "error";
        case Level::Exception: return "exception";
    }
    // Reached for a value cast from a number outside the enum.
    return "?";
}

void Log::Write(Level level, std::string_view message) {
    LogState& s = State();
    // Levels compare by number: with Warning (2) as the minimum, Debug (0) and Info (1) are
    // dropped, and Warning, Error and Exception pass.
    if (static_cast<int>(level) < s.minimum.load(std::memory_order_relaxed)) return;
    std::vector<Listener> listeners;
    {
        std::lock_guard lock(s.mutex);
        // The explicit length is needed because a string_view need not end in a zero byte.
        if (s.toStderr) std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
        if (s.file) {
            std::fprintf(s.file, "[%s] %.*s\n", LevelName(level), int(message.size()), message.data());
            // Flushed per line so that the last messages reach the file even if the process then
            // crashes.
            std::fflush(s.file);
        }
        listeners.reserve(s.listeners.size());
        for (auto& entry : s.listeners) listeners.push_back(entry.second);
    }
    // Called outside the lock so a listener may log or remove itself.
    for (auto& listener : listeners) listener(level, message);
}

void Log::SetMinimumLevel(Level level) { State().minimum.store(static_cast<int>(level)); }
Log::Level Log::MinimumLevel() { return static_cast<Level>(State().minimum.load()); }

void Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed before the new one opens. If opening fails, file is null and
    // mirroring stays off without a message.
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::SetStderr(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.toStderr = enabled;
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Tokens count up from 1 and are not reused after a removal, so an old token cannot remove a
    // newer listener.
    int token = s.nextToken++;
    s.listeners.emplace_back(token, std::move(listener));
    return token;
}

void Log::RemoveListener(int token) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [token](const auto& entry) { return entry.first == token; });
}

LogCapture::LogCapture(bool quiet) : quiet_(quiet) {
    if (quiet_) Log::SetStderr(false);
    // The callback holds this object's address, which is why the class cannot be copied and the
    // destructor removes the listener.
    token_ = Log::AddListener([this](Log::Level level, std::string_view text) {
        // Listeners run outside the log's own lock, possibly on several threads at once, so the
        // lines need their own mutex.
        std::lock_guard lock(mutex_);
        lines_.push_back({level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::RemoveListener(token_);
    if (quiet_) Log::SetStderr(true);
}

std::vector<LogCapture::Line> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }

// Counts lines, not occurrences: a line holding the fragment twice adds one. An empty fragment
// matches every line.
int LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (const auto& line : lines_)
        if (line.text.find(fragment) != std::string::npos) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

}  // namespace engine
