#pragma once
#include "engine/core/Scene.h"
#include "services/ModalGate.h"

namespace eng {
class TouchListener;
}

// The dialog that ends the game at start: no connection or an outdated version
// (cannotPlayReason). It has no button and swallows every touch while it is shown.
class KelModalCannotPlay : public eng::Layer {
public:
    static eng::Scene* createScene();
    static KelModalCannotPlay* create();
    bool init();
    void onEnter() override;
    void onExit() override;

    KelModalCannotPlay() = default;

private:
    ModalGate gate_;
};
