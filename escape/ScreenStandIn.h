#pragma once
#include <string>

#include "engine/core/Scene.h"

// A plain screen shown where the game opens a screen that is not registered (yet): it
// names the screen that was asked for, so the way there can still be played and tested.
class ScreenStandIn : public eng::LayerColor {
public:
    static eng::Scene* createScene(const std::string& wanted);
    bool init(const std::string& wanted);
    const std::string& wanted() const { return wanted_; }

private:
    std::string wanted_;
};
