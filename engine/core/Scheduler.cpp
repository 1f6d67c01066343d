/*
 * Calls per-frame functions and then keyed timers each time update() is given a time step. Entries
 * live in two vectors, and while update() walks them a removal only marks them dead, so indexes
 * hold until compact() erases them at the end. Pausing flags the present entries and also
 * remembers the target, so that entries added later start paused.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

namespace eng {

void Scheduler::scheduleUpdate(const void* target, std::function<void(float)> fn, bool paused) {
    // A live entry wins over a second call, whose function is dropped; a dead one does not block,
    // so a target can unschedule and reschedule within one callback.
    for (auto& u : updates_)
        if (u.target == target && !u.dead) return;
    updates_.push_back({target, std::move(fn), paused || paused_.count(target) > 0});
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto& u : updates_)
        if (u.target == target) u.dead = true;
    if (!inUpdate_) compact();
}

void Scheduler::schedule(std::function<void(float)> fn, const void* target, float interval, unsigned repeat,
                         float delay, bool paused, const std::string& key) {
    for (auto& t : timers_) {
        if (t.target == target && t.key == key && !t.dead) {
            // Rescheduling a key only changes its timing.
            t.interval = interval;
            t.repeat = repeat;
            // Elapsed time, the run count and the paused flag carry over, so a new delay matters
            // only before the first run.
            t.delay = delay;
            t.fn = std::move(fn);
            return;
        }
    }
    Timer t{target, key, std::move(fn), interval, repeat, delay};
    t.paused = paused || paused_.count(target) > 0;
    timers_.push_back(std::move(t));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto& t : timers_)
        if (t.target == target && t.key == key) t.dead = true;
    if (!inUpdate_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    for (auto& t : timers_)
        if (t.target == target && t.key == key && !t.dead) return true;
    return false;
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto& t : timers_)
        if (t.target == target) t.dead = true;
    for (auto& u : updates_)
        if (u.target == target) u.dead = true;
    // Targets are known by address, so forgetting the pause keeps a later object at the same
    // address from starting paused.
    paused_.erase(target);
    if (!inUpdate_) compact();
}

void Scheduler::unscheduleAll() {
    for (auto& t : timers_) t.dead = true;
    for (auto& u : updates_) u.dead = true;
    paused_.clear();
    if (!inUpdate_) compact();
}

void Scheduler::pauseTarget(const void* target) {
    paused_.insert(target);
    for (auto& t : timers_)
        if (t.target == target) t.paused = true;
    for (auto& u : updates_)
        if (u.target == target) u.paused = true;
}

void Scheduler::resumeTarget(const void* target) {
    paused_.erase(target);
    for (auto& t : timers_)
        if (t.target == target) t.paused = false;
    for (auto& u : updates_)
        if (u.target == target) u.paused = false;
}

bool Scheduler::isTargetPaused(const void* target) const { return paused_.count(target) > 0; }

void Scheduler::update(float dt) {
    clock_ += dt;
    inUpdate_ = true;
    // Index loops: callbacks may schedule more (appended, first run next frame).
    size_t n = updates_.size();
    for (size_t i = 0; i < n; ++i) {
        if (updates_[i].dead || updates_[i].paused) continue;
        auto fn = updates_[i].fn;  // the entry may move if the vector grows
        fn(dt);
    }
    // Counted after the update callbacks, so a timer they add is stepped this frame already; one
    // added by a timer callback waits for the next.
    n = timers_.size();
    for (size_t i = 0; i < n; ++i) {
        Timer* t = &timers_[i];
        if (t->dead || t->paused) continue;
        t->elapsed += dt;
        // With interval 0.5 and no delay the first run is due at 0.5; with delay 2 it is due at 2,
        // and later runs follow 0.5 apart.
        double due = t->runs == 0 ? t->delay + (t->delay > 0 ? 0 : t->interval) : t->interval;
        // A long step is caught up: interval 0.1 and dt 0.35 give three runs, each passed 0.1, and
        // leave 0.05.
        while (!t->dead && !t->paused && t->elapsed + kEpsilon >= due) {
            t->elapsed -= due;
            if (t->elapsed < 0) t->elapsed = 0;
            // Repeat 2 gives three runs, as runs is 0, 1 and then 2 here. Marking the timer dead
            // before the call lets the callback schedule the same key afresh.
            bool last = t->repeat != kRepeatForever && t->runs >= t->repeat;
            ++t->runs;
            if (last) t->dead = true;
            auto fn = t->fn;
            fn(static_cast<float>(due));
            t = &timers_[i];  // callbacks may have grown the vector
            if (due <= 0) break;  // every-frame timers run once per frame
            due = t->interval;
        }
    }
    inUpdate_ = false;
    compact();
}

void Scheduler::compact() {
    updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const UpdateEntry& u) { return u.dead; }),
                   updates_.end());
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.dead; }),
                  timers_.end());
}

}  // namespace eng
