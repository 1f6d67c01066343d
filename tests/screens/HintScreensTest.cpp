// The hint list, the hint scene and the answer page against a small hint table of our own.
#include <gtest/gtest.h>

#include "EscapeScreens.h"
#include "engine/core/Director.h"
#include "engine/platform/Bridge.h"
#include "engine/render/Sprite.h"
#include "screens/KelAnswer.h"
#include "screens/KelHintAnswerList.h"
#include "services/Globals.h"
#include "services/KelD.h"

namespace {

// Steps 0-7; step 2 has no picture and no text at all, step 3 a picture that exists
// only as a PNG and one overlay, step 4 a JPEG picture with its overlay left NULL.
const std::vector<std::string> kRows = {
    "stepA|00|Look at the bar.|Regardez le bar.|tapHand01|01",
    "stepB|01|Dig in the sand.|Creusez le sable.||02",
    "stepC|||||03",
    "stepD|Loading|Count the shells.|Comptez les coquillages.|tapHand02|04",
    "stepE|02|Turn the wheels.|Tournez les roues.||05",
    "stepF|03|Open the gate.|Ouvrez la grille.||06",
    "stepG|10|Ride up.|Montez.||07",
    "stepH|11|Call for help.|Appelez à l'aide.||08",
};

// The table is written anew for each test, after the game has started and before any screen reads
// it.
class HintScreens : public EscapeScreens {
protected:
    void SetUp() override {
        EscapeScreens::SetUp();
        writeHints(kRows);
    }
    // Only sets flags and never clears them, so a test can move on by solving further steps.
    void solve(std::initializer_list<const char*> flags) {
        for (const char* f : flags) KelD::setIt(f, 1);
    }
    // Opens the hint scene of the given step and hint through the list.
    void showHint(int hint) {
        // Going through the list lets the game choose the step from the solved flags, so callers
        // pick a step by what they solve first. A failed assertion leaves this helper only, and
        // the test itself goes on.
        open("KelHintAnswerList");
        ASSERT_TRUE(tapNode(hint == 1 ? "hint1" : "hint2"));
        app->frames(2);
        app->seconds(0.2);
    }
    // Null both when no such node exists and when it is not a sprite, which lets tests check that
    // a picture is absent.
    eng::Sprite* picture() const { return dynamic_cast<eng::Sprite*>(app->findNode("hintPicture")); }
};

TEST_F(HintScreens, CurrentStepIsTheFirstUnsolvedOne) {
    struct Case {
        std::vector<const char*> solved;
        int step;
    };
    // The step is the index of the first flag still at 0. With A to E and G solved, F at index 5
    // is the gap and G does not count; with all eight solved the result is 8, one past the last
    // row.
    const Case cases[] = {
        {{}, 0},
        {{"stepB"}, 0},                                                   // out of order only
        {{"stepA", "stepB", "stepC", "stepD", "stepE", "stepG"}, 5},      // stops at the gap
        {{"stepA", "stepB", "stepC", "stepD", "stepE", "stepF", "stepG", "stepH"}, 8},
    };
    for (const Case& c : cases) {
        // Flags outlast a case, so all are cleared before the case sets its own.
        for (const char* f : {"stepA", "stepB", "stepC", "stepD", "stepE", "stepF", "stepG", "stepH"})
            KelD::setIt(f, 0);
        for (const char* f : c.solved) KelD::setIt(f, 1);
        open("KelHintAnswerList");
        EXPECT_EQ(itFlag, c.step) << c.solved.size() << " solved";
    }
}

TEST_F(HintScreens, EverySolvedStepSaysSoInsteadOfOfferingEmptyHints) {
    solve({"stepA", "stepB", "stepC", "stepD", "stepE", "stepF", "stepG", "stepH"});
    open("KelHintAnswerList");
    EXPECT_TRUE(shown("allSolved"));
    // The node being shown is not enough: a caption without text would leave the player with a
    // blank list.
    EXPECT_NE(textOf("allSolved"), "");
    EXPECT_FALSE(shown("hint1"));
    EXPECT_FALSE(shown("answer"));
    ASSERT_TRUE(tapNode("hintListClose"));
    app->frames(2);
    EXPECT_EQ(opened["KelGame"], 1);
}

TEST_F(HintScreens, FirstStepShowsItsPictureOverlayAndTextInThePlayersLanguage) {
    // The language is stored before the list opens, so both screens start with it.
    KelD::setStr("loc", "fr");
    showHint(1);
    ASSERT_NE(picture(), nullptr);
    EXPECT_EQ(picture()->getFileName(), "00.jpg");
    EXPECT_EQ(countNamed("hintOverlay"), 1);
    EXPECT_EQ(textOf("hintText"), "Regardez le bar.");
    EXPECT_TRUE(shown("hintClip"));
    EXPECT_EQ(missingAssets(), "");
}

TEST_F(HintScreens, SecondHintIsNamedInTheTitle) {
    KelD::setStr("loc", "ja");
    showHint(2);
    EXPECT_EQ(itHint, 2);
    EXPECT_EQ(textOf("hintTitle"), "ヒント 2");
    // The table helper fills the Japanese columns with the English text, so this line proves which
    // hint was read, while the title above proves the language.
    EXPECT_EQ(textOf("hintText"), "2:Look at the bar.");
    ASSERT_TRUE(tapNode("hintClose"));
    app->frames(2);
    EXPECT_EQ(app->runningLayerClass(), "KelHintAnswerList");
}

TEST_F(HintScreens, PngOnlyPictureIsShownAndANullOverlayAddsNothing) {
    // Three solved steps lead to index 3, the row with the PNG picture and one overlay.
    solve({"stepA", "stepB", "stepC"});
    showHint(1);
    ASSERT_NE(picture(), nullptr);
    EXPECT_EQ(picture()->getFileName(), "Loading.png");
    // A sprite can carry the right file name and still have no image, so its size is checked too.
    EXPECT_GT(picture()->getContentSize().width, 0);
    EXPECT_EQ(countNamed("hintOverlay"), 1);
    EXPECT_EQ(missingAssets(), "");

    // One more solved step moves on to index 4, whose overlay field is empty and so stored as
    // NULL.
    KelD::setIt("stepD", 1);
    showHint(1);
    ASSERT_NE(picture(), nullptr);
    EXPECT_EQ(countNamed("hintOverlay"), 0);
    EXPECT_EQ(missingAssets(), "");
}

TEST_F(HintScreens, ARowWithoutPictureOrTextShowsAnEmptyPanel) {
    // Two solved steps lead to index 2, the row with only a flag and a page number.
    solve({"stepA", "stepB"});
    showHint(1);
    EXPECT_EQ(app->runningLayerClass(), "KelHint");
    EXPECT_TRUE(shown("hintPanel"));
    EXPECT_EQ(picture(), nullptr);
    EXPECT_FALSE(shown("hintText"));
    EXPECT_EQ(missingAssets(), "");
}

// No fixture is needed, as `pageUrl` works from its three arguments alone. The third case shows
// that a slash at the end of the base is not doubled, and the last that an empty number still
// gives a complete path.
TEST(AnswerPage, AddressHasTheLanguageSegmentExceptInJapanese) {
    struct Case {
        const char* base;
        const char* language;
        const char* url;
        const char* expected;
    };
    const Case cases[] = {
        {"https://walk.example", "ja", "05", "https://walk.example/walk2/kaloa_beach/kaloabeach05/"},
        {"https://walk.example", "fr", "05", "https://walk.example/fr/walk2/kaloa_beach/kaloabeach05/"},
        {"https://walk.example/", "zh_tw", "12", "https://walk.example/zh_tw/walk2/kaloa_beach/kaloabeach12/"},
        {"https://walk.example", "en", "", "https://walk.example/en/walk2/kaloa_beach/kaloabeach/"},
    };
    for (const Case& c : cases) EXPECT_EQ(KelAnswer::pageUrl(c.base, c.language, c.url), c.expected) << c.language;
}

class AnswerScreen : public HintScreens {
protected:
    // Solving A to C makes `stepD` the current step, and its last field, 04, is the page number
    // that `expected` ends in. The language has to be stored before the list opens.
    void openAnswer(const char* language) {
        KelD::setStr("loc", language);
        solve({"stepA", "stepB", "stepC"});
        open("KelHintAnswerList");
        ASSERT_TRUE(tapNode("answer"));
        app->frames(2);
        ASSERT_EQ(app->runningLayerClass(), "KelAnswer");
    }
    // `segment` brings its own slashes: "/" for Japanese, "/fr/" for French. The latter gives the
    // base address followed by `/fr/walk2/kaloa_beach/kaloabeach04/`.
    std::string expected(const char* segment) const {
        return KelD::webUrl("walkthrough_url") + segment + "walk2/kaloa_beach/kaloabeach04/";
    }
};

TEST_F(AnswerScreen, AndroidShowsTheEngineWebViewOnTheScreen) {
    openAnswer("ja");
    auto* answer = dynamic_cast<KelAnswer*>(layer());
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->url(), expected("/"));
    ASSERT_NE(answer->getChildByName("webView"), nullptr);
    // Comparing the whole list also proves that the address was handed over once and not repeated.
    EXPECT_EQ(browser->opened, std::vector<std::string>{expected("/")});
    ASSERT_TRUE(tapNode("answerClose"));
    app->frames(2);
    EXPECT_EQ(opened["KelGame"], 1);
}

