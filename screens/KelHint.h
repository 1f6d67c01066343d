#pragma once
#include <string>

#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/ui/Button.h"
#include "services/ModalGate.h"

namespace eng {
class Node;
}

// One hint of the current step: its picture, clipped to the rounded mask with its
// overlays, and its text in the player's language.
class KelHint : public eng::Layer {
public:
    enum Tag { kClose = 1 };

    static eng::Scene* createScene();
    static KelHint* create();
    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);
    // Adds the overlay "<name>.png" centred on the picture.
    static void addParts(eng::Node* picture, const std::string& name);

    void onEnter() override;
    void onExit() override;
    KelHint() = default;

private:
    void buildContent();
    ModalGate gate_;
};
