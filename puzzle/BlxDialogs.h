#pragma once
// The small dialogs around the puzzle and the bonus game.
#include <string>

#include "engine/ui/Widget.h"
#include "puzzle/PuzzleDialog.h"

namespace eng {
class Label;
}

// What the bonus game is: shown at its first visit and from the menu; a tap closes it.
class BlxAbout : public PuzzleDialog {
public:
    static constexpr double kTapDelay = 1.0;
    static eng::Scene* createScene();
    static BlxAbout* create();
    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);
    eng::Label* createLb(const std::string& text, float x, float y, float size);
    BlxAbout() = default;

private:
    bool ready_ = false;
};

// Too few coins for a movie: close, or go and play the puzzle.
class BlxNoCoin : public PuzzleDialog {
public:
    enum Tag { kPlay = 0, kClose = 1 };
    static eng::Scene* createScene();
    static BlxNoCoin* create();
    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);
    BlxNoCoin() = default;
};

// Reset of the run (score, board, stage); coins and history stay.
class BlxConfirmReset : public PuzzleDialog {
public:
    enum Tag { kNo = 0, kYes = 1 };
    static eng::Scene* createScene();
    static BlxConfirmReset* create();
    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);
    BlxConfirmReset() = default;

private:
    bool done_ = false;
};
