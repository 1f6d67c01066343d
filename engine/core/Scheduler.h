#pragma once
#include <climits>
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

namespace eng {

class Node;

// Per-frame updates and timers, keyed by target. Time only moves when update() is called,
// so a virtual clock gives exact, repeatable firing frames.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = UINT_MAX;
    // Slack for float sums of frame intervals (60 x 1/60 must reach 1.0).
    static constexpr double kEpsilon = 1e-5;

    void scheduleUpdate(const void* target, std::function<void(float)> fn, bool paused);
    void unscheduleUpdate(const void* target);
    // interval 0 = every frame; repeat = extra runs after the first (kRepeatForever).
    void schedule(std::function<void(float)> fn, const void* target, float interval, unsigned repeat,
                  float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);
    bool isTargetPaused(const void* target) const;

    void update(float dt);
    double elapsedTime() const { return clock_; }

private:
    struct UpdateEntry {
        const void* target;
        std::function<void(float)> fn;
        bool paused;
        bool dead = false;
    };
    struct Timer {
        const void* target;
        std::string key;
        std::function<void(float)> fn;
        double interval;
        unsigned repeat;
        double delay;
        double elapsed = 0;
        unsigned runs = 0;
        bool paused = false;
        bool dead = false;
    };
    void compact();

    std::vector<UpdateEntry> updates_;
    std::vector<Timer> timers_;
    std::unordered_set<const void*> paused_;
    bool inUpdate_ = false;
    double clock_ = 0;
};

}  // namespace eng
