#pragma once
// What the block puzzle keeps in the store: the board under the 100 cell keys and
// the run (score, stage, coins, best score, counters). Each step that changes the
// run writes all of it in one commit, so a kill at any moment leaves either the
// state before the step or the state after it.
#include "puzzle/BlockRules.h"

namespace blx {

Board loadBoard();
// A fresh board: every cell written.
void saveBoard(const Board& board);

struct TapRecord {
    int blocks = 0;
    int points = 0;
    int score = 0;          // the run's score after the tap
    bool newBest = false;   // "HighScore" was beaten
    bool showBanner = false;  // first best of this run: the banner is due
    bool passedTarget = false;  // the stage's target was passed by this tap
    int godlike = 0;        // the counter after this tap, 0 when it did not count
};
// The scoring step of a tap on a group: board, "IsOperated", "Score", "coin",
// "HighScore", "didShowNew", "Cleared", "Godlike" and the points due to the day's
// history as one commit.
TapRecord recordTap(const Board& before, const TapResult& tap);

struct StageRecord {
    StageEnd end;
    int stage = 0;            // the stage that ended
    bool newBest = false;
    bool showBanner = false;
    int allBlockClear = 0;    // the counter after this stage, 0 when it did not count
};
// The outcome of a stage with no move left, stored the moment it is known: the
// bonus in score, coins and best; the next stage or game over; the board and its
// in-progress keys cleared.
StageRecord recordStageEnd(const Board& board);

// The points of the last tap go into the day's history row, once: they are kept in
// the store with the tap and written again at the next start when a kill cut it short.
void writePendingHistory();

// "coin" = "lastCoinNum" + "Score" - "StartScore".
int coinsFor(int score);

}  // namespace blx
