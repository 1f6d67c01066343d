// Shared by the benchmarks that run the real game in their own process: headless at a
// phone's size, software rendering, virtual clock, a data directory of their own.
#pragma once
#include <SDL.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "bench/common/Timing.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Store.h"
#include "escape/KelGame.h"
#include "services/Globals.h"
#include "services/KelD.h"

namespace bench {

// The game with its launch (search paths, store, first scene), headless.
class HeadlessGame {
public:
    HeadlessGame(int frameW, int frameH) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        char tmpl[] = "/tmp/kaloa-bench-XXXXXX";
        if (const char* d = mkdtemp(tmpl)) dataDir_ = d;
        eng::Store::shared().close();
        eng::FileUtils::shared().setWritablePath(dataDir_);
        eng::AppOptions opts;
        opts.headless = true;
        opts.language = "en";
        opts.device.frameWidth = frameW;
        opts.device.frameHeight = frameH;
        ok_ = eng::Application::shared().start(&delegate_, opts);
        frames(1);
    }
    ~HeadlessGame() {
        eng::Application::shared().shutdown();
        eng::Store::shared().close();
        std::error_code ec;
        if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_, ec);
    }
    bool ok() const { return ok_; }

    // A continued game at a view, the opening already seen. The title screen, skipped
    // here, would have switched the texture purge on.
    KelGame* startAt(int room, int dir) {
        purgeCach = true;
        KelD::setIt("PlayedOnce", 1);
        KelD::setIt("LastRroomID", room);
        KelD::setIt("LastDirID", dir);
        eng::Director::shared().replaceScene(KelGame::createScene());
        frames(2);
        return game();
    }

    static KelGame* game() {
        eng::Scene* s = eng::Director::shared().getRunningScene();
        return s ? dynamic_cast<KelGame*>(s->mainLayer()) : nullptr;
    }

    // Frames as the window's loop makes them: the step, then the drawing.
    static double frame(bool draw = true) {
        auto t0 = Clock::now();
        eng::Application::shared().stepFrame();
        if (draw) eng::Application::shared().renderFrame();
        return msSince(t0);
    }
    static double frames(int n, bool draw = true) {
        double total = 0;
        for (int i = 0; i < n; ++i) total += frame(draw);
        return total;
    }

private:
    AppDelegate delegate_;
    std::string dataDir_;
    bool ok_ = false;
};

}  // namespace bench
