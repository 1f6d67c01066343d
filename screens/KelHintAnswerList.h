#pragma once
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/ui/Button.h"
#include "services/ModalGate.h"

// Two hint buttons and the answer button for the step the player is on: the first
// step, in play order, whose flag is not set yet.
class KelHintAnswerList : public eng::Layer {
public:
    enum Tag { kHint1 = 0, kHint2 = 1, kAnswer = 2, kClose = 3 };

    static eng::Scene* createScene();
    static KelHintAnswerList* create();
    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);

    // Number of leading solved steps of stage 1, i.e. the index of the first unsolved
    // one (a later step solved out of order does not count).
    static int firstUnsolvedStep();
    // Rows of stage 1 in the hint table.
    static int stepCount();

    void onEnter() override;
    void onExit() override;
    KelHintAnswerList() = default;

private:
    ModalGate gate_;
};
