#pragma once
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/ui/Widget.h"

// The score history: bar charts of the last seven days, seven months or three
// years, the current period's total, the average per period and the lifetime total.
class BlxHistory : public eng::LayerColor {
public:
    enum Tab { kWeek = 0, kMonth = 1, kYear = 2 };
    struct Bar {
        int total = 0;
        std::string label;
    };

    static eng::Scene* createScene();
    static BlxHistory* create();
    bool init();
    void touchEvent(eng::Ref* sender, eng::ui::TouchEventType type);

    void showBackground();
    void showHomeButton();
    void showButton();
    void showLifetimeScore();
    void operateDay();
    void operateMonth();
    void operateYear();
    void showSumAndAveSoreLabel(int current, int sum, int kind);

    int tab() const { return tab_; }
    // The largest period total shown since the screen opened, at least 1.
    int scale() const { return scale_; }
    // Height of a bar for a total, against the current scale and the chart's height.
    float barHeight(int total) const;

    BlxHistory() = default;

private:
    // Every total is in before the first bar is drawn, so all bars share one scale.
    void drawBars(const std::vector<Bar>& bars, float firstX, float step);
    void show(Tab tab);

    int tab_ = kWeek;
    int scale_ = 1;
    eng::Node* header_ = nullptr;
    eng::Node* chart_ = nullptr;
    eng::Node* tabs_ = nullptr;
};
