#pragma once
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"

// The title screen: new game, continue, bonus game, the version, the bug-report
// button and two link icons.
class KelTop : public eng::LayerColor {
public:
    enum Tag { kNewGame = 1002, kContinue = 1003, kBonus = 1004, kBugReport = 1005, kChat = 1006, kVideo = 1007 };

    static eng::Scene* createScene();
    static KelTop* create();
    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);

    // 1 while taps are ignored (the first two seconds after the boot scene).
    int isBusy() const { return busy_; }

    KelTop() = default;

private:
    int busy_ = 0;
};
