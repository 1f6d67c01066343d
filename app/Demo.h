#pragma once
#include <string>

#include "engine/core/Scene.h"

namespace eng {
class Label;
class VideoPlayer;
}

// Every engine piece on one screen (`kaloa-beach --demo`): labels in the game's eight
// languages, buttons, a slider for the music volume, a picture clipped by a mask,
// particles, a looping effect, music and a movie playing over and over.
class DemoScene : public eng::Layer {
public:
    static eng::Scene* createScene();
    bool init();
    void update(float dt) override;
    void onExit() override;

    // Node names, for replays and tests.
    static constexpr const char* kVideo = "demoVideo";
    static constexpr const char* kEffectButton = "demoEffect";
    static constexpr const char* kLoopButton = "demoLoop";
    static constexpr const char* kSlider = "demoVolume";
    static constexpr const char* kClip = "demoClip";
    static constexpr const char* kParticles = "demoParticles";
    static constexpr const char* kStatus = "demoStatus";

public:
    DemoScene() = default;

private:
    void addLanguages();
    void addVideo();
    void addClippedPicture();
    void addParticles();
    void addControls();
    void toggleLoop();

    eng::VideoPlayer* video_ = nullptr;
    eng::Label* status_ = nullptr;
    int loopEffect_ = -1;
    int videoRounds_ = 0;
};

eng::Scene* createDemoScene();
