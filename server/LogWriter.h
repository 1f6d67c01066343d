#pragma once
// Request-log lines go to standard output from a thread of their own, so a
// reader that stops draining the pipe can never stall the server loop. When
// the queue is full, lines are dropped and counted.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace ksrv {

class LogWriter {
public:
    explicit LogWriter(int fd, std::size_t maxQueued = 10000);
    void push(std::string line);
    // Waits at most `limit` for the queue to empty; the writer thread is never joined.
    void flushFor(std::chrono::milliseconds limit);

private:
    // Shared with the writer thread, which may outlive this object.
    struct Queue {
        int fd;
        std::size_t max;
        std::mutex mutex;
        std::condition_variable wake, drained;
        std::deque<std::string> lines;
        std::size_t dropped = 0;
        bool writing = false;
    };
    static void run(std::shared_ptr<Queue> q);
    std::shared_ptr<Queue> q_;
};

}  // namespace ksrv
