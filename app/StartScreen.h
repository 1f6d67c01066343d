#pragma once
#include "engine/core/Scene.h"

// A plain first screen shown until the game's own start-up screens exist: the beach
// picture, scaled to the design area, with the header and footer margins marked.
class StartScreen : public eng::Layer {
public:
    static eng::Scene* createScene();
    static StartScreen* create();
    bool init();
};
