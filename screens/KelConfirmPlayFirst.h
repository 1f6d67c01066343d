#pragma once
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "services/ModalGate.h"

// "Start over?" over the title or the settings: no keeps everything, yes clears the
// inventory and every game flag and starts a new game. Swallows all other touches.
class KelConfirmPlayFirst : public eng::Layer {
public:
    enum Tag { kNo = 0, kYes = 1 };

    static eng::Scene* createScene();
    static KelConfirmPlayFirst* create();
    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);
    void onEnter() override;
    void onExit() override;

    KelConfirmPlayFirst() = default;

private:
    ModalGate gate_;
    eng::ui::Button* buttons_[2] = {nullptr, nullptr};  // children; valid while this layer lives
};
