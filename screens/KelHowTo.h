#pragma once
#include <functional>
#include <string>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "services/ModalGate.h"

namespace eng {
class Label;
}

// One page on how to play, laid over the current screen: the whole page is a button
// that closes it. Opened by the settings (lastPageFlagForHowTo "KelSet": closing keeps
// the settings) or after the opening of a first game (closing starts the game anew).
// Swallows every touch while it is up; taps in its first second are ignored.
class KelHowTo : public eng::Layer {
public:
    static eng::Scene* createScene();
    static KelHowTo* create();

    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);
    eng::Label* createLb(const std::string& text, float x, float y, float size);
    void onEnter() override;
    void onExit() override;

    int busy = 0;  // 1 for the first second
    eng::ui::Button* page() const { return page_; }

    KelHowTo() = default;

private:
    ModalGate gate_;
    eng::ui::Button* page_ = nullptr;  // child; valid while this layer lives
};
