/*
 * Implements the concrete actions: instant effects, composites that schedule children, and
 * interval actions that map progress to a node property. Each create hands out an autoreleased
 * object, and the composites hold their children by RefPtr. Composites give each child its own
 * local time, so time left over from a finished child flows into the next one. Interval actions
 * read the node's state in startWithTarget and compute every later value from it, so starting must
 * come before updating. EaseAction bends the progress before passing it to the action it wraps.
 */
#include "engine/core/Actions.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"

namespace eng {

namespace {
// Gives the reference from new to the release pool, so the result has to be run or put into a
// composite before the pool drains if it is to live on.
template <class T>
T* finish(T* a) {
    a->autorelease();
    return a;
}
float lerp(float a, float b, float p) { return a + (b - a) * p; }
}  // namespace

// ---- instant ----
CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->fn_ = std::move(fn);
    return finish(a);
}
void CallFunc::execute() {
    if (fn_) fn_();
}

Show* Show::create() { return finish(new Show()); }
void Show::execute() { target_->setVisible(true); }
Hide* Hide::create() { return finish(new Hide()); }
void Hide::execute() { target_->setVisible(false); }

Place* Place::create(Vec2 p) {
    auto* a = new Place();
    a->pos_ = p;
    return finish(a);
}
void Place::execute() { target_->setPosition(pos_); }

RemoveSelf* RemoveSelf::create() { return finish(new RemoveSelf()); }
void RemoveSelf::execute() { target_->removeFromParentAndCleanup(true); }

// Inherits the empty update, so nothing happens but the passing of time.
DelayTime* DelayTime::create(double s) { return finish(new DelayTime(s)); }

// ---- sequence ----
Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

// Stores for each child the sum of the durations before it: children of 1, 0 and 0.5 seconds get
// offsets 0, 1 and 1, and the total is 1.5. Null entries are skipped, so actions_ and offsets_
// stay the same length.
Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* s = new Sequence();
    double at = 0;
    for (Action* a : actions) {
        if (!a) continue;
        s->actions_.emplace_back(a);
        s->offsets_.push_back(at);
        at += a->getDuration();
    }
    s->duration_ = at;
    return finish(s);
}

Sequence::~Sequence() = default;

void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    index_ = 0;
    childStarted_ = false;
}

void Sequence::stop() {
    Action::stop();
    // Only the current child can be running: earlier ones were stopped when they finished, and
    // later ones have not started.
    if (index_ < actions_.size() && childStarted_) actions_[index_]->stop();
}

// Runs as many children as fit into t. With offsets 0, 1 and 1, a jump to t = 1.2 finishes the
// first child, then hands 0.2 to the second and, if that one is done, 0.2 to the third within the
// same call.
void Sequence::advanceTo(double t) {
    elapsed_ = t;
    // Keep this sequence alive: a child's callback may stop it.
    RefPtr<Sequence> keep(this);
    while (index_ < actions_.size()) {
        Action* a = actions_[index_].get();
        if (!childStarted_) {
            // Started only when its turn comes, so a child such as MoveTo reads the position its
            // predecessor left behind.
            a->startWithTarget(target_);
            childStarted_ = true;
        }
        a->advanceTo(t - offsets_[index_]);
        // Tested before isDone, because stop() has already reached this child and no later one may
        // start.
        if (stopped_) break;  // a callback removed our node
        if (!a->isDone()) break;
        a->stop();
        ++index_;
        childStarted_ = false;
    }
}

// ---- spawn ----
Spawn* Spawn::create(std::initializer_list<Action*> actions) {
    auto* s = new Spawn();
    for (Action* a : actions) {
        if (!a) continue;
        s->actions_.emplace_back(a);
        // The longest child sets the duration, while isDone waits for all of them; with no
        // children it is done at once.
        s->duration_ = std::max(s->duration_, a->getDuration());
    }
    return finish(s);
}

Spawn::~Spawn() = default;

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    for (const RefPtr<Action>& a : actions_) a->startWithTarget(target);
}

void Spawn::stop() {
    Action::stop();
    for (const RefPtr<Action>& a : actions_) a->stop();
}

void Spawn::advanceTo(double t) {
    elapsed_ = t;
    // A child's callback may drop the last other reference to this object while the loop still
    // reads actions_.
    RefPtr<Spawn> keep(this);
    for (const RefPtr<Action>& a : actions_)
        if (!a->isDone()) a->advanceTo(t);
}

bool Spawn::isDone() const {
    return std::all_of(actions_.begin(), actions_.end(), [](const RefPtr<Action>& a) { return a->isDone(); });
}

// ---- repeat ----
Repeat* Repeat::create(Action* inner, unsigned times) {
    auto* r = new Repeat();
    r->inner_ = inner;
    r->times_ = times;
    return finish(r);
}

