/*
 * Declares the actions that can be run on a node or nested in one another. Instant ones act once,
 * interval ones follow progress over a duration, and composites hold children and pass them local
 * time. Objects come from the static create functions, which return a pointer the caller does not
 * own. The By variants reuse the To classes and differ only in a relative_ flag set at creation.
 * An action keeps its run state inside itself, so one object should not run on two nodes at once.
 */
#pragma once
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/core/Action.h"
#include "engine/core/Types.h"

namespace eng {

// ---- instant ----
class CallFunc : public InstantAction {
public:
    static CallFunc* create(std::function<void()> fn);
    void execute() override;
private:
    // May be empty, in which case execute does nothing.
    std::function<void()> fn_;
};

class Show : public InstantAction {
public:
    static Show* create();
    void execute() override;
};

class Hide : public InstantAction {
public:
    static Hide* create();
    void execute() override;
};

class Place : public InstantAction {
public:
    static Place* create(Vec2 p);
    void execute() override;
private:
    // Stored at creation and applied as an absolute position when the action fires.
    Vec2 pos_;
};

// Removes its target from the parent (with cleanup); the node lives until the frame ends.
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create();
    void execute() override;
};

// ---- interval ----
class DelayTime : public IntervalAction {
public:
    static DelayTime* create(double seconds);
private:
    using IntervalAction::IntervalAction;
};

// Runs children one after another. A child that never finishes, such as RepeatForever, keeps the
// ones behind it from starting.
class Sequence : public Action {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    ~Sequence() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void advanceTo(double t) override;
    // Also true for an empty sequence, since index_ starts at 0.
    bool isDone() const override { return index_ >= actions_.size(); }
    double getDuration() const override { return duration_; }
private:
    std::vector<RefPtr<Action>> actions_;
    // Start time of each child in local seconds, parallel to actions_.
    std::vector<double> offsets_;
    size_t index_ = 0;
    // Whether the child at index_ has had startWithTarget; cleared each time index_ moves on.
    bool childStarted_ = false;
    double duration_ = 0;
};

// Runs its children side by side: all start together and get the same local time.
class Spawn : public Action {
public:
    static Spawn* create(std::initializer_list<Action*> actions);
    ~Spawn() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void advanceTo(double t) override;
    bool isDone() const override;
    double getDuration() const override { return duration_; }
private:
    std::vector<RefPtr<Action>> actions_;
    double duration_ = 0;
};

// Runs the inner action `times` times back to back.
class Repeat : public Action {
public:
    static Repeat* create(Action* inner, unsigned times);
    ~Repeat() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void advanceTo(double t) override;
    bool isDone() const override { return done_; }
    // The inner duration times the count, so 0.5 seconds three times occupies 1.5 seconds in an
    // enclosing sequence.
    double getDuration() const override { return inner_->getDuration() * times_; }
private:
    RefPtr<Action> inner_;
    unsigned times_ = 1;
    // Finished cycles so far; times the inner duration, it gives the start of the current one.
    unsigned cycle_ = 0;
    bool done_ = false;
};

// Restarts its inner action until it is stopped from outside.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* inner);
    ~RepeatForever() override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void advanceTo(double t) override;
    bool isDone() const override { return false; }
    // There is no finite length to report, and isDone, not this value, keeps an enclosing Sequence
    // from moving on.
    double getDuration() const override { return 0; }
private:
    RefPtr<Action> inner_;
    // Local time at which the current cycle began; it grows by the inner duration with each
    // finished cycle.
    double cycleStart_ = 0;
};

// Moves in a straight line. Each update writes start plus a share of the delta, so other changes
// to the position during the run are overwritten.
class MoveTo : public IntervalAction {
public:
    static MoveTo* create(double d, Vec2 to);
    void startWithTarget(Node* t) override;
    void update(float p) override;
protected:
    MoveTo(double d) : IntervalAction(d) {}
    // start_ is read when the action starts. delta_ is worked out then from to_, except in the
    // relative form, where create sets it and to_ is unused.
    Vec2 start_, delta_, to_;
    bool relative_ = false;
};

