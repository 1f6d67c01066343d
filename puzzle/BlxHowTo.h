#pragma once
#include <string>

#include "engine/ui/Widget.h"
#include "puzzle/PuzzleDialog.h"

namespace eng {
class Label;
class Sprite;
}

// The puzzle's rules in three pages, over the puzzle at its first visit or over the menu.
class BlxHowTo : public PuzzleDialog {
public:
    enum Tag { kSkip = 0, kNext = 1 };
    static constexpr int kPages = 3;

    static eng::Scene* createScene();
    static BlxHowTo* create();
    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);
    static std::string explain(int page);
    int page() const { return page_; }

    BlxHowTo() = default;

private:
    void finish();
    int page_ = 0;
    eng::Sprite* picture_ = nullptr;
    eng::Label* text_ = nullptr;
};
