/*
 * Decodes picture files on a worker thread and passes the results back through state guarded by
 * one mutex. A job the worker takes moves from waiting_ to busyName_ to finished_, and the lock is
 * released only for slow work, so the other calls stay quick meanwhile. Whoever takes an entry out
 * of finished_ has its surface to free; keepOnly and stop free the surfaces of the entries they
 * discard.
 */
#include "engine/render/DecodeQueue.h"

#include <algorithm>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace eng {

DecodeQueue::~DecodeQueue() { stop(); }

void DecodeQueue::request(const std::string& name, const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    // Cleared before the thread starts, or the new worker would see the flag and return at once.
    if (stopping_) stopping_ = false;  // restarted after a stop
    waiting_.push_back({name, path});
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    wake_.notify_one();
}

bool DecodeQueue::has(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (busyName_ == name) return true;
    auto same = [&](const auto& e) { return e.first == name; };
    return std::any_of(waiting_.begin(), waiting_.end(), [&](const Job& j) { return j.name == name; }) ||
           std::any_of(finished_.begin(), finished_.end(), same);
}

void DecodeQueue::keepOnly(const std::vector<std::string>& keep) {
    auto kept = [&](const std::string& n) { return std::find(keep.begin(), keep.end(), n) != keep.end(); };
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), [&](const Job& j) { return !kept(j.name); }),
                   waiting_.end());
    for (auto it = finished_.begin(); it != finished_.end();) {
        if (kept(it->first)) {
            ++it;
            continue;
        }
        SDL_FreeSurface(it->second.surface);
        it = finished_.erase(it);
    }
}

std::optional<DecodedPicture> DecodeQueue::claim(const std::string& name) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto pending = std::find_if(waiting_.begin(), waiting_.end(), [&](const Job& j) { return j.name == name; });
    if (pending != waiting_.end()) {
        // Copied out because the erase below destroys the job it belongs to.
        const std::string path = pending->path;
        waiting_.erase(pending);
        lock.unlock();
        DecodedPicture d = decodePictureFile(path);
        lock.lock();
        ++decoded_;
        return d;
    }
    // Passes at once unless the worker is on this very name. The worker stores the result and
    // clears busyName_ under one lock, so the picture is already in finished_ when the wait ends.
    done_.wait(lock, [&] { return busyName_ != name; });
    auto ready = std::find_if(finished_.begin(), finished_.end(), [&](const auto& e) { return e.first == name; });
    if (ready == finished_.end()) return std::nullopt;
    DecodedPicture d = ready->second;
    finished_.erase(ready);
    return d;
}

std::optional<std::pair<std::string, DecodedPicture>> DecodeQueue::takeFinished() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (finished_.empty()) return std::nullopt;
    auto front = std::move(finished_.front());
    finished_.pop_front();
    return front;
}

void DecodeQueue::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        waiting_.clear();
        wake_.notify_all();
    }
    // Joined without the lock, which the worker needs to see the flag or to store the picture it
    // is on. That last picture is then freed below.
    if (worker_.joinable()) worker_.join();
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& f : finished_) SDL_FreeSurface(f.second.surface);
    finished_.clear();
}

void DecodeQueue::trimWhenIdle() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    trim_ = true;
    if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
    wake_.notify_one();
}

void DecodeQueue::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !waiting_.empty() || trim_; });
        if (stopping_) return;
        if (waiting_.empty()) {
            // Cleared before unlocking, so a trim asked for during this one is kept for another
            // round.
            trim_ = false;
            lock.unlock();
#ifdef __GLIBC__
            malloc_trim(0);
#endif
            lock.lock();
            continue;
        }
        Job job = std::move(waiting_.front());
        waiting_.pop_front();
        // Set under the same lock as the pop, so has and claim find the job at every moment.
        busyName_ = job.name;
        lock.unlock();
        DecodedPicture d = decodePictureFile(job.path);
        lock.lock();
        ++decoded_;
        finished_.emplace_back(job.name, d);
        busyName_.clear();
        done_.notify_all();
    }
}

}  // namespace eng
