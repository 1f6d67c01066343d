#pragma once
#include "engine/platform/Application.h"

class AppDelegate : public eng::ApplicationDelegate {
public:
    // demo: start in the engine demo scene instead of the game.
    explicit AppDelegate(bool demo = false) : demo_(demo) {}
    void initSurfaceAttributes() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

private:
    bool demo_;
};

// Layout globals and sizes as one JSON object (replays, tests).
std::string layoutJson();
