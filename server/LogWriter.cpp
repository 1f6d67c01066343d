/*
 * Lines pushed by callers wait in a shared queue until a detached thread writes them to the
 * descriptor in arrival order. The mutex is released during each write, so a blocked descriptor
 * holds up that thread and not the callers. flushFor waits until the queue is empty and no write
 * is under way, or until its limit passes.
 */
#include "server/LogWriter.h"

#include <unistd.h>

#include <cerrno>
#include <thread>

namespace ksrv {

LogWriter::LogWriter(int fd, std::size_t maxQueued) : q_(std::make_shared<Queue>()) {
    q_->fd = fd;
    q_->max = maxQueued;
    std::thread(run, q_).detach();
}

void LogWriter::push(std::string line) {
    std::lock_guard<std::mutex> lock(q_->mutex);
    if (q_->lines.size() >= q_->max) {
        ++q_->dropped;
        return;
    }
    // The note takes a slot of its own: with max 10 and 9 lines queued, the queue ends at 11.
    if (q_->dropped > 0) {
        std::string note = std::to_string(q_->dropped);
        note += " log lines dropped: the output was not read\n";
        q_->lines.push_back(std::move(note));
        q_->dropped = 0;
    }
    q_->lines.push_back(std::move(line));
    q_->wake.notify_one();
}

void LogWriter::flushFor(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> lock(q_->mutex);
    q_->drained.wait_for(lock, limit, [this] { return q_->lines.empty() && !q_->writing; });
}

void LogWriter::run(std::shared_ptr<Queue> q) {
    std::unique_lock<std::mutex> lock(q->mutex);
    while (true) {
        q->wake.wait(lock, [&] { return !q->lines.empty(); });
        std::string line = std::move(q->lines.front());
        q->lines.pop_front();
        // Set before unlocking, because the line has already left the queue and flushFor would
        // otherwise see it as written.
        q->writing = true;
        lock.unlock();
        std::size_t done = 0;
        while (done < line.size()) {
            ssize_t n = ::write(q->fd, line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += std::size_t(n);
        }
        lock.lock();
        q->writing = false;
        if (q->lines.empty()) q->drained.notify_all();
    }
}

}  // namespace ksrv
