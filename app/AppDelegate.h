#pragma once
#include "engine/platform/Application.h"

class AppDelegate : public eng::ApplicationDelegate {
public:
    void initSurfaceAttributes() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

// Layout globals and sizes as one JSON object (replays, tests).
std::string layoutJson();
