#pragma once
#include "engine/core/Scene.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Widget.h"

// The puzzle's menu, reached from the bonus game: title, the bonus explanation, the
// rules, leaderboards, reset, history, language, the maker's account page, and the
// two volume sliders.
class BlxSet : public eng::LayerColor {
public:
    enum Tag {
        kTitle = 0, kAbout = 1, kRules = 2, kRank = 3, kReset = 4, kHistory = 5, kLanguage = 7, kLine = 8,
        kBack = 12,
    };
    static constexpr int kZDialog = 1004;

    static eng::Scene* createScene();
    static BlxSet* create();
    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);
    void bgmSliderEvent(eng::Ref* sender, eng::ui::Slider::EventType type);
    void seSliderEvent(eng::Ref* sender, eng::ui::Slider::EventType type);

    BlxSet() = default;

private:
    void addSlider(const char* picture, float y, int percent, bool music);
};
