#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/ActionManager.h"
#include "engine/core/Ref.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Types.h"

namespace eng {

class Renderer;
class Scene;

// Owns the running scene, the scene stack, the clock-driven systems and the frame step.
class Director {
public:
    static Director& shared();

    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actions_; }

    // Show-all: the whole design area stays visible, so the visible size is the design size.
    void setDesignResolution(Size design);
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return {}; }
    Size getWinSize() const { return design_; }

    void runWithScene(Scene* s);
    void replaceScene(Scene* s);
    void pushScene(Scene* s);
    void popScene();
    void end() { ended_ = true; }
    bool isEnded() const { return ended_; }
    Scene* getRunningScene() const { return running_.get(); }
    bool isSceneChangePending() const { return next_ != nullptr; }

    // One frame: frame hooks (network replies, audio), timers and actions, the scene
    // switch, then the release pool. Rendering is separate (headless runs draw on demand).
    void mainLoop(float dt);
    void drawScene(Renderer& r);
    unsigned long frameCount() const { return frames_; }

    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setDisplayStats(bool on) { stats_ = on; }

    // Engine services that need a call every frame register here.
    void addFrameHook(const std::string& name, std::function<void(float)> fn);

    // Drops every scene and pending work (tests, shutdown).
    void reset();

private:
    void setNextScene();

    Scheduler scheduler_;
    ActionManager actions_;
    Size design_{750, 1334};
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    bool nextIsPop_ = false;
    std::vector<RefPtr<Scene>> stack_;
    bool ended_ = false;
    bool animating_ = true;
    bool stats_ = false;
    double interval_ = 1.0 / 60.0;
    unsigned long frames_ = 0;
    std::vector<std::pair<std::string, std::function<void(float)>>> hooks_;
};

}  // namespace eng
