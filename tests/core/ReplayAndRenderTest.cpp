/*
 * Checks the replay language, the program that runs it and the picture a headless app draws. The
 * parser tests feed single lines and look at the error text or the arguments. The program test
 * writes a script, runs the real binary on it and reads back its exit status, error output and
 * layout dump. The last test builds a scene in this process and reads pixels.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "app/Replay.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "support/Harness.h"

namespace {

TEST(ReplayParse, ErrorsNameTheProblem) {
    struct Case { const char* line; const char* errorPart; };
    const Case cases[] = {
        {"jump 1 2", "unknown command 'jump'"},
        {"tap 10", "missing arguments"},
        {"tap 10 20 30", "too many arguments"},
        {"tap ten 20", "'ten' is not a number"},
        {"wait -1", "0 or more"},
        {"key home", "unknown key"},
        {"taptag 1.5", "not a number"},
        {"until-scene KelTop", "missing arguments"},
        {"store-int flag x", "not a number"},
        // Non-finite and out-of-range numbers fail instead of spinning or being cut.
        {"until-scene KelTop nan", "not a number"},
        {"wait inf", "not a number"},
        {"wait 1e12", "at most 86400"},
        {"tap 1e999 5", "not a number"},
        {"store-int flag 99999999999", "not a number"},
        {"taptag 4294967297", "not a number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        EXPECT_FALSE(parseReplayLine(c.line, 7, error).has_value());
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << error;
    }
}

TEST(ReplayParse, CommentsBlanksAndTextArguments) {
    std::string error;
    // An empty result with an empty error means there is nothing to run, which is how a blank or
    // comment line differs from a bad one.
    EXPECT_FALSE(parseReplayLine("   # a comment", 1, error));
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(parseReplayLine("", 2, error));
    EXPECT_TRUE(error.empty());
    // The text is one argument up to the line's end: the spaces before it are dropped, but the
    // double space inside it stays.
    auto c = parseReplayLine("expect-text  Kaloa Beach  resort", 3, error);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->args, (std::vector<std::string>{"Kaloa Beach  resort"}));
    // Here the first word is split off as the key, and the carriage return of a Windows line end
    // is not part of the text.
    c = parseReplayLine("store-text loc zh_cn\r", 4, error);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->args, (std::vector<std::string>{"loc", "zh_cn"}));
}

TEST(ReplayProgram, FailedStepGivesLineNumberAndStatusOne) {
    char dir[] = "/tmp/kaloa-replay-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    std::string d = dir;
    {
        // The inner block closes the script, and so flushes it, before the program reads it.
        std::ofstream r(d + "/r.txt");
        r << "# start\nwait 0.1\ndump-layout " << d << "/layout.json\nexpect-text no such text here\nwait 1\n";
    }
    std::string cmd = std::string(KALOA_BEACH_BIN) + " --headless --device android --frame 1080x2160 --data-dir " + d +
                      " --replay " + d + "/r.txt 2> " + d + "/err.txt";
    int status = std::system(cmd.c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1);
    std::ifstream err(d + "/err.txt");
    std::stringstream e;
    e << err.rdbuf();
    EXPECT_NE(e.str().find("line 4"), std::string::npos) << e.str();
    std::ifstream layout(d + "/layout.json");
    std::stringstream l;
    l << layout.rdbuf();
    // A frame of 1080 x 2160 has the ratio 2.0, which gives 1500 for this device.
    EXPECT_NE(l.str().find("\"designSize\":[750,1500]"), std::string::npos) << l.str();
    EXPECT_NE(l.str().find("\"headerBannerMargin\":20"), std::string::npos) << l.str();
    std::system(("rm -rf " + d).c_str());
}

TEST(HeadlessRender, KnownSceneHasExpectedPixels) {
    testing_support::HeadlessApp app({3, 1080, 2340}, false);  // 750 x 1334 design, letterboxed
    auto* scene = eng::Scene::create();
    scene->addChild(eng::LayerColor::create({0, 0, 255, 255}));
    auto* red = eng::LayerColor::create({255, 0, 0, 255}, 100, 100);
    red->setPosition(50, 50);
    scene->addChild(red, 1);
    auto* hidden = eng::LayerColor::create({0, 255, 0, 255}, 100, 100);
    hidden->setPosition(50, 50);
    hidden->setVisible(false);
    scene->addChild(hidden, 2);
    auto* faded = eng::LayerColor::create({255, 255, 255, 255}, 100, 100);
    faded->setPosition(300, 300);
    faded->setOpacity(0);
    scene->addChild(faded, 3);
    eng::Director::shared().runWithScene(scene);
    app.frames(1);
    // The point lies in the red square, which spans 50 to 150. The green one covers the same area
    // at a higher z but is invisible.
    auto px = app.pixelAt(100, 100);
    EXPECT_EQ(px.r, 255);
    EXPECT_EQ(px.b, 0);
    // Here the white square has opacity 0, so the blue layer must show through unchanged.
    px = app.pixelAt(350, 350);
    EXPECT_EQ(px.b, 255);
    EXPECT_EQ(px.r, 0);
    // Show-all: the design area is centred; the borders above and below stay black.
    eng::Vec2 top = eng::Renderer::shared().designToPixel({375, 1334});
    // The scale is 1080 / 750 = 1.44, so the design takes about 1921 of 2340 rows and leaves some
    // 210 at each end.
    EXPECT_GT(top.y, 100.f);
    const eng::PixelFrame frame = eng::Renderer::shared().readPixels();
    ASSERT_FALSE(frame.empty());
    // The mask leaves the top byte out, so only the other three must be zero.
    EXPECT_EQ(frame.at(5, 5) & 0x00ffffff, 0u);
}

}  // namespace
