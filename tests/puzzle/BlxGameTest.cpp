// The puzzle scene over the store: hand-made boards written to the cell keys, taps,
// then the board on screen, the stored board, the score, coins and counters.
#include <set>

#include "PuzzleFixture.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/platform/AssetAudit.h"
#include "engine/render/Sprite.h"
#include "engine/platform/Settings.h"
#include "engine/services/Interstitial.h"
#include "engine/services/Leaderboards.h"
#include "puzzle/BlxGame.h"
#include "puzzle/PuzzleProgress.h"
#include "puzzle/ScoreHistory.h"
#include "services/Globals.h"
#include "services/KelD.h"

using blx::Board;

namespace {

Board bottomRows(std::vector<std::string> rows) {
    while (rows.size() < 10) rows.insert(rows.begin(), "..........");
    return Board::fromRows(rows);
}

// A full board whose only groups are a spare pair of 4 at the top right and what the
// rows given (in colour 4, which the pattern never uses) put at the bottom.
Board checkered(std::vector<std::string> bottom = {}) {
    Board b;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) b.set(x, y, (x + y) % 2 == 0 ? 0 : 1 + (x % 3));
    b.set(9, 8, 4);
    b.set(9, 9, 4);
    const Board over = bottomRows(bottom);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            if (over.colour(x, y) != blx::kEmpty) b.set(x, y, over.colour(x, y));
    return b;
}

long long boardBest(const char* name) {
    auto b = eng::Leaderboards::shared().board(name);
    return b ? b->best : -1;
}

class PuzzleGame : public PuzzleFixture {
protected:
    // The board the blocks on screen show; fails on two blocks under one cell key.
    Board screenBoard() {
        Board b;
        std::set<int> seen;
        for (eng::Node* n : game()->getChildren()) {
            auto* block = dynamic_cast<KelBlockSprite*>(n);
            if (!block || !blx::isCellKey(block->getTag())) continue;
            EXPECT_TRUE(seen.insert(block->getTag()).second) << "two blocks under " << block->getTag();
            b.set(blx::keyColumn(block->getTag()), blx::keyRow(block->getTag()), block->getBlockType());
        }
        return b;
    }
    void start(const Board& board, int score = 0, int stage = 0) {
        storeBoard(board);
        KelD::setIt("Score", score);
        KelD::setIt("StageNum", stage);
        open("BlxGame");
        ASSERT_NE(game(), nullptr);
        ASSERT_FALSE(m_animating);
    }
};

}  // namespace

TEST_F(PuzzleGame, TapOnAPairScoresItAndTheBlocksAboveFall) {
    KelD::setIt("coin", 100);
    start(bottomRows({".3......44", ".4......12", "0012....21"}));
    tapCell(0, 0);
    const Board expected = bottomRows({"...44.....", "3..12.....", "41221....."});
    EXPECT_EQ(blx::loadBoard().toRows(), expected.toRows());
    EXPECT_EQ(screenBoard().toRows(), expected.toRows());
    EXPECT_EQ(KelD::itKey("Score"), 20);
    EXPECT_EQ(KelD::itKey("coin"), 120);
    EXPECT_EQ(textOf("scoreLabel"), "20");
    EXPECT_EQ(textOf("coinLabel"), "120");
    EXPECT_EQ(KelD::itKey("IsOperated"), 1);
    EXPECT_EQ(boardBest("MaxBlocks"), 2);
}

TEST_F(PuzzleGame, SingleBlockIsRefusedAndTheBoardStaysTheSame) {
    const Board b = checkered();
    start(b);
    const eng::Vec2 p = game()->getPosition(4, 4);
    app->tap(p.x, p.y);
    EXPECT_TRUE(m_animating);
    app->seconds(0.25);
    EXPECT_FALSE(m_animating);
    EXPECT_EQ(blx::loadBoard(), b);
    EXPECT_EQ(KelD::itKey("Score"), 0);
}

TEST_F(PuzzleGame, BlocksThatMoveThroughEachOthersCellsKeepOneBlockPerCell) {
    // Column 0 goes: 90 blocks shift left, each into the cell its neighbour leaves.
    Board b;
    for (int y = 0; y < 10; ++y) {
        b.set(0, y, 4);
        for (int x = 1; x < 9; ++x) b.set(x, y, (x + y) % 4);
        b.set(9, y, 3);  // moves are left after it
    }
    start(b);
    tapCell(0, 3);
    const Board expected = blx::tap(b, blx::cellKey(0, 3)).after;
    EXPECT_EQ(screenBoard().toRows(), expected.toRows());
    EXPECT_EQ(blx::loadBoard().toRows(), expected.toRows());
    // The board on screen is also where the taps go: tap the new column 0.
    EXPECT_EQ(game()->board(), expected);
}

