/*
 * Prepares a touch listener and a back action for one layer, and registers them with the
 * dispatcher between attach and detach. open must come first, since attach does nothing without an
 * owner. attached_ makes repeated calls of either harmless.
 */
#include "services/ModalGate.h"

#include "engine/core/Node.h"

ModalGate::~ModalGate() {
    detach();
    if (touch_) touch_->clearCallbacks();
}

void ModalGate::open(eng::Node* owner, Hit ownButton, Action onBack) {
    // The old registration goes first, while owner_ and touch_ still name what was registered.
    detach();
    owner_ = owner;
    back_ = std::move(onBack);
    touch_ = eng::TouchListener::create();
    touch_->swallowTouches = true;
    touch_->onTouchBegan = [ownButton = std::move(ownButton)](eng::Touch& t) {
        return !(ownButton && ownButton(t.getLocation()));
    };
}

void ModalGate::attach() {
    if (!owner_ || attached_) return;
    attached_ = true;
    auto& input = eng::TouchDispatcher::shared();
    input.addListenerWithFixedPriority(touch_.get(), -1);
    input.addBackKeyHandler(owner_, [this] {
        // The handler is registered even without an action, so the key is still taken.
        if (back_) back_();
    });
}

void ModalGate::detach() {
    if (!attached_) return;
    attached_ = false;
    auto& input = eng::TouchDispatcher::shared();
    input.removeListener(touch_.get());
    input.removeBackKeyHandlers(owner_);
}

void ModalGate::press(eng::ui::Widget* button, const Handler& handler) {
    if (!button || !handler || !button->isRunning() || !button->isVisibleInTree() || !button->isEnabled()) return;
    eng::RefPtr<eng::ui::Widget> keep(button);  // the ended phase may remove it
    handler(button, eng::ui::TouchEventType::BEGAN);
    handler(button, eng::ui::TouchEventType::ENDED);
}

bool ModalGate::widgetAt(const eng::Node* root, eng::Vec2 point) {
    if (!root) return false;
    for (const eng::Node* c : root->getChildren()) {
        // A hidden node rules out its whole subtree, whereas a disabled widget's children are
        // still searched.
        if (!c->isVisible()) continue;
        if (auto* w = dynamic_cast<const eng::ui::Widget*>(c);
            w && w->isEnabled() && w->isTouchEnabled() && w->hitTest(point))
            return true;
        if (widgetAt(c, point)) return true;
    }
    return false;
}
