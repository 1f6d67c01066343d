// The screens around the puzzle: menu, rules, the bonus explanation, too few coins,
// reset; each looked at through its screenshot when KALOA_PUZZLE_SHOTS names a folder.
#include "PuzzleFixture.h"
#include "engine/core/Director.h"
#include "engine/platform/AssetAudit.h"
#include "engine/core/Scene.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "puzzle/BlxGame.h"
#include "puzzle/BlxHowTo.h"
#include "puzzle/PuzzleProgress.h"
#include "puzzle/ScoreHistory.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/ScreenRegistry.h"

namespace {

class PuzzleScreens : public PuzzleFixture {
protected:
    std::string runningLayer() const { return app->runningLayerClass(); }
    // A missing node, or one that is not a sprite, gives an empty name, so the comparison fails
    // with a message instead of crashing.
    std::string explainPicture() const {
        auto* s = dynamic_cast<eng::Sprite*>(app->findNode("explainPicture"));
        return s ? s->getFileName() : "";
    }
};

}  // namespace

TEST_F(PuzzleScreens, FirstVisitShowsTheRulesPageByPageThenStartsThePuzzle) {
    // Undoes the 1 that the fixture stores, which makes this a first visit.
    KelD::setIt("watchHowTo", 0);
    open("BlxGame");
    // The visit is stored as soon as the screen opens, before a single page has been turned.
    EXPECT_EQ(KelD::itKey("watchHowTo"), 1);
    EXPECT_EQ(KelD::itKey("didShowNew"), 1);
    EXPECT_TRUE(m_animating);
    shot("rules");
    const char* const pictures[] = {"explain1.png", "explain2.png", "explain3.png"};
    for (int page = 0; page < 3; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(explainPicture(), pictures[page]);
        EXPECT_EQ(textOf("explainText"), BlxHowTo::explain(page));
        // Three taps for three pages: the first two turn to the next page, the third closes the
        // rules, as the checks after the loop expect.
        ASSERT_TRUE(app->tapNode("howToNext"));
    }
    app->frames(2);
    EXPECT_FALSE(app->findNode("BlxHowTo"));
    EXPECT_EQ(runningLayer(), "BlxGame");
    app->seconds(2.5);
    EXPECT_EQ(game()->board().count(), 100);  // the introduction ran and dealt a board
}

TEST_F(PuzzleScreens, RulesFromTheMenuReturnToTheMenu) {
    open("BlxSet");
    shot("menu");
    ASSERT_TRUE(app->tapNode("menuRules"));
    EXPECT_TRUE(app->findNode("BlxHowTo"));
    ASSERT_TRUE(app->tapNode("howToSkip"));
    app->frames(2);
    EXPECT_FALSE(app->findNode("BlxHowTo"));
    EXPECT_EQ(runningLayer(), "BlxSet");
    EXPECT_EQ(lastPageFlagForHowTo, "");
}

TEST_F(PuzzleScreens, TheRulesPromiseTheBonusForNineOrFewerBlocks) {
    // 2000 - 20 k^2 is nothing at k = 10: the last page must say nine, in every language.
    EXPECT_EQ(blx::endBonus(10), 0);
    // With k = 9 the formula leaves 2000 - 1620 = 380, so nine is the largest count that still
    // pays.
    EXPECT_GT(blx::endBonus(9), 0);
    for (const std::string& lang : KelD::languageCodes()) {
        SCOPED_TRACE(lang);
        // The language is a stored key, and explain is called again after each change to get the
        // text in that language.
        KelD::setStr("loc", lang);
        const std::string page = BlxHowTo::explain(2);
        EXPECT_NE(page.find('9'), std::string::npos) << page;
        // This is a substring search, so a number such as 100 on the page would fail it as well.
        EXPECT_EQ(page.find("10"), std::string::npos) << page;
        // The katakana word belongs in the Japanese text; in another language it shows that the
        // Japanese text was used instead.
        if (lang != "ja") {
            EXPECT_EQ(page.find("ブロック"), std::string::npos) << "not translated: " << page;
        }
    }
}