TEST_F(PuzzleGame, TapsWhileAMoveRunsAreIgnored) {
    start(checkered({"44........", "44........"}));
    const eng::Vec2 a = game()->getPosition(0, 0), c = game()->getPosition(0, 1);
    app->tap(a.x, a.y);
    app->tap(c.x, c.y);  // lands before the move has completed
    app->seconds(1);
    EXPECT_EQ(KelD::itKey("Score"), 80);
}

TEST_F(PuzzleGame, PraiseAndTheGodlikeCounter) {
    struct Case {
        int blocks;
        const char* picture;
        int godlike;
    };
    for (const Case& c : {Case{5, "Praise1.png", 0}, Case{11, "Praise4.png", 1}}) {
        SCOPED_TRACE(c.blocks);
        KelD::setIt("Godlike", 0);
        Board b = checkered();
        for (int x = 0; x < 10 && x < c.blocks; ++x) b.set(x, 0, 4);
        for (int x = 0; x < c.blocks - 10; ++x) b.set(x, 1, 4);
        start(b);
        tapCell(0, 0, 0.1);
        auto* praise = dynamic_cast<eng::Sprite*>(app->findNode("praise"));
        ASSERT_NE(praise, nullptr);
        EXPECT_EQ(praise->getFileName(), c.picture);
        app->seconds(2);
        EXPECT_EQ(KelD::itKey("Score"), blx::score(c.blocks));
        EXPECT_EQ(KelD::itKey("Godlike"), c.godlike);
    }
    EXPECT_EQ(boardBest("Godlike"), 1);
}

TEST_F(PuzzleGame, ClearedIsStoredWithTheTapAndTheMarkComesOnce) {
    // 990 + 45 passes the first target; a second quick move must not bring the mark again.
    start(checkered({"44........", "4.4......."}), 990);
    tapCell(0, 1, 0.45);
    EXPECT_EQ(KelD::itKey("Cleared"), 1);  // before the mark has even appeared
    EXPECT_FALSE(app->findNode("clearMark"));
    tapCell(9, 9, 2);

    int marks = 0;
    for (eng::Node* n : game()->getChildren())
        if (n->getName() == "clearMark") ++marks;
    EXPECT_EQ(marks, 1);
}

TEST_F(PuzzleGame, ComingBackRebuildsTheSameBoardWithItsClearMark) {
    start(checkered({"44........"}), 1500);
    tapCell(0, 0);
    const Board stored = blx::loadBoard();
    open("BlxGame");
    EXPECT_EQ(game()->board(), stored);
    EXPECT_EQ(screenBoard(), stored);
    EXPECT_TRUE(app->findNode("clearMark"));
    EXPECT_EQ(textOf("scoreLabel"), "1520");
}

TEST_F(PuzzleGame, LeavingBeforeTheFirstRemovalDealsANewBoardAfterTheIntroduction) {
    KelD::setIt("StageNum", 2);
    open("BlxGame");
    EXPECT_TRUE(m_animating);
    EXPECT_EQ(game()->board().count(), 0);
    app->seconds(2.5);
    EXPECT_EQ(game()->board().count(), 100);
    EXPECT_EQ(blx::loadBoard(), game()->board());
    EXPECT_EQ(KelD::itKey("IsOperated"), 0);
    app->seconds(2.2);
    EXPECT_FALSE(m_animating);
    EXPECT_EQ(boardBest("BestStage"), 3);
}

