// The board's rules on hand-made boards (rows are written top row first).
#include <gtest/gtest.h>

#include "puzzle/BlockRules.h"

using blx::Board;
using blx::cellKey;

namespace {

// Pads with empty rows on top up to ten, so a test writes out just the rows it needs and its last
// string is row 0.
Board bottomRows(std::vector<std::string> rows) {
    while (rows.size() < 10) rows.insert(rows.begin(), "..........");
    return Board::fromRows(rows);
}

}  // namespace

TEST(BlockRules, CellKeysRoundTripAndStayInsideTheBoard) {
    // A key is 10000 + 100 * column + row, so column 3, row 5 gives 10305. Valid keys start at
    // 10000, which leaves 0 free to mean no cell.
    EXPECT_EQ(cellKey(3, 5), 10305);
    EXPECT_EQ(blx::keyColumn(10909), 9);
    EXPECT_EQ(blx::keyRow(10909), 9);
    EXPECT_TRUE(blx::isCellKey(10000));
    EXPECT_FALSE(blx::isCellKey(10010));  // row 10 of column 0
    EXPECT_FALSE(blx::isCellKey(11000));  // column 10
    EXPECT_FALSE(blx::isCellKey(9999));
}

TEST(BlockRules, GroupIsBreadthFirstRightLeftUpDown) {
    // A plus of colour 1 around (2,2) with arms of two.
    const Board b = bottomRows({
        "..1.......",
        "..1.......",
        "11111.....",
        "..1.......",
        "..1.......",
    });
    const std::vector<int> expected = {
        cellKey(2, 2),                                              // the tapped cell
        cellKey(3, 2), cellKey(1, 2), cellKey(2, 3), cellKey(2, 1),  // its right, left, up, down
        cellKey(4, 2), cellKey(0, 2), cellKey(2, 4), cellKey(2, 0),
    };
    // Compared as an ordered list, so a change in the search order fails here even if the same
    // cells are found.
    EXPECT_EQ(blx::sameColourGroup(b, cellKey(2, 2)), expected);
}

TEST(BlockRules, GroupNeverWrapsFromTheTopOfAColumnToTheNextOne) {
    // (0,9) and (1,0) differ by one in key (10009 + 91 ...); (0,9) top and (1,0) bottom
    // have keys 10009 and 10100, while key+1 of the top cell is 10010, not on the board.
    Board b;
    b.set(0, 9, 2);
    b.set(1, 0, 2);
    b.set(0, 0, 3);
    // A lone block is still a group of one; it is tap that refuses it.
    EXPECT_EQ(blx::sameColourGroup(b, cellKey(0, 9)).size(), 1u);
    // An empty cell gives an empty group, not the group of empty cells around it.
    EXPECT_TRUE(blx::sameColourGroup(b, cellKey(5, 5)).empty());
}

TEST(BlockRules, TapOnTwoRemovesThemAndTheBlocksAboveFallOneRow) {
    const Board b = bottomRows({
        ".3........",
        ".4........",
        "00........",
    });
    const blx::TapResult r = blx::tap(b, cellKey(0, 0));
    // The tapped cell comes first, in the order of sameColourGroup.
    EXPECT_EQ(r.removed, (std::vector<int>{cellKey(0, 0), cellKey(1, 0)}));
    // Moves are pairs of from and to, listed from the bottom up, so each block enters a cell
    // already vacated.
    EXPECT_EQ(r.falls, (std::vector<blx::Move>{{cellKey(1, 1), cellKey(1, 0)}, {cellKey(1, 2), cellKey(1, 1)}}));
    // Column 0 is now empty: column 1 closes up to the left.
    EXPECT_EQ(r.shifts, (std::vector<blx::Move>{{cellKey(1, 0), cellKey(0, 0)}, {cellKey(1, 1), cellKey(0, 1)}}));
    EXPECT_EQ(r.after, bottomRows({"3.........", "4........."}));
}

TEST(BlockRules, TapOnASingleBlockChangesNothing) {
    const Board b = bottomRows({"01........"});
    const blx::TapResult r = blx::tap(b, cellKey(0, 0));
    EXPECT_TRUE(r.removed.empty());
    // A refused tap still returns the whole board in after, so a caller can take it over without
    // checking removed first.
    EXPECT_EQ(r.after, b);
    EXPECT_TRUE(blx::tap(b, cellKey(7, 7)).removed.empty());
}