TEST_F(PuzzleScreens, ResetKeepsCoinsAndHistoryAndStartsAtStageOne) {
    // The 300 differs on purpose from the Score of 9000: the total checked at the end can then
    // only come from the history itself.
    blx::addToHistory(blx::today(), 300);
    KelD::setIt("coin", 777);
    KelD::setIt("StageNum", 4);
    KelD::setIt("Score", 9000);
    KelD::setIt("HighScore", 9000);
    // A stage in progress, since storeBoard also sets IsOperated to 1; the reset has to bring that
    // back to 0.
    storeBoard(blx::Board::fromRows({"0101010101"}));
    open("BlxSet");
    ASSERT_TRUE(app->tapNode("menuReset"));
    shot("reset");
    // Tight letter spacing is for full-width text; English letters would run together.
    auto* text = dynamic_cast<eng::Label*>(app->findNode("resetText"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getAdditionalKerning(), 0);
    ASSERT_TRUE(app->tapNode("resetNo"));
    app->frames(2);
    EXPECT_FALSE(app->findNode("BlxConfirmReset"));
    // Answering no must leave the stored stage alone; the same dialog is then opened again to
    // answer yes.
    EXPECT_EQ(KelD::itKey("StageNum"), 4);
    ASSERT_TRUE(app->tapNode("menuReset"));
    ASSERT_TRUE(app->tapNode("resetYes"));
    // Long enough for the puzzle to replace the menu, yet short enough that the introduction is
    // still running for the last check.
    app->seconds(0.6);
    EXPECT_EQ(runningLayer(), "BlxGame");
    EXPECT_EQ(textOf("stageLabel"), "1");
    EXPECT_EQ(KelD::itKey("coin"), 777);
    EXPECT_EQ(KelD::itKey("HighScore"), 9000);
    EXPECT_EQ(KelD::itKey("Score"), 0);
    EXPECT_EQ(KelD::itKey("IsOperated"), 0);
    EXPECT_EQ(blx::historyTotal(), 300);
    EXPECT_TRUE(m_animating);  // the introduction of stage 1 plays
}

TEST_F(PuzzleScreens, NoCoinClosesOrStartsThePuzzleCountingCoinsFromNow) {
    KelD::setIt("coin", 40);
    // Differs from coin so that the change shows: playing on moves lastCoinNum from 5 to 40, while
    // the 40 coins themselves stay unspent.
    KelD::setIt("lastCoinNum", 5);
    open("BlxSet");
    // The overlay is added to the menu's scene by hand, so no game has to run short of coins
    // first.
    eng::Director::shared().getRunningScene()->addChild(ScreenRegistry::createOverlay("BlxNoCoin"), 1010);
    app->frames(1);
    shot("nocoin");
    ASSERT_TRUE(app->tapNode("noCoinPlay"));
    app->frames(2);
    EXPECT_EQ(runningLayer(), "BlxGame");
    EXPECT_EQ(KelD::itKey("lastCoinNum"), 40);
    EXPECT_EQ(KelD::itKey("coin"), 40);

    // Playing on has replaced the menu, so it is opened afresh to try the other button.
    open("BlxSet");
    eng::Director::shared().getRunningScene()->addChild(ScreenRegistry::createOverlay("BlxNoCoin"), 1010);
    app->frames(1);
    ASSERT_TRUE(app->tapNode("noCoinClose"));
    app->frames(2);
    EXPECT_FALSE(app->findNode("BlxNoCoin"));
    EXPECT_EQ(runningLayer(), "BlxSet");
}

TEST_F(PuzzleScreens, AboutIgnoresTapsForItsFirstSecond) {
    open("BlxSet");
    ASSERT_TRUE(app->tapNode("menuAbout"));
    app->seconds(0.5);
    // A true result says that the node was tapped, not that the screen reacted: the page must
    // still be there at 0.5 s. The next tap comes at about 1.1 s, past the first second, and
    // closes it.
    ASSERT_TRUE(app->tapNode("aboutFrame"));
    EXPECT_TRUE(app->findNode("BlxAbout"));
    app->seconds(0.6);
    shot("about");
    ASSERT_TRUE(app->tapNode("aboutFrame"));
    app->frames(2);
    EXPECT_FALSE(app->findNode("BlxAbout"));
    EXPECT_EQ(eng::AssetAudit::report(), "");
}

TEST_F(PuzzleScreens, DialogsSwallowTouchesMeantForTheScreenBelow) {
    open("BlxSet");
    ASSERT_TRUE(app->tapNode("menuReset"));
    // The history button of the menu lies under the confirmation's frame.
    ASSERT_TRUE(app->tapNode("menuHistory"));
    // A screen change shows within two frames in the other tests, so a touch that got through to
    // the history button would have left BlxSet by now.
    app->frames(2);
    EXPECT_EQ(runningLayer(), "BlxSet");
}

TEST_F(PuzzleScreens, MenuSlidersStoreTheVolume) {
    open("BlxSet");
    eng::Node* slider = app->findNode("bgmSlider");
    ASSERT_NE(slider, nullptr);
    const eng::Rect r = slider->getWorldBoundingBox();
    // Pressed and released at a quarter of the slider's width with no move between, so a plain tap
    // has to set the volume: about 25, with 22 to 28 accepted.
    app->press(eng::TouchPhase::Began, r.minX() + 0.25f * r.size.width, r.midY());
    app->press(eng::TouchPhase::Ended, r.minX() + 0.25f * r.size.width, r.midY());
    EXPECT_NEAR(KelD::itKey("BgmVol"), 25, 3);
    EXPECT_EQ(KelD::itKey("BgmVolSet"), 1);
}