class AnswerOnDesktop : public AnswerScreen {
protected:
    // The hint rows are written before this restart and not again afterwards, so these tests rely
    // on the table outlasting it.
    void SetUp() override {
        AnswerScreen::SetUp();
        restartOn(eng::Platform::Other);
    }
};

// The bridge's panel must land on the answer scene, not on the list it replaced.
TEST_F(AnswerOnDesktop, BridgeOpensTheBrowserAndShowsThePanelOnTheAnswerScene) {
    openAnswer("fr");
    EXPECT_EQ(browser->opened, std::vector<std::string>{expected("/fr/")});
    // Here the panel is a child of the running scene, whereas the Android test finds its web view
    // inside the answer layer.
    eng::Node* panel = eng::Director::shared().getRunningScene()->getChildByName("webView");
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisibleInTree());
    // A word from the French message shows that the panel's text follows the chosen language.
    EXPECT_NE(panel->displayedText().find("navigateur"), std::string::npos);
    EXPECT_EQ(eng::Bridge::shared().webViewState().url, expected("/fr/"));
    ASSERT_TRUE(tapNode("answerClose"));
    app->frames(2);
    EXPECT_EQ(opened["KelGame"], 1);
    // The bridge keeps its own state apart from the scene, so leaving the page must also reset it.
    EXPECT_FALSE(eng::Bridge::shared().webViewState().shown);
}

}  // namespace
