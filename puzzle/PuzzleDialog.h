#pragma once
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"

// A dialog of the puzzle screens: while it is on screen a gate before every other
// listener swallows each touch, except one that lands on a button of the dialog itself.
class PuzzleDialog : public eng::LayerColor {
public:
    void onEnter() override;
    void onExit() override;
    ~PuzzleDialog() override;

protected:
    // Removes the dialog (and the scene node wrapping it, when it came in one).
    void close();

private:
    bool ownButtonAt(eng::Vec2 point) const;
    eng::RefPtr<eng::TouchListener> gate_;
};
