#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The engine log: one line per message to stderr, optionally mirrored to a file, and to
// listeners (tests capture lines through a listener). Safe to call from any thread.
class Log {
public:
    enum class Level { Debug = 0, Info = 1, Warning = 2, Error = 3, Exception = 4 };
    using Listener = std::function<void(Level, std::string_view)>;

    static void Write(Level level, std::string_view message);
    static void Debug(std::string_view message) { Write(Level::Debug, message); }
    static void Info(std::string_view message) { Write(Level::Info, message); }
    static void Warning(std::string_view message) { Write(Level::Warning, message); }
    static void Error(std::string_view message) { Write(Level::Error, message); }
    static void Exception(std::string_view message) { Write(Level::Exception, message); }

    // Lines below this level are dropped (default Info; PB_LOG_LEVEL=debug|info|warning|error).
    static void SetMinimumLevel(Level level);
    static Level MinimumLevel();
    // Mirror every line to this file (appended); empty path closes it.
    static void SetFile(const std::string& path);
    // Silence stderr (tests that expect errors keep their output readable).
    static void SetStderr(bool enabled);

    // Returns a token for RemoveListener.
    static int AddListener(Listener listener);
    static void RemoveListener(int token);

    static const char* LevelName(Level level);
};

// Collects log lines while alive; for tests that check what was logged.
class LogCapture {
public:
    explicit LogCapture(bool quiet = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        Log::Level level;
        std::string text;
    };
    std::vector<Line> Lines() const;
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<Line> lines_;
    int token_ = 0;
    bool quiet_ = true;
};

}  // namespace engine
