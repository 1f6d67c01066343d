/*
 * Connects a node to the touch dispatcher and turns raw touches into highlight changes, a hook for
 * subclasses and events for one handler. The listener is registered only between onEnter and
 * onExit. For each phase the highlight changes first, then onTouchAt runs, then the handler, so a
 * handler sees state the subclass has already updated.
 */
#include "engine/ui/Widget.h"

namespace eng::ui {

Widget::Widget() {
    anchor_ = {0.5f, 0.5f};
    listener_ = TouchListener::create();
    listener_->swallowTouches = swallow_;
    listener_->onTouchBegan = [this](Touch& t) { return began(t); };
    listener_->onTouchMoved = [this](Touch& t) {
        RefPtr<Widget> keep(this);  // the handler may remove this widget
        setHighlighted(hitTest(t.location));
        onTouchAt(TouchPhase::Moved, t.location);
        emit(TouchEventType::MOVED);
    };
    listener_->onTouchEnded = [this](Touch& t) { finish(t, false); };
    listener_->onTouchCancelled = [this](Touch& t) { finish(t, true); };
}

// The listener's lambdas hold a bare this, so they are cleared in case the listener outlives the
// widget.
Widget::~Widget() {
    TouchDispatcher::shared().removeListener(listener_.get());
    listener_->clearCallbacks();
}

void Widget::onEnter() {
    Node::onEnter();
    TouchDispatcher::shared().addListenerWithSceneGraphPriority(listener_.get(), this);
}

void Widget::onExit() {
    TouchDispatcher::shared().removeListener(listener_.get());
    setHighlighted(false);
    Node::onExit();
}

void Widget::setEnabled(bool on) {
    if (enabled_ == on) return;
    enabled_ = on;
    // enabled_ is already false here, so a highlighted widget gets onPressStateChanged twice, both
    // times seeing the disabled state.
    if (!on) setHighlighted(false);
    onPressStateChanged();
}

void Widget::setSwallowTouches(bool on) {
    swallow_ = on;
    listener_->swallowTouches = on;
}

void Widget::setHighlighted(bool on) {
    if (highlighted_ == on) return;
    highlighted_ = on;
    onPressStateChanged();
}

bool Widget::hitTest(Vec2 world) const {
    Vec2 p = convertToNodeSpace(world);
    return p.x >= 0 && p.y >= 0 && p.x <= contentSize_.width && p.y <= contentSize_.height;
}

bool Widget::began(Touch& t) {
    // Returning false leaves the touch unclaimed. hitTest is virtual, so a subclass can widen the
    // area, as Slider does.
    if (!enabled_ || !touchEnabled_ || !isVisibleInTree() || !hitTest(t.location)) return false;
    RefPtr<Widget> keep(this);
    setHighlighted(true);
    onTouchAt(TouchPhase::Began, t.location);
    emit(TouchEventType::BEGAN);
    return true;
}

void Widget::finish(Touch& t, bool cancelled) {
    RefPtr<Widget> keep(this);
    // Decided before the hook and handler run, as they may move, hide or disable the widget. A
    // widget disabled during the touch reports CANCELED, yet onTouchAt still gets Ended, because
    // its phase depends on cancelled alone.
    bool inside = !cancelled && enabled_ && isVisibleInTree() && hitTest(t.location);
    setHighlighted(false);
    onTouchAt(cancelled ? TouchPhase::Cancelled : TouchPhase::Ended, t.location);
    emit(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::emit(TouchEventType type) {
    if (touchCallback_) {
        auto cb = touchCallback_;  // the handler may replace itself
        cb(this, type);
    }
}

}  // namespace eng::ui