Repeat::~Repeat() = default;

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    cycle_ = 0;
    // With zero repeats it is done before the first advance.
    done_ = times_ == 0;
    inner_->startWithTarget(target);
}

void Repeat::stop() {
    Action::stop();
    inner_->stop();
}

void Repeat::advanceTo(double t) {
    elapsed_ = t;
    RefPtr<Repeat> keep(this);
    double d = inner_->getDuration();
    while (!done_) {
        // The cycle start is multiplied out rather than summed, so rounding does not build up.
        // With d = 0.5, three repeats and t = 1.2, the inner action gets 1.2, 0.7 and then 0.2,
        // where it is still running.
        inner_->advanceTo(t - d * cycle_);
        if (stopped_ || !inner_->isDone()) break;
        inner_->stop();
        if (++cycle_ >= times_) {
            done_ = true;
            break;
        }
        inner_->startWithTarget(target_);
        if (d <= 0) continue;  // zero-length inner actions all run in this frame
    }
}

RepeatForever* RepeatForever::create(Action* inner) {
    auto* r = new RepeatForever();
    r->inner_ = inner;
    return finish(r);
}

RepeatForever::~RepeatForever() = default;

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    cycleStart_ = 0;
    inner_->startWithTarget(target);
}

void RepeatForever::stop() {
    Action::stop();
    inner_->stop();
}

void RepeatForever::advanceTo(double t) {
    elapsed_ = t;
    RefPtr<RepeatForever> keep(this);
    double d = inner_->getDuration();
    // Catches up on missed cycles: with d = 0.4 and t = 1.0 the inner action gets 1.0, 0.6 and
    // 0.2. The cap bounds the work of one call when cycles are tiny; cycleStart_ is kept, so the
    // next call goes on from there.
    for (int guard = 0; guard < 1000; ++guard) {
        inner_->advanceTo(t - cycleStart_);
        if (stopped_ || !inner_->isDone()) break;
        inner_->stop();
        cycleStart_ += d;
        inner_->startWithTarget(target_);
        if (d <= 0) break;  // an instant body runs once per frame
    }
}

// ---- move / scale / rotate / fade / tint ----
MoveTo* MoveTo::create(double d, Vec2 to) {
    auto* a = new MoveTo(d);
    a->to_ = to;
    return finish(a);
}
MoveBy* MoveBy::create(double d, Vec2 by) {
    auto* a = new MoveBy(d);
    a->delta_ = by;
    a->relative_ = true;
    return finish(a);
}
void MoveTo::startWithTarget(Node* t) {
    IntervalAction::startWithTarget(t);
    start_ = t->getPosition();
    // The relative form keeps the delta from create and only rereads its start, so a repeated
    // MoveBy continues from where the last run ended.
    if (!relative_) delta_ = to_ - start_;
}
void MoveTo::update(float p) { target_->setPosition(start_ + delta_ * p); }

ScaleTo* ScaleTo::create(double d, float s) { return create(d, s, s); }
ScaleTo* ScaleTo::create(double d, float sx, float sy) {
    auto* a = new ScaleTo(d);
    a->sx_ = sx;
    a->sy_ = sy;
    return finish(a);
}
ScaleBy* ScaleBy::create(double d, float s) { return create(d, s, s); }
ScaleBy* ScaleBy::create(double d, float sx, float sy) {
    auto* a = new ScaleBy(d);
    a->sx_ = sx;
    a->sy_ = sy;
    a->relative_ = true;
    return finish(a);
}
void ScaleTo::startWithTarget(Node* t) {
    IntervalAction::startWithTarget(t);
    sx0_ = t->getScaleX();
    sy0_ = t->getScaleY();
}
void ScaleTo::update(float p) {
    // The relative form multiplies: from scale 2 with factor 1.5 the end is 3, passing 2.5
    // halfway.
    float ex = relative_ ? sx0_ * sx_ : sx_, ey = relative_ ? sy0_ * sy_ : sy_;
    target_->setScale(lerp(sx0_, ex, p), lerp(sy0_, ey, p));
}

RotateTo* RotateTo::create(double d, float deg) {
    auto* a = new RotateTo(d);
    a->angle_ = deg;
    return finish(a);
}
RotateBy* RotateBy::create(double d, float deg) {
    auto* a = new RotateBy(d);
    a->angle_ = deg;
    a->relative_ = true;
    return finish(a);
}
void RotateTo::startWithTarget(Node* t) {
    IntervalAction::startWithTarget(t);
    start_ = t->getRotation();
    if (relative_) {
        delta_ = angle_;
    } else {
        // Shortest way round.
        float from = std::fmod(start_, 360.f);
        // From 350 to 10 the difference is -340, which becomes +20, so the node turns on through
        // 360 and ends at 370 rather than swinging back.
        delta_ = angle_ - from;
        if (delta_ > 180.f) delta_ -= 360.f;
        if (delta_ < -180.f) delta_ += 360.f;
        // Whole turns are dropped from the start as well, since the delta was measured from the
        // reduced angle; the node looks the same.
        start_ = from;
    }
}
void RotateTo::update(float p) { target_->setRotation(start_ + delta_ * p); }

