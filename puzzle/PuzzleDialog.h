#pragma once
#include "engine/core/Scene.h"
#include "services/ModalGate.h"

// A dialog of the puzzle screens: while it is on screen a gate before every other
// listener swallows each touch, except one that lands on a button of the dialog itself,
// and the back key presses the dialog's cancel button, or nothing.
class PuzzleDialog : public eng::LayerColor {
public:
    void onEnter() override;
    void onExit() override;

protected:
    PuzzleDialog();
    // Removes the dialog (and the scene node wrapping it, when it came in one).
    void close();
    // The button the back key taps, a child of this dialog, with its handler.
    void setBackButton(eng::ui::Widget* button, ModalGate::Handler handler);

private:
    ModalGate gate_;
    eng::ui::Widget* backButton_ = nullptr;
    ModalGate::Handler backHandler_;
};
