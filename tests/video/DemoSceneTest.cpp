/*
 * Runs the whole demo scene for a stretch of simulated time and then checks it piece by piece
 * through nodes looked up by name and the shared audio manager. The first checks look at the scene
 * untouched: picture, music, looping effect, labels and particles. After them the test acts on it,
 * tapping a button and dragging a slider, and reads the audio state again to see the result.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "app/Demo.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Director.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/Renderer.h"
#include "engine/text/Label.h"
#include "support/Harness.h"

namespace {

// The demo screen, headless, with the game's search paths and generated assets.
// With KALOA_DEMO_SHOTS=DIR it also leaves demo-*.png screenshots there.
TEST(DemoSceneTest, EveryPieceRunsTogether) {
    testing_support::HeadlessApp app;
    eng::Director::shared().replaceScene(createDemoScene());
    app.seconds(1.5);
    auto& audio = eng::AudioManager::shared();

    auto* video = dynamic_cast<eng::VideoPlayer*>(app.findNode(DemoScene::kVideo));
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->isPlaying());
    EXPECT_GT(video->framesShown(), 20u);
    EXPECT_EQ(audio.currentMusic(), "KaloaBeach01_1m");
    auto effects = audio.playingEffects();
    EXPECT_NE(std::find(effects.begin(), effects.end(), "WaterPool"), effects.end());
    for (const char* code : {"ja", "en", "ko", "fr", "it", "zh_cn", "zh_tw", "ru"}) {
        auto* l = dynamic_cast<eng::Label*>(app.findNode(std::string("demoText_") + code));
        ASSERT_NE(l, nullptr) << code;
        EXPECT_EQ(l->missingGlyphCount(), 0) << code;
    }
    EXPECT_NE(app.findNode(DemoScene::kParticles), nullptr);
    EXPECT_NE(app.findNode(DemoScene::kClip), nullptr);

    // With the variable set the scene runs two seconds longer before the button is tapped, so the
    // later checks see a later moment than in a plain run.
    const char* shots = std::getenv("KALOA_DEMO_SHOTS");
    if (shots) {
        app.seconds(2);
        app.pixelAt(0, 0);
        eng::Renderer::shared().savePNG(std::string(shots) + "/demo-1.png");
    }

    ASSERT_TRUE(app.tapNode(DemoScene::kLoopButton));
    // `effects` is a local variable filled before the tap, so the list has to be fetched again to
    // see the change.
    effects = audio.playingEffects();
    EXPECT_EQ(std::find(effects.begin(), effects.end(), "WaterPool"), effects.end()) << "loop not stopped";

    // Dragging the slider's ball to the left end turns the music down.
    eng::Node* slider = app.findNode(DemoScene::kSlider);
    ASSERT_NE(slider, nullptr);
    eng::Rect box = slider->getWorldBoundingBox();
    // The press starts two units inside the right edge, passes the middle and is released at the
    // left edge, where the last move already was.
    app.press(eng::TouchPhase::Began, box.maxX() - 2, box.midY());
    app.press(eng::TouchPhase::Moved, box.midX(), box.midY());
    app.press(eng::TouchPhase::Moved, box.minX(), box.midY());
    app.press(eng::TouchPhase::Ended, box.minX(), box.midY());
    EXPECT_LT(audio.musicVolume(), 0.05f);

    if (shots) {
        app.seconds(4);
        app.pixelAt(0, 0);
        eng::Renderer::shared().savePNG(std::string(shots) + "/demo-2.png");
    }
}

}  // namespace