TEST(BlockRules, ColumnCloseUp) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        int tapX, tapY;
        std::vector<std::string> after;
    };
    // In the second case the four 1s empty columns 3 and 4, so column 5 moves two places, to
    // column 3.
    const Case cases[] = {
        {"one empty column shifts the rest by one",
         {"...1234012", "0121234012"}, 3, 1, {"...234012.", "012234012."}},
        {"two empty columns add up",
         {"...1133...", "0121133402"}, 3, 0, {"...33.....", "01233402.."}},
        {"an empty right end shifts nothing",
         {"12340.....", "123400...."}, 4, 1, {"1234......", "1234......"}},
        {"removing all of column 9 shifts nothing",
         {".........0", "1234123410"}, 9, 0, {"..........", "123412341."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const blx::TapResult r = blx::tap(bottomRows(c.before), cellKey(c.tapX, c.tapY));
        // Stops a mistyped case whose tap hits a single block from being judged as a close-up.
        ASSERT_FALSE(r.removed.empty());
        EXPECT_EQ(r.after.toRows(), bottomRows(c.after).toRows());
    }
    // The resulting board would not reveal needless moves of empty cells, so the move lists of the
    // last two cases are checked as well.
    EXPECT_TRUE(blx::tap(bottomRows(cases[2].before), cellKey(4, 1)).shifts.empty());
    EXPECT_TRUE(blx::tap(bottomRows(cases[3].before), cellKey(9, 0)).shifts.empty());
}

TEST(BlockRules, MovesThatPassThroughEachOthersCellsLoseNoBlock) {
    // Column 0 goes; every other block moves into the cell its neighbour leaves.
    Board b;
    // Colour 4 fills column 0 alone. Elsewhere (x + y) % 4 gives touching cells different colours,
    // so the tap removes exactly ten blocks.
    for (int y = 0; y < 10; ++y) {
        b.set(0, y, 4);
        for (int x = 1; x < 10; ++x) b.set(x, y, (x + y) % 4);
    }
    const blx::TapResult r = blx::tap(b, cellKey(0, 0));
    ASSERT_EQ(r.removed.size(), 10u);
    // Nine columns of ten blocks, each moving one column to the left.
    EXPECT_EQ(r.shifts.size(), 90u);
    for (int y = 0; y < 10; ++y) {
        // The block now at x came from x + 1: cell (0,0) must hold colour 1, which was at (1,0). A
        // move that overwrote a block not yet moved would show up here.
        for (int x = 0; x < 9; ++x) EXPECT_EQ(r.after.colour(x, y), (x + 1 + y) % 4) << x << "," << y;
        EXPECT_EQ(r.after.colour(9, y), blx::kEmpty);
    }
}

TEST(BlockRules, HasMove) {
    // Neighbouring empty cells do not count as a pair.
    EXPECT_FALSE(blx::hasMove(Board()));
    EXPECT_FALSE(blx::hasMove(bottomRows({"0101010101", "1010101010"})));
    EXPECT_TRUE(blx::hasMove(bottomRows({"0101010101", "1010101011"})));       // side by side
    EXPECT_TRUE(blx::hasMove(bottomRows({".........3", ".........3"})));       // one above the other
    EXPECT_FALSE(blx::hasMove(bottomRows({"3.........", ".3........"})));      // diagonal only
}

TEST(BlockRules, TapPointMapsToTheLowerBlockInTheOverlap) {
    const Board b = bottomRows({"0.........", "1........."});
    // Blocks are 84 high at a pitch of 75, so each reaches 4.5 beyond its cell at both ends. Row 0
    // ends at 89.5 and row 1 begins at 80.5; a point at 88 lies in both and goes to row 0, while
    // 92 is in row 1 alone.
    const float pitch = 75, w = 75, h = 84, bottom = 10;
    // Row 0 spans 10 - 4.5 ... 10 + 79.5; row 1 starts at 75 + 10 - 4.5 = 80.5.
    EXPECT_EQ(blx::cellAtPoint(b, 30, bottom + 40, pitch, w, h, bottom), cellKey(0, 0));
    EXPECT_EQ(blx::cellAtPoint(b, 30, bottom + 78, pitch, w, h, bottom), cellKey(0, 0));  // overlap
    EXPECT_EQ(blx::cellAtPoint(b, 30, bottom + 82, pitch, w, h, bottom), cellKey(0, 1));
    EXPECT_EQ(blx::cellAtPoint(b, 100, bottom + 40, pitch, w, h, bottom), 0);  // empty cell
}

TEST(BlockRules, Scores) {
    // The score is 5 * n * n: 3 blocks give 45, 11 give 605.
    const std::pair<int, int> cases[] = {{2, 20}, {3, 45}, {5, 125}, {10, 500}, {11, 605}, {20, 2000}, {100, 50000}};
    for (auto [n, points] : cases) EXPECT_EQ(blx::score(n), points) << n;
}

TEST(BlockRules, Targets) {
    // Stages count from 0, so the first stage a player sees has the target 1000.
    const std::pair<int, int> cases[] = {{0, 1000}, {1, 3000}, {2, 6000}, {8, 20000}, {9, 24000}, {10, 28000}};
    for (auto [stage, t] : cases) EXPECT_EQ(blx::target(stage), t) << stage;
    // A score equal to the target does not clear the stage; one point more does.
    EXPECT_FALSE(blx::endStage(28000, 10, 20).cleared);
    // Twenty blocks left earn no bonus, so these two checks compare the bare score with the
    // target.
    EXPECT_TRUE(blx::endStage(28001, 10, 20).cleared);
}

TEST(BlockRules, EndBonus) {
    struct Case {
        int remaining, bonus;
        std::vector<int> countdown;
    };
    // The bonus is 2000 - 20 * k * k for k blocks left, never below 0: 3 blocks give 2000 - 180 =
    // 1820, and 10 give exactly 0.
    const Case cases[] = {
        {0, 2000, {}},
        {3, 1820, {1980, 1920, 1820}},
        {9, 380, {1980, 1920, 1820, 1680, 1500, 1280, 1020, 720, 380}},
        {10, 0, {1980, 1920, 1820, 1680, 1500, 1280, 1020, 720, 380, 0}},
        {15, 0, {1980, 1920, 1820, 1680, 1500, 1280, 1020, 720, 380, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remaining);
        EXPECT_EQ(blx::endBonus(c.remaining), c.bonus);
        // The countdown has one value per block left and ends on the bonus itself. With no block
        // left it is empty, though the bonus is the full 2000.
        EXPECT_EQ(blx::bonusCountdown(c.remaining), c.countdown);
        const blx::StageEnd e = blx::endStage(500, 0, c.remaining);
        EXPECT_EQ(e.finalScore, 500 + c.bonus);
        EXPECT_EQ(e.allClear, c.remaining == 0);
    }
    // The bonus counts for the target: 500 + 2000 clears stage 0 (1000).
    EXPECT_TRUE(blx::endStage(500, 0, 0).cleared);
    // Ten blocks left add nothing, and 500 alone is short of 1000.
    EXPECT_FALSE(blx::endStage(500, 0, 10).cleared);
}
