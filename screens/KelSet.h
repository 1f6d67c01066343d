#pragma once
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"

namespace eng::ui {
class Slider;
}

// The escape game's settings: a grid of menu buttons, the two volume sliders, the
// version and the way back into the game.
class KelSet : public eng::LayerColor {
public:
    enum Tag {
        kHome = 0, kHowto = 1, kReview = 2, kReset = 3, kBugReport = 4, kOther = 5, kLanguage = 7, kLine = 8,
        kBack = 12,
    };

    struct GridMetrics {
        float buttonHeight;
        float rowPitch;
    };
    // Taller screens (height / width at least 1.7) get taller buttons and wider rows.
    static GridMetrics gridMetrics(float width, float height);

    static eng::Scene* createScene();
    static KelSet* create();
    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);

    KelSet() = default;

private:
    eng::ui::Slider* addVolumeRow(const char* icon, const char* name, float y, int percent);
    void listen(eng::ui::Widget* w);
    std::vector<eng::ui::Button*> grid_;
};