FadeTo* FadeTo::create(double d, uint8_t o) {
    auto* a = new FadeTo(d);
    a->to_ = o;
    return finish(a);
}
FadeIn* FadeIn::create(double d) {
    auto* a = new FadeIn(d);
    a->to_ = 255;
    return finish(a);
}
FadeOut* FadeOut::create(double d) {
    auto* a = new FadeOut(d);
    a->to_ = 0;
    return finish(a);
}
void FadeTo::startWithTarget(Node* t) {
    IntervalAction::startWithTarget(t);
    // Fades begin at the current opacity, so FadeIn on a node that is already opaque changes
    // nothing visible.
    from_ = t->getOpacity();
}
void FadeTo::update(float p) {
    // Clamped because an eased progress outside 0..1 could leave the byte range and wrap in the
    // cast. From 200 to 0, a progress of 0.25 gives 150.
    float v = lerp(from_, to_, std::clamp(p, 0.f, 1.f));
    target_->setOpacity(static_cast<uint8_t>(std::lround(v)));
}

TintTo* TintTo::create(double d, Color3B to) {
    auto* a = new TintTo(d);
    a->to_ = to;
    return finish(a);
}
void TintTo::startWithTarget(Node* t) {
    IntervalAction::startWithTarget(t);
    from_ = t->getColor();
}
void TintTo::update(float p) {
    // Blends one channel and rounds to the nearest step: 100 to 200 at 0.25 gives 125.
    auto ch = [p](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::lround(lerp(a, b, p))); };
    target_->setColor({ch(from_.r, to_.r), ch(from_.g, to_.g), ch(from_.b, to_.b)});
}

// ---- bezier ----
BezierTo* BezierTo::create(double d, const BezierConfig& c) {
    auto* a = new BezierTo(d);
    a->config_ = c;
    return finish(a);
}
BezierBy* BezierBy::create(double d, const BezierConfig& c) {
    auto* a = new BezierBy(d);
    a->config_ = c;
    a->relative_ = true;
    return finish(a);
}
void BezierTo::startWithTarget(Node* t) {
    IntervalAction::startWithTarget(t);
    start_ = t->getPosition();
}
void BezierTo::update(float p) {
    // In the relative form the curve starts at zero and its points are offsets, so the start
    // position is added only at the end.
    Vec2 p0 = relative_ ? Vec2{} : start_;
    Vec2 c1 = config_.control1, c2 = config_.control2, e = config_.end;
    float u = 1 - p;
    // Cubic Bezier weights, which sum to 1: at p = 0.5 they are 1/8, 3/8, 3/8 and 1/8. At p = 1
    // only the end point remains.
    Vec2 v = p0 * (u * u * u) + c1 * (3 * u * u * p) + c2 * (3 * u * p * p) + e * (p * p * p);
    target_->setPosition(relative_ ? start_ + v : v);
}

// ---- easing ----
EaseAction::EaseAction(IntervalAction* inner, Kind k, float rate)
    : IntervalAction(inner->getDuration()), inner_(inner), kind_(k), rate_(rate) {}
EaseAction* EaseAction::create(IntervalAction* inner, Kind k, float rate) {
    return finish(new EaseAction(inner, k, rate));
}
EaseAction::~EaseAction() = default;
void EaseAction::startWithTarget(Node* t) {
    IntervalAction::startWithTarget(t);
    // The inner action is started for its saved state only. Its own advanceTo is not called; this
    // action keeps the time and feeds it through update.
    inner_->startWithTarget(t);
}
void EaseAction::stop() {
    Action::stop();
    inner_->stop();
}
// With rate 2, a progress of 0.5 becomes 0.25 for In and about 0.71 for Out. InOut turns 0.25 into
// 0.125 and 0.75 into 0.875, its halves meeting at 0.5. Out divides by the rate, so that must not
// be zero.
void EaseAction::update(float p) {
    float v = p;
    switch (kind_) {
        case Kind::In: v = std::pow(p, rate_); break;
        case Kind::Out: v = std::pow(p, 1.f / rate_); break;
        case Kind::InOut:
            v = p * 2 < 1 ? 0.5f * std::pow(p * 2, rate_) : 1.f - 0.5f * std::pow(2 - p * 2, rate_);
            break;
    }
    inner_->update(v);
}

}  // namespace eng