class MoveBy : public MoveTo {
public:
    static MoveBy* create(double d, Vec2 by);
private:
    using MoveTo::MoveTo;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(double d, float s);
    static ScaleTo* create(double d, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float p) override;
protected:
    ScaleTo(double d) : IntervalAction(d) {}
    // The pair with 0 in the name is the scale at the start; the other is the target scale, or the
    // factor when relative_ is set.
    float sx0_ = 1, sy0_ = 1, sx_ = 1, sy_ = 1;
    bool relative_ = false;
};

class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(double d, float s);
    static ScaleBy* create(double d, float sx, float sy);
private:
    using ScaleTo::ScaleTo;
};

// Turns to an absolute angle in degrees, adjusting the difference by a full turn when it passes
// 180 either way.
class RotateTo : public IntervalAction {
public:
    static RotateTo* create(double d, float deg);
    void startWithTarget(Node* t) override;
    void update(float p) override;
protected:
    RotateTo(double d) : IntervalAction(d) {}
    // angle_ keeps the requested value, while start_ and delta_ are worked out anew on each start.
    float start_ = 0, delta_ = 0, angle_ = 0;
    bool relative_ = false;
};

// Turns by the full given amount: 720 makes two whole turns, as the shortening in RotateTo is
// skipped.
class RotateBy : public RotateTo {
public:
    static RotateBy* create(double d, float deg);
private:
    using RotateTo::RotateTo;
};

class FadeTo : public IntervalAction {
public:
    static FadeTo* create(double d, uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float p) override;
protected:
    FadeTo(double d) : IntervalAction(d) {}
    // from_ is replaced by the node's opacity at each start, so its default is never used for a
    // fade.
    uint8_t from_ = 255, to_ = 255;
};

class FadeIn : public FadeTo {
public:
    static FadeIn* create(double d);
private:
    using FadeTo::FadeTo;
};

class FadeOut : public FadeTo {
public:
    static FadeOut* create(double d);
private:
    using FadeTo::FadeTo;
};

class TintTo : public IntervalAction {
public:
    static TintTo* create(double d, Color3B to);
    void startWithTarget(Node* t) override;
    void update(float p) override;
private:
    TintTo(double d) : IntervalAction(d) {}
    Color3B from_, to_;
};

// Points are absolute positions for BezierTo and offsets from the start position for BezierBy.
struct BezierConfig {
    Vec2 control1, control2, end;
};

class BezierTo : public IntervalAction {
public:
    static BezierTo* create(double d, const BezierConfig& c);
    void startWithTarget(Node* t) override;
    void update(float p) override;
protected:
    BezierTo(double d) : IntervalAction(d) {}
    BezierConfig config_;
    Vec2 start_;
    bool relative_ = false;
};

class BezierBy : public BezierTo {
public:
    static BezierBy* create(double d, const BezierConfig& c);
private:
    using BezierTo::BezierTo;
};

// Eases an interval action's progress.
class EaseAction : public IntervalAction {
public:
    // In starts slowly and Out ends slowly for rates above 1, InOut does both; a rate of 1 leaves
    // progress unchanged.
    enum class Kind { In, Out, InOut };
    static EaseAction* create(IntervalAction* inner, Kind kind, float rate);
    ~EaseAction() override;
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float p) override;
private:
    // Reads the inner duration at once, so inner must not be null; the duration is fixed from then
    // on.
    EaseAction(IntervalAction* inner, Kind k, float rate);
    // Held by reference for the life of this action, and stopped along with it.
    RefPtr<IntervalAction> inner_;
    Kind kind_;
    float rate_;
};

inline EaseAction* EaseIn(IntervalAction* a, float rate) { return EaseAction::create(a, EaseAction::Kind::In, rate); }
inline EaseAction* EaseOut(IntervalAction* a, float rate) { return EaseAction::create(a, EaseAction::Kind::Out, rate); }
inline EaseAction* EaseInOut(IntervalAction* a, float rate) {
    return EaseAction::create(a, EaseAction::Kind::InOut, rate);
}

}  // namespace eng
