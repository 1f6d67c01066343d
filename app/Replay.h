#pragma once
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

// One command of a replay script.
struct ReplayCommand {
    std::string verb;                 // "wait", "tap", ...
    std::vector<std::string> args;    // already split; texts keep their blanks
    int line = 0;
};

// Parses one line; comments and blank lines give nullopt with an empty error.
std::optional<ReplayCommand> parseReplayLine(const std::string& line, int lineNumber, std::string& error);

// Runs replay scripts against the running application.
class ReplayRunner {
public:
    // Writes the layout JSON (design, visible size and the layout globals).
    using LayoutDumper = std::function<std::string()>;
    explicit ReplayRunner(LayoutDumper layout) : layout_(std::move(layout)) {}

    // Runs every line; stops at the first failure with "line N: reason" on stderr.
    // interactive: answers each command with "ok" or "fail: REASON" on stdout.
    bool run(std::istream& in, bool interactive);
    // One command; false with `error` set on failure.
    bool execute(const ReplayCommand& c, std::string& error);

private:
    void frames(double seconds);
    bool tapAt(float x, float y);
    LayoutDumper layout_;
};

// Class name of the running scene's main layer, without namespaces.
std::string runningLayerClassName();
