#pragma once
#include <functional>

#include "engine/core/Node.h"
#include "engine/input/Touch.h"

namespace eng::ui {

// A node that takes touches on its own content rectangle: claims a touch that begins
// on it while it is visible, enabled and touch-enabled, swallows it by default, and
// reports the four phases to its handler. ENDED only when the finger is lifted on it.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;

    ~Widget() override;
    void addTouchEventListener(TouchCallback cb) { touchCallback_ = std::move(cb); }

    virtual void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    void setTouchEnabled(bool on) { touchEnabled_ = on; }
    bool isTouchEnabled() const { return touchEnabled_; }
    void setSwallowTouches(bool on);
    bool isSwallowTouches() const { return swallow_; }
    bool isHighlighted() const { return highlighted_; }
    // World (design) point on the content rectangle.
    virtual bool hitTest(Vec2 world) const;

    void onEnter() override;
    void onExit() override;

protected:
    Widget();
    virtual void onPressStateChanged() {}
    virtual void onTouchAt(TouchPhase phase, Vec2 world) {}
    void setHighlighted(bool on);

private:
    bool began(Touch& t);
    void finish(Touch& t, bool cancelled);
    void emit(TouchEventType type);

    RefPtr<TouchListener> listener_;
    TouchCallback touchCallback_;
    bool enabled_ = true;
    bool touchEnabled_ = true;
    bool swallow_ = true;
    bool highlighted_ = false;
};

using TouchEventType = Widget::TouchEventType;

}  // namespace eng::ui