TEST_F(PuzzleGame, StageEndIsStoredTheMomentNoMoveIsLeft) {
    struct Case {
        const char* name;
        int score;
        std::vector<std::string> rows;  // tapping (0,0) leaves no move
        int remaining;
        bool cleared;
    };
    const Case cases[] = {
        {"all clear: full bonus, next stage", 0, {"00........"}, 0, true},
        {"six left: 1280 bonus, next stage", 0, {"1201......", "0012......"}, 6, true},
        {"eighteen left: no bonus, game over", 0, {"1221212121", "0012121212"}, 18, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KelD::setIt("coin", 50);
        KelD::setIt("AllBlockClear", 0);
        KelD::deleteValue("Cleared");
        const Board board = bottomRows(c.rows);
        ASSERT_EQ(blx::tap(board, blx::cellKey(0, 0)).after.count(), c.remaining);
        ASSERT_FALSE(blx::hasMove(blx::tap(board, blx::cellKey(0, 0)).after));
        start(board, c.score);
        tapCell(0, 0, 0.5);
        // The countdown has not even begun, yet the outcome is stored.
        const int bonus = blx::endBonus(c.remaining);
        const int final = c.score + 20 + bonus;
        EXPECT_EQ(KelD::itKey("IsOperated"), 0);
        EXPECT_EQ(KelD::itKey("Cleared"), 0);
        EXPECT_EQ(KelD::itKey("StageNum"), c.cleared ? 1 : 0);
        EXPECT_EQ(KelD::itKey("Score"), c.cleared ? final : 0);
        EXPECT_EQ(KelD::itKey("coin"), 50 + final);
        EXPECT_GE(KelD::itKey("HighScore"), final);
        EXPECT_EQ(KelD::itKey("AllBlockClear"), c.remaining == 0 ? 1 : 0);
        if (c.remaining == 0) {
            EXPECT_EQ(boardBest("AllBlockClear"), 1);
        }
        EXPECT_EQ(blx::loadBoard().count(), 0);
        EXPECT_EQ(blx::dayTotal(blx::today()) % 20, 0);  // the bonus is not history
        app->seconds(5.5 + 0.1 * c.remaining);
        if (c.cleared) {
            EXPECT_NE(game(), nullptr);
            EXPECT_EQ(textOf("stageLabel"), "2");
        } else {
            EXPECT_TRUE(app->findNode("resultPanel"));
            EXPECT_EQ(textOf("finalScore"), std::to_string(final));
        }
    }
}

TEST_F(PuzzleGame, CountdownShowsEachStep) {
    start(bottomRows({"4.........", "0012......"}));
    tapCell(0, 0, 0.45);
    // k = 3: the bonus shows 1980, 1920, 1820 and the blocks left 2, 1, 0.
    std::vector<std::string> shown;
    for (int frame = 0; frame < 5 * 60 && shown.size() < 4; ++frame) {
        const std::string bonus = textOf("bonusNumber"), left = textOf("blocksLeft");
        const std::string now = bonus + "/" + left;
        if (!bonus.empty() && !left.empty() && (shown.empty() || shown.back() != now)) shown.push_back(now);
        app->frames(1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"2000/3", "1980/2", "1920/1", "1820/0"}));
}

TEST_F(PuzzleGame, ARestoredBoardWithNoMoveFinishesItsStage) {
    // Left like this by a kill after the last tap was stored and before its stage ended.
    KelD::setIt("coin", 20);
    KelD::setIt("StartScore", 0);
    storeBoard(bottomRows({"12........"}));
    KelD::setIt("Score", 1200);
    KelD::setIt("StageNum", 0);
    open("BlxGame");
    EXPECT_TRUE(m_animating);
    EXPECT_EQ(KelD::itKey("IsOperated"), 0);
    EXPECT_EQ(KelD::itKey("StageNum"), 1);
    EXPECT_EQ(KelD::itKey("Score"), 1200 + blx::endBonus(2));
    // The 1200 were counted as coins when they were scored; the bonus is new.
    EXPECT_EQ(KelD::itKey("coin"), 20 + blx::endBonus(2));
    app->seconds(4.0);
    EXPECT_EQ(textOf("stageLabel"), "2");
}

TEST_F(PuzzleGame, HistoryRowGrowsByTheGroupScoresOnly) {
    start(checkered({"44........", "4.4......."}));
    tapCell(0, 1);
    tapCell(9, 9);
    EXPECT_EQ(blx::dayTotal(blx::today()), 65);
    EXPECT_EQ(blx::historyTotal(), 65);
    EXPECT_EQ(boardBest("TotalScore"), 65);
}

TEST_F(PuzzleGame, NewBestBannerOnceARun) {
    KelD::setIt("HighScore", 10);
    KelD::setIt("didShowNew", 0);
    start(checkered({"44........", "4.4......."}));
    tapCell(0, 1, 0.45);
    EXPECT_TRUE(app->findNode("newHighScore"));
    app->seconds(2);
    tapCell(9, 9, 0.45);
    EXPECT_FALSE(app->findNode("newHighScore"));
    EXPECT_EQ(KelD::itKey("HighScore"), 65);
    EXPECT_EQ(boardBest("BestScore"), 65);
}

