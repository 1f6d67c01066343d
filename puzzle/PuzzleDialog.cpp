#include "puzzle/PuzzleDialog.h"

#include <functional>

#include "engine/ui/Widget.h"

void PuzzleDialog::onEnter() {
    eng::LayerColor::onEnter();
    if (!gate_) {
        gate_ = eng::TouchListener::create();
        gate_->swallowTouches = true;
        gate_->onTouchBegan = [this](eng::Touch& t) { return !ownButtonAt(t.getLocation()); };
    }
    eng::TouchDispatcher::shared().addListenerWithFixedPriority(gate_.get(), -1);
}

void PuzzleDialog::onExit() {
    if (gate_) eng::TouchDispatcher::shared().removeListener(gate_.get());
    eng::LayerColor::onExit();
}

PuzzleDialog::~PuzzleDialog() {
    if (!gate_) return;
    eng::TouchDispatcher::shared().removeListener(gate_.get());
    gate_->clearCallbacks();
}

bool PuzzleDialog::ownButtonAt(eng::Vec2 point) const {
    std::function<bool(const eng::Node*)> hit = [&](const eng::Node* n) {
        for (const eng::Node* c : n->getChildren()) {
            if (!c->isVisible()) continue;
            if (auto* w = dynamic_cast<const eng::ui::Widget*>(c);
                w && w->isEnabled() && w->isTouchEnabled() && w->hitTest(point))
                return true;
            if (hit(c)) return true;
        }
        return false;
    };
    return hit(this);
}

void PuzzleDialog::close() {
    eng::Node* parent = getParent();
    if (parent && dynamic_cast<eng::Scene*>(parent) && parent->getParent()) parent->removeFromParent();
    else removeFromParent();
}
