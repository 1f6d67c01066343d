/*
 * Base timing for actions: starting one clears its clock and flags so it can run again, and
 * advanceTo turns local time into a progress update or a single execute.
 */
#include "engine/core/Action.h"

#include <algorithm>

namespace eng {

void Action::startWithTarget(Node* target) {
    target_ = target;
    elapsed_ = 0;
    stopped_ = false;
}

void Action::stop() { stopped_ = true; }

void IntervalAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void IntervalAction::advanceTo(double t) {
    if (done_) return;
    elapsed_ = std::max(0.0, t);
    // A run of 0.3 seconds already counts as finished at 0.299995, and the last update gets
    // progress of exactly 1.
    if (duration_ <= 0 || elapsed_ + kEpsilon >= duration_) {
        update(1.f);
        done_ = true;
        return;
    }
    update(static_cast<float>(elapsed_ / duration_));
}

void InstantAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void InstantAction::advanceTo(double t) {
    if (done_ || t + kEpsilon < 0) return;
    elapsed_ = t;
    // Set before execute, so a callback that advances this action again cannot run it twice.
    done_ = true;
    execute();
}

}  // namespace eng
