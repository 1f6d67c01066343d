// The movie's playing time, read on a worker: a slow or silent movie server must not hold
// the frame. The answer is picked up by a timer of the caller's node, so it arrives on the
// main thread and never after the caller is gone.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/core/Node.h"
#include "engine/net/MediaProbe.h"
#include "engine/platform/Application.h"
#include "services/KelNative.h"

namespace {

using Clock = std::chrono::steady_clock;
// The caller hears this long after the read's own timeout at the latest, even while the
// worker is still stuck somewhere the timeout does not reach (a name lookup).
constexpr auto kGrace = std::chrono::milliseconds(250);

struct Probe {
    std::atomic<bool> abort{false};
    std::atomic<bool> done{false};
    double seconds = -1;  // written by the worker before `done`
    Clock::time_point deadline;
    std::thread worker;

    bool answerDue() const { return !done && !abort && Clock::now() < deadline; }
};

// Every read of the process. Finished workers are joined on the main thread at the next
// start; the rest are stopped and joined when the process ends.
class Probes {
public:
    static Probes& shared() {
        static Probes probes;
        return probes;
    }

    ~Probes() {
        for (auto& p : all_) p->abort = true;
        for (auto& p : all_)
            if (p->worker.joinable()) p->worker.join();
    }

    std::shared_ptr<Probe> start(const std::string& url, int timeoutMs) {
        joinFinished();
        auto probe = std::make_shared<Probe>();
        probe->deadline = Clock::now() + std::chrono::milliseconds(timeoutMs) + kGrace;
        Probe* p = probe.get();  // kept alive by all_ until its worker is joined
        {
            std::lock_guard<std::mutex> lk(mutex_);
            all_.push_back(probe);
        }
        p->worker = std::thread([this, p, url, timeoutMs] {
            const double seconds = eng::probeMediaDuration(url, timeoutMs, &p->abort);
            {
                std::lock_guard<std::mutex> lk(mutex_);
                p->seconds = seconds;
                p->done = true;
            }
            changed_.notify_all();
        });
        // Headless frames wait for the answer, so a replay plays the same on any machine.
        eng::Application::shared().addIoWait(
            "videoTime", [this] { waitForAnswers(); }, [this] { return answersDue(); });
        return probe;
    }

private:
    bool answersDueLocked() const {
        for (const auto& p : all_)
            if (p->answerDue()) return true;
        return false;
    }
    bool answersDue() {
        std::lock_guard<std::mutex> lk(mutex_);
        return answersDueLocked();
    }
    void waitForAnswers() {
        std::unique_lock<std::mutex> lk(mutex_);
        Clock::time_point last = Clock::now();
        for (const auto& p : all_)
            if (p->answerDue()) last = std::max(last, p->deadline);
        changed_.wait_until(lk, last, [this] { return !answersDueLocked(); });
    }
    void joinFinished() {
        std::vector<std::shared_ptr<Probe>> finished;
        {
            std::lock_guard<std::mutex> lk(mutex_);
            for (auto it = all_.begin(); it != all_.end();) {
                if ((*it)->done) {
                    finished.push_back(*it);
                    it = all_.erase(it);
                } else {
                    ++it;
                }
            }
        }
        for (auto& p : finished) p->worker.join();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::shared_ptr<Probe>> all_;
};

// Held by the caller's timer: when the timer goes (answer delivered, or the node gone),
// a read still running is stopped.
struct StopWhenDropped {
    explicit StopWhenDropped(std::shared_ptr<Probe> p) : probe(std::move(p)) {}
    StopWhenDropped(const StopWhenDropped&) = delete;
    StopWhenDropped& operator=(const StopWhenDropped&) = delete;
    ~StopWhenDropped() { probe->abort = true; }
    const std::shared_ptr<Probe> probe;
};

}  // namespace

void KelNative::getVideoUrlTime(const std::string& url, eng::Node* owner, std::function<void(float)> onTime,
                                int timeoutMs) {
    if (!owner || !onTime) return;
    static unsigned serial = 0;
    const std::string key = "videoUrlTime" + std::to_string(++serial);
    auto hold = std::make_shared<StopWhenDropped>(Probes::shared().start(url, timeoutMs));
    owner->schedule(
        [owner, key, hold, onTime](float) {
            const Probe& p = *hold->probe;
            if (!p.done && Clock::now() < p.deadline) return;
            const double seconds = p.done ? p.seconds : -1;
            const auto deliver = onTime;  // the timer and what it holds go with unschedule
            owner->unschedule(key);
            deliver(seconds > 0 ? static_cast<float>(seconds) : 0.f);
        },
        0, key);
}
