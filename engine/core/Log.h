#pragma once
// One way to report: every message of the engine and the game goes through log(), so a
// test can capture it and a run can choose how much it sees.
#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class LogLevel { Debug = 0, Info = 1, Warning = 2, Error = 3 };

// Where finished lines go (without a trailing newline). The default writes to stderr.
using LogSink = std::function<void(LogLevel, const std::string&)>;

// printf-style; one trailing newline in the format is dropped.
void log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));
void logDebug(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Messages below `level` are dropped (default Info; KALOA_LOG=debug|info|warning|error).
void setLogLevel(LogLevel level);
LogLevel logLevel();
// An empty sink restores the default. Returns the sink it replaced.
LogSink setLogSink(LogSink sink);

// Collects lines while it lives and puts the previous sink back after.
class LogCapture {
public:
    explicit LogCapture(LogLevel level = LogLevel::Debug);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    bool contains(const std::string& part) const;

private:
    std::vector<Line> lines_;
    LogSink previous_;
    LogLevel previousLevel_;
};

}  // namespace eng
