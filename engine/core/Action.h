#pragma once
#include "engine/core/Ref.h"

namespace eng {

class Node;

// Base of every action. Time is driven by advanceTo(local seconds since start), so
// composite actions hand each child its exact local time and frames stay exact.
class Action : public Ref {
public:
    static constexpr double kEpsilon = 1e-5;

    virtual void startWithTarget(Node* target);
    virtual void stop();
    // Moves to local time t (seconds since start) and applies the state there.
    virtual void advanceTo(double t) = 0;
    void step(float dt) { advanceTo(elapsed_ + dt); }
    virtual bool isDone() const = 0;
    virtual double getDuration() const = 0;

    Node* getTarget() const { return target_; }
    void setTag(int t) { tag_ = t; }
    int getTag() const { return tag_; }

protected:
    Node* target_ = nullptr;
    double elapsed_ = 0;
    int tag_ = -1;
    bool stopped_ = false;  // stopped from outside (its node was cleaned up)
};

// Runs over a duration and maps progress 0..1 to its effect.
class IntervalAction : public Action {
public:
    void startWithTarget(Node* target) override;
    void advanceTo(double t) override;
    bool isDone() const override { return done_; }
    double getDuration() const override { return duration_; }
    // Progress 0..1 (eased callers may pass values outside that range).
    virtual void update(float progress) {}

protected:
    explicit IntervalAction(double duration) : duration_(duration < 0 ? 0 : duration) {}
    double duration_;
    bool done_ = false;
};

// Takes effect once, at its start.
class InstantAction : public Action {
public:
    void startWithTarget(Node* target) override;
    void advanceTo(double t) override;
    bool isDone() const override { return done_; }
    double getDuration() const override { return 0; }
    virtual void execute() = 0;

protected:
    bool done_ = false;
};

}  // namespace eng
