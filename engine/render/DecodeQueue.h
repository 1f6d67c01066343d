#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/render/PictureFile.h"

namespace eng {

// Decodes picture files on one worker thread. Only decoding happens there; textures
// are made on the main thread from what take() hands back.
class DecodeQueue {
public:
    DecodeQueue() = default;
    ~DecodeQueue();
    DecodeQueue(const DecodeQueue&) = delete;
    DecodeQueue& operator=(const DecodeQueue&) = delete;

    void request(const std::string& name, const std::string& path);
    bool has(const std::string& name) const;
    // Forgets every request not in `keep` that has not started; finished ones are freed.
    void keepOnly(const std::vector<std::string>& keep);
    // The picture for `name`, waiting for the worker if it is decoding it now. A request
    // not yet started is taken back and decoded on the calling thread. nullopt when
    // `name` was never requested.
    std::optional<DecodedPicture> claim(const std::string& name);
    // One finished picture, oldest first, or nullopt.
    std::optional<std::pair<std::string, DecodedPicture>> takeFinished();
    // Pictures are megabytes each, and glibc keeps freed ones in its heaps (its mmap
    // threshold rises once big blocks are freed): the process would go on holding the
    // largest set of views it ever drew. Once the queue is idle, the worker hands the
    // free pages back, off the main thread (it walks every heap).
    void trimWhenIdle();
    // Stops the worker and frees everything pending.
    void stop();
    size_t decodedCount() const { return decoded_; }

private:
    struct Job {
        std::string name, path;
    };
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::deque<Job> waiting_;
    std::string busyName_;
    std::deque<std::pair<std::string, DecodedPicture>> finished_;
    std::thread worker_;
    bool stopping_ = false, trim_ = false;
    std::atomic<size_t> decoded_{0};
};

}  // namespace eng
