/*
 * Formats printf-style messages, drops those below the current level and hands the rest, one line
 * at a time, to a process-wide sink or to stderr when none is set. The public functions share a
 * macro that gathers their variadic arguments for emit. A capture replaces both sink and level and
 * restores them when destroyed, so nested captures must end in reverse order of creation.
 */
#include "engine/core/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace eng {
namespace {

// Matching is exact and case-sensitive: an unset variable or a value such as "DEBUG" gives Info.
LogLevel levelFromEnvironment() {
    const char* v = std::getenv("KALOA_LOG");
    if (!v) return LogLevel::Info;
    if (!std::strcmp(v, "debug")) return LogLevel::Debug;
    if (!std::strcmp(v, "warning")) return LogLevel::Warning;
    if (!std::strcmp(v, "error")) return LogLevel::Error;
    return LogLevel::Info;
}

// Worker threads (HTTP, video decode) report too, so the sink is called under a lock.
struct State {
    std::mutex mutex;
    LogSink sink;
    LogLevel level = levelFromEnvironment();
};

// Built on first use, so static initializers elsewhere can already log; the environment is read at
// that moment and not again.
State& state() {
    static State s;
    return s;
}

void writeStderr(LogLevel, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

void emit(LogLevel level, const char* format, va_list args) {
    State& s = state();
    if (level < s.level) return;
    // The arguments are walked twice, to measure and then to write, and a va_list cannot be reused
    // after vsnprintf.
    va_list copy;
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return;
    std::string line(static_cast<size_t>(n), '\0');
    std::vsnprintf(line.data(), line.size() + 1, format, args);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // The sink runs with this non-recursive mutex held, so it must not log or replace the sink
    // itself.
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.sink) s.sink(level, line);
    else writeStderr(level, line);
}

}  // namespace

#define KALOA_EMIT(level)              \
    do {                               \
        va_list args;                  \
        va_start(args, format);        \
        emit(level, format, args);     \
        va_end(args);                  \
    } while (0)

void log(LogLevel level, const char* format, ...) { KALOA_EMIT(level); }
void logDebug(const char* format, ...) { KALOA_EMIT(LogLevel::Debug); }
void logInfo(const char* format, ...) { KALOA_EMIT(LogLevel::Info); }
void logWarning(const char* format, ...) { KALOA_EMIT(LogLevel::Warning); }
void logError(const char* format, ...) { KALOA_EMIT(LogLevel::Error); }

#undef KALOA_EMIT

void setLogLevel(LogLevel level) { state().level = level; }

LogLevel logLevel() { return state().level; }

LogSink setLogSink(LogSink sink) {
    State& s = state();
    std::lock_guard<std::mutex> lock(s.mutex);
    std::swap(s.sink, sink);
    return sink;
}

LogCapture::LogCapture(LogLevel level) : previousLevel_(logLevel()) {
    previous_ = setLogSink([this](LogLevel l, const std::string& text) { lines_.push_back({l, text}); });
    setLogLevel(level);
}

LogCapture::~LogCapture() {
    // Taking the lock here waits for a sink call in progress, so no thread is still appending to
    // lines_ when it is destroyed.
    setLogSink(std::move(previous_));
    setLogLevel(previousLevel_);
}

bool LogCapture::contains(const std::string& part) const {
    for (const Line& l : lines_)
        if (l.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace eng
