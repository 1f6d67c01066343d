#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace testing_support {

// A program run as a child, fed through a pipe to its standard input and read through
// one from its standard output; its standard error is appended to `errorFile`, or is
// the test's own when that is empty. The program is looked up in PATH unless the name
// holds a slash. Started with posix_spawn and close-on-exec pipes, so nothing runs in the
// child before the program (the test process may have threads) and a child never holds
// another child's pipe open. A child still running at destruction is killed.
class PipedChild {
public:
    explicit PipedChild(const std::vector<std::string>& args, const std::string& errorFile = "");
    ~PipedChild();
    PipedChild(const PipedChild&) = delete;
    PipedChild& operator=(const PipedChild&) = delete;

    bool running() const { return pid_ > 0; }
    // All of `text`, or false (the child is gone; SIGPIPE is the caller's to ignore).
    bool write(const std::string& text);
    // The next line of its output without the newline; false at the end of the output.
    bool readLine(std::string& line);
    // Reads until the output holds `marker`; false when the output ends first. What was
    // read, the marker included, is appended to `got`.
    bool readUntil(const std::string& marker, std::string& got);
    // Closes its input and waits for it to exit; the exit status, or -1 when it was
    // killed by a signal or never started.
    int finish();
    // SIGKILL, and reaped.
    void kill9();

private:
    bool fill();
    void reap(int* status);

    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    std::string pending_;  // read from its output, not yet handed out
};

}  // namespace testing_support