TEST_F(PuzzleGame, TourFromAFullBoardToTheGameOver) {
    // A dealt board of the fixed seed, played by always tapping the largest group.
    std::srand(7);
    Board b;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) b.set(x, y, std::rand() % 5);
    KelD::setIt("coin", 1234);
    start(b, 0, 3);
    shot("game");
    int taps = 0;
    while (blx::hasMove(game()->board()) && taps < 100) {
        int bestKey = 0;
        size_t best = 0;
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) {
                const size_t n = blx::sameColourGroup(game()->board(), blx::cellKey(x, y)).size();
                if (n > best) best = n, bestKey = blx::cellKey(x, y);
            }
        const bool first = taps++ == 0;
        tapCell(blx::keyColumn(bestKey), blx::keyRow(bestKey), first ? 0.3 : 0.6);
        if (first) {
            shot("game_tap");
            app->seconds(0.4);
        }
        // Board on screen and in the store agree after every move.
        if (!blx::hasMove(game()->board())) break;
        ASSERT_EQ(screenBoard(), blx::loadBoard());
    }
    app->seconds(2.3);
    shot("countdown");
    app->seconds(6);
    shot("gameover");
    EXPECT_TRUE(app->findNode("resultPanel") || textOf("stageLabel") == "5");
    EXPECT_EQ(eng::AssetAudit::report(), "");
}

TEST_F(PuzzleGame, GameOverVeilKeepsTheHeaderButtonsAndTheBoardOut) {
    start(bottomRows({"1221212121", "0012121212"}));
    tapCell(0, 0, 7.5);
    ASSERT_TRUE(app->findNode("resultPanel"));
    ASSERT_FALSE(m_animating);
    ASSERT_TRUE(app->tapNode("history"));  // under the veil
    app->frames(2);
    EXPECT_EQ(app->runningLayerClass(), "BlxGame");
    ASSERT_TRUE(app->tapNode("newGame"));
    app->frames(2);
    EXPECT_EQ(KelD::itKey("Score"), 0);
    EXPECT_EQ(KelD::itKey("IsOperated"), 0);
    EXPECT_TRUE(m_animating);  // a new run's introduction
}

// The board's back key ends the program; over the game-over veil it is the panel's X.
TEST_F(PuzzleGame, BackKeyOverTheGameOverVeilIsThePanelsClose) {
    start(bottomRows({"1221212121", "0012121212"}));
    tapCell(0, 0, 0.45);
    app->seconds(5.4 + 0.3);
    ASSERT_TRUE(app->findNode("gameOver"));
    ASSERT_FALSE(app->findNode("resultPanel"));
    eng::TouchDispatcher::shared().dispatchBackKey();
    app->frames(2);
    EXPECT_FALSE(eng::Director::shared().isEnded()) << "the veil holds the key till its panel shows";
    EXPECT_EQ(app->runningLayerClass(), "BlxGame");
    app->seconds(2);
    ASSERT_TRUE(app->findNode("resultPanel"));
    eng::TouchDispatcher::shared().dispatchBackKey();
    app->frames(2);
    EXPECT_FALSE(eng::Director::shared().isEnded());
    EXPECT_EQ(app->runningLayerClass(), "KelBonus");
}

TEST_F(PuzzleGame, GameOverShowsTheInterstitialHalfASecondIn) {
    eng::Settings::shared().set("ads", "on");
    start(bottomRows({"1221212121", "0012121212"}));
    tapCell(0, 0, 0.45);
    // No move left: the stage ends, 3.6 + 1.8 s later the game is over.
    app->seconds(5.4 + 0.3);
    EXPECT_TRUE(app->findNode("gameOver"));
    EXPECT_FALSE(eng::Interstitial::isShowing());
    app->seconds(0.4);
    EXPECT_TRUE(eng::Interstitial::isShowing());
}

TEST_F(PuzzleGame, AHistoryWriteCutShortByAKillIsMadeAtTheNextStartOnce) {
    // Stored with its tap, as a kill right after the tap's commit leaves it.
    KelD::setIt("historyToken", 4711);
    KelD::setIt("historyPoints", 45);
    KelD::setIt("historyDate", 20260302);
    start(checkered());
    EXPECT_EQ(blx::dayTotal({2026, 3, 2}), 45);
    open("BlxGame");
    EXPECT_EQ(blx::dayTotal({2026, 3, 2}), 45);
    tapCell(9, 9);
    EXPECT_EQ(blx::dayTotal(blx::today()), 20);
    EXPECT_EQ(blx::historyTotal(), 65);
}
