// The ending's timeline, its buttons and the review request it opens by itself.
#include <gtest/gtest.h>

#include "EscapeScreens.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/media/VideoPlayer.h"
#include "engine/render/Sprite.h"
#include "screens/KelAskReview.h"
#include "screens/KelEnd.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelNative.h"
#include "services/ScreenRegistry.h"

namespace {

// Times in these tests add up from `openEnding`, which has already run one frame when it returns.
class Ending : public EscapeScreens {
protected:
    // The globals are set before the screen is created, so the ending starts from the same state
    // in each test that comes through here.
    void openEnding() {
        STAGE = 0;  // as after "continue"
        roomID = 3;
        dirID = 0;
        open("KelEnd");
    }
    std::string music() const { return eng::AudioManager::shared().currentMusic(); }
};

// Two samples bracket the change: at 17.3 s the video is still there, and at 17.3 + 0.3 = 17.6 s
// it is gone, with the music and caption in its place.
TEST_F(Ending, VideoPlaysUntilTheMusicReturnsAndTheClosingScreenBegins) {
    openEnding();
    EXPECT_EQ(EndingFlag, 1);
    auto* video = dynamic_cast<eng::VideoPlayer*>(layer()->getChildByName("videoPlayer"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->getSource(), "KaloaEnd08.mp4");
    EXPECT_EQ(video->getLocalZOrder(), 100);
    app->seconds(17.3);
    EXPECT_NE(layer()->getChildByName("videoPlayer"), nullptr);
    EXPECT_NE(music(), "KaloaBeach01_1m");
    EXPECT_FALSE(shown("endCongratulations"));
    app->seconds(0.3);
    EXPECT_EQ(layer()->getChildByName("videoPlayer"), nullptr);
    EXPECT_EQ(music(), "KaloaBeach01_1m");
    EXPECT_TRUE(shown("endCongratulations"));
    EXPECT_EQ(app->findNode("endPicture")->getOpacity(), 255);
    // Settled, the cursive caption stays inside the screen.
    app->seconds(3.1);
    const eng::Rect c = app->findNode("endCongratulations")->getWorldBoundingBox();
    EXPECT_GE(c.minX(), 0);
    EXPECT_LE(c.maxX(), winSize.width);
}

// With STAGE 0 the dialog background used to be the last room's scenery.
TEST_F(Ending, ReviewRequestOpensBy24AndAHalfSecondsOverTheEndingPicture) {
    // The bracket here is 24.4 s without a panel and 24.4 + 0.2 = 24.6 s with exactly one.
    openEnding();
    app->seconds(24.4);
    EXPECT_EQ(countNamed("reviewPanel"), 0);
    app->seconds(0.2);
    ASSERT_EQ(countNamed("reviewPanel"), 1);
    auto* back = dynamic_cast<eng::Sprite*>(app->findNode("reviewBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getFileName(), "end1.jpg");
    EXPECT_EQ(missingAssets(), "");
}

TEST_F(Ending, ReviewOpenedByThePlayerIsNotCoveredByASecondOne) {
    openEnding();
    // The player's tap comes at 23.0 s, before the automatic request is due. The later wait
    // reaches 25.0 s, past the 24.6 s by which it would have opened, so a count of one shows that
    // it held back.
    app->seconds(23.0);
    ASSERT_TRUE(tapNode("endReview"));
    EXPECT_EQ(countNamed("reviewPanel"), 1);
    app->seconds(2.0);
    EXPECT_EQ(countNamed("reviewPanel"), 1);
}

TEST_F(Ending, BonusButtonTakesTapsOnlyOnceItStartsToShow) {
    openEnding();
    app->seconds(18.0);
    ASSERT_NE(app->findNode("endBonus"), nullptr);
    // The box is measured once at 18.0 s and used for both taps, so the test relies on the button
    // keeping its place while it is hidden. Tapping by coordinates sends the touch whether or not
    // the button shows.
    eng::Rect b = app->findNode("endBonus")->getWorldBoundingBox();
    app->tap(b.midX(), b.midY());
    app->frames(2);
    EXPECT_EQ(opened["KelBonus"], 0);
    app->seconds(4.6);  // 22.6 s: the fade-in has begun
    app->tap(b.midX(), b.midY());
    app->frames(2);
    EXPECT_EQ(opened["KelBonus"], 1);
}

TEST_F(Ending, TitleStopsTheMusicAndTheTitleStartsItAgain) {
    openEnding();
    app->seconds(23.0);
    ASSERT_EQ(music(), "KaloaBeach01_1m");
    ASSERT_TRUE(tapNode("endTitle"));
    // Silence is checked before any more time passes. The same track a second later therefore
    // comes from a new start and not from music that kept playing.
    EXPECT_EQ(music(), "");
    app->seconds(1.0);
    EXPECT_EQ(app->runningLayerClass(), "KelTop");
    EXPECT_EQ(music(), "KaloaBeach01_1m");
}

TEST_F(Ending, LinkButtonsOpenTheirAddresses) {
    DeveloperUrl = "https://store.example/dev";
    openEnding();
    app->seconds(23.0);
    // The spy appends each address as it arrives, so the expected list below follows the order of
    // these taps.
    for (const char* name : {"endOtherGames", "endChatLink", "endVideoLink"}) ASSERT_TRUE(tapNode(name)) << name;
    EXPECT_EQ(browser->opened, (std::vector<std::string>{"https://store.example/dev", KelD::webUrl("chat_account_url"),
                                                         KelD::webUrl("video_url")}));
    DeveloperUrl.clear();
}

// The comparisons are strict, so boxes that merely share an edge do not overlap. With x ranges 0
// to 10 and 10 to 20, the test 10 < 10 fails and the result is false.
bool overlap(const eng::Rect& a, const eng::Rect& b) {
    return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

// On a phone the closing screen keeps its places; on the squarer tablet the link icons
// used to cover the bonus button.
TEST_F(Ending, ClosingScreenButtonsNeitherOverlapNorLeaveTheScreen) {
    // The phone goes first because it uses the app that the fixture has already started; the
    // tablet pass replaces that app.
    for (const bool tablet : {false, true}) {
        if (tablet) {
            // The size has to be in place before `restartOn`, which starts the game from `device`
            // and itself sets only the platform code.
            device = {static_cast<int>(eng::Platform::IPad), 1536, 2048};
            restartOn(eng::Platform::IPad);
        }
        openEnding();
        // At 24.0 s the closing buttons are up and the automatic review request, due after 24.4 s,
        // has not yet opened over them.
        app->seconds(24.0);
        std::vector<eng::Rect> boxes;
        for (const char* name : {"endTitle", "endReview", "endOtherGames", "endChatLink", "endVideoLink", "endBonus"}) {
            ASSERT_NE(app->findNode(name), nullptr) << name;
            boxes.push_back(app->findNode(name)->getWorldBoundingBox());
        }
        // Starting `j` at `i + 1` compares each pair once and no box with itself: six boxes give
        // 15 pairs. The indices in the messages follow the name list above.
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_GE(boxes[i].minY(), 0) << tablet << " " << i;
            for (size_t j = i + 1; j < boxes.size(); ++j) EXPECT_FALSE(overlap(boxes[i], boxes[j])) << tablet << " " << i << " " << j;
        }
        if (!tablet) {
            EXPECT_FLOAT_EQ(app->findNode("endBonus")->getPositionY(), 0.16f * winSize.height);
        }
    }
}

class EndingOnDesktop : public Ending {
protected:
    void SetUp() override {
        Ending::SetUp();
        restartOn(eng::Platform::Other);
    }
};

// The gate fades into the ending: the video must land on the ending, not on the room.
TEST_F(EndingOnDesktop, BridgePlaysTheVideoOverTheEndingEvenThroughAFade) {
    STAGE = 0;
    // The scene is replaced directly because `open` has no transition. The ending is created
    // before the fade begins, while the old scene is still running.
    eng::Director::shared().replaceScene(eng::TransitionFade::create(1.0, ScreenRegistry::create("KelEnd")));
    // Half a second more than the fade, so the ending is the running scene when it is examined.
    app->seconds(1.5);
    ASSERT_EQ(app->runningLayerClass(), "KelEnd");
    EXPECT_EQ(layer()->getChildByName("videoPlayer"), nullptr);
    EXPECT_TRUE(KelNative::videoState().playing);
    EXPECT_EQ(KelNative::videoState().source, "KaloaEnd08.mp4");
    // On this platform the player hangs on the scene itself under another name, so looking in the
    // layer, as the phone test does, finds nothing.
    auto* video = dynamic_cast<eng::VideoPlayer*>(eng::Director::shared().getRunningScene()->getChildByName("nativeVideo"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->getSource(), "KaloaEnd08.mp4");
    // This makes 1.5 + 17.6 = 19.1 s since the replacement, or about 18.1 s after the fade, which
    // is past the end of the video in either count.
    app->seconds(17.6);
    EXPECT_FALSE(KelNative::videoState().playing);
    EXPECT_EQ(eng::Director::shared().getRunningScene()->getChildByName("nativeVideo"), nullptr);
    EXPECT_EQ(music(), "KaloaBeach01_1m");
}

TEST_F(EndingOnDesktop, LeavingEarlyTakesTheBridgeVideoAlong) {
    openEnding();
    open("KelGame");
    EXPECT_FALSE(KelNative::videoState().playing);
}

}  // namespace
