/*
 * Ties the touch gate to the dialog's time on screen; its callbacks read the back button when
 * called, so setBackButton may follow construction.
 */
#include "puzzle/PuzzleDialog.h"

PuzzleDialog::PuzzleDialog() {
    gate_.open(
        this, [this](eng::Vec2 p) { return ModalGate::widgetAt(this, p); },
        [this] { ModalGate::press(backButton_, backHandler_); });
}

void PuzzleDialog::onEnter() {
    eng::LayerColor::onEnter();
    gate_.attach();
}

void PuzzleDialog::onExit() {
    gate_.detach();
    eng::LayerColor::onExit();
}

void PuzzleDialog::setBackButton(eng::ui::Widget* button, ModalGate::Handler handler) {
    backButton_ = button;
    backHandler_ = std::move(handler);
}

void PuzzleDialog::close() {
    eng::Node* parent = getParent();
    // A wrapper goes too, but a running scene, having no parent, stays.
    if (parent && dynamic_cast<eng::Scene*>(parent) && parent->getParent()) parent->removeFromParent();
    else removeFromParent();
}
