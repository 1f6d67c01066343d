// The back key (Escape on the desktop) over every modal layer: it does what the front-most
// layer's cancel or close button does, or nothing, and never reaches the screen beneath.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "EscapeScreens.h"
#include "app/ScreenList.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/services/Leaderboards.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/ScreenRegistry.h"

namespace {

class DialogBackKey : public EscapeScreens {
protected:
    void SetUp() override {
        EscapeScreens::SetUp();
        for (const char* name : {"KelSet", "KelHintAnswerList"}) standIn(name);
    }
    void TearDown() override {
        lastPageFlagForHowTo.clear();
        EscapeScreens::TearDown();
    }

    // A screen whose own back action counts: anything reaching it went behind a dialog.
    eng::Node* openHost() {
        auto* scene = eng::Scene::create();
        auto* host = eng::Layer::create();
        host->setName("host");
        scene->addChild(host);
        eng::TouchDispatcher::shared().addBackKeyHandler(host, [this] { ++behind; });
        eng::Director::shared().replaceScene(scene);
        app->frames(1);
        return host;
    }
    static void back() { eng::TouchDispatcher::shared().dispatchBackKey(); }
    // The screen's stand-in was made, or the real one runs (screens that make it directly).
    bool arrivedAt(const std::string& name) { return opened[name] == 1 || app->runningLayerClass() == name; }

    int behind = 0;
};

struct Step {
    double wait;     // seconds before the key
    bool staysOpen;  // after the key
};

struct Case {
    const char* name;
    std::function<eng::Node*()> make;
    std::function<void()> prepare;  // globals the dialog reads at its start
    std::vector<Step> steps;
    const char* opens;  // the screen its button goes to, or nullptr
};

eng::Node* overlay(const char* name) { return ScreenRegistry::createOverlay(name); }

TEST_F(DialogBackKey, ActsOnTheFrontMostDialogOnly) {
    const Case cases[] = {
        // No button: play cannot go on.
        {"KelModalCannotPlay", [] { return overlay("KelModalCannotPlay"); }, nullptr, {{0.1, true}, {3, true}}, nullptr},
        {"KelConfirmPlayFirst", [] { return overlay("KelConfirmPlayFirst"); }, nullptr, {{0.1, false}}, nullptr},
        // The page ignores taps for its first second, the key as well.
        {"KelHowTo over the settings", [] { return overlay("KelHowTo"); }, [] { lastPageFlagForHowTo = "KelSet"; },
         {{0.3, true}, {0.8, false}}, nullptr},
        {"KelHowTo over a first game", [] { return overlay("KelHowTo"); }, nullptr, {{1.1, false}}, "KelGame"},
        // The questions have no cancel; it waits for its own OK.
        {"KelAskReview", [] { return overlay("KelAskReview"); }, nullptr, {{0.5, true}, {2.0, true}}, nullptr},
        {"BlxAbout", [] { return overlay("BlxAbout"); }, nullptr, {{0.3, true}, {0.8, false}}, nullptr},
        {"BlxNoCoin", [] { return overlay("BlxNoCoin"); }, nullptr, {{0.1, false}}, nullptr},
        {"BlxConfirmReset", [] { return overlay("BlxConfirmReset"); }, nullptr, {{0.1, false}}, nullptr},
        {"BlxHowTo over the puzzle menu", [] { return overlay("BlxHowTo"); }, [] { lastPageFlagForHowTo = "BlxSet"; },
         {{0.1, false}}, nullptr},
        {"BlxHowTo over a first puzzle", [] { return overlay("BlxHowTo"); }, nullptr, {{0.1, false}}, "BlxGame"},
        {"leaderboards",
         [] {
             eng::Leaderboards::shared().showAll();
             return eng::Director::shared().getRunningScene()->getChildByName("leaderboards");
         },
         nullptr, {{0.1, false}}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lastPageFlagForHowTo.clear();
        if (c.prepare) c.prepare();
        eng::Node* host = openHost();
        behind = 0;
        opened.clear();
        eng::RefPtr<eng::Node> dialog(c.make());
        ASSERT_TRUE(dialog);
        if (!dialog->getParent()) host->addChild(dialog.get(), 100000);
        for (const Step& s : c.steps) {
            app->seconds(s.wait);
            back();
            app->frames(2);
            EXPECT_EQ(dialog->isRunning(), s.staysOpen) << "after " << s.wait << " s";
        }
        EXPECT_EQ(behind, 0) << "the key reached the screen beneath";
        if (c.opens) EXPECT_TRUE(arrivedAt(c.opens)) << app->runningLayerClass();
        else EXPECT_TRUE(host->isRunning()) << "the screen beneath stays";
        if (dialog->getParent()) dialog->removeFromParent();
    }
}

// With no dialog left the key is the screen's again.
TEST_F(DialogBackKey, GoesBackToTheScreenOnceTheDialogHasClosed) {
    eng::Node* host = openHost();
    host->addChild(overlay("KelConfirmPlayFirst"), 1004);
    app->frames(1);
    back();
    app->frames(1);
    EXPECT_EQ(behind, 0);
    back();
    EXPECT_EQ(behind, 1);
}

TEST_F(DialogBackKey, ClosesTheReviewRequestOnlyThroughItsOk) {
    eng::Node* host = openHost();
    eng::RefPtr<eng::Node> review(overlay("KelAskReview"));
    host->addChild(review.get(), 100000);
    app->seconds(2.1);
    ASSERT_TRUE(tapNode("review2"));  // not liked: asked for suggestions
    app->frames(1);
    back();
    app->frames(1);
    ASSERT_TRUE(review->isRunning()) << "a question is not answered by the key";
    ASSERT_TRUE(tapNode("review4"));  // no suggestions: thank-you and OK
    app->frames(1);
    back();
    app->frames(1);
    EXPECT_FALSE(review->isRunning());
    EXPECT_EQ(behind, 0);
    EXPECT_EQ(KelD::itKey("DidReview"), 0);
}

// Full screens with a close or back button take the key as that button.
TEST_F(DialogBackKey, ScreensLeaveThroughTheirOwnCloseButton) {
    struct Screen {
        const char* name;
        const char* opens;
    };
    const Screen screens[] = {
        {"KelHint", "KelHintAnswerList"},
        {"KelAnswer", "KelGame"},
        {"KelLocalizeList", "KelSet"},
    };
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        open(s.name);
        opened.clear();
        back();
        app->frames(1);
        EXPECT_EQ(opened[s.opens], 1);
    }
    // The real ones, whose back goes to the game.
    registerAllScreens();
    for (const char* name : {"KelGame", "KelBonus", "BlxSet"}) standIn(name);
    for (const char* name : {"KelSet", "KelHintAnswerList"}) {
        SCOPED_TRACE(name);
        open(name);
        opened.clear();
        back();
        app->frames(1);
        EXPECT_EQ(opened["KelGame"], 1);
    }
}

}  // namespace
