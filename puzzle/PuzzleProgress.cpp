/*
 * Turns each step of the puzzle into store writes and returns a record of what changed. A tap goes
 * through recordTap, and a stage without moves through recordStageEnd; both derive coins and best
 * score with the same helpers inside one transaction. The points for the history are first parked
 * under three keys, which writePendingHistory later hands on.
 */
#include "puzzle/PuzzleProgress.h"

#include <random>
#include <string>

#include "puzzle/ScoreHistory.h"
#include "puzzle/Today.h"
#include "services/KelD.h"

namespace blx {

namespace {

std::string keyText(int x, int y) { return std::to_string(cellKey(x, y)); }

// Colours are stored one higher, so that 0 can mean no block: colour 3 is kept as 4, and loadBoard
// takes the 1 off again. An empty cell has its key deleted.
void writeCell(int x, int y, int colour) {
    if (colour == kEmpty) KelD::deleteValue(keyText(x, y));
    else KelD::setIt(keyText(x, y), colour + 1);
}

// Only the cells that differ are written: a cell another block moves into keeps
// its value whatever order the moves came in.
void saveBoardChanges(const Board& before, const Board& after) {
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y)
            if (before.colour(x, y) != after.colour(x, y)) writeCell(x, y, after.colour(x, y));
}

// Tells one tap's history write from any other, across runs and reset stores.
int newToken() {
    // The range starts at 1 because writePendingHistory takes a token of 0 as nothing pending.
    static std::mt19937 rng{std::random_device{}()};
    return std::uniform_int_distribution<int>(1, 0x7fffffff)(rng);
}

struct Best {
    bool beaten = false;
    bool banner = false;
};

// Equalling the best doesn't beat it. A run can beat it many times, but didShowNew lets the banner
// through once, until a game over resets it.
Best saveHighScore(int score) {
    Best b;
    if (KelD::itKey("HighScore") >= score) return b;
    KelD::setIt("HighScore", score);
    b.beaten = true;
    if (KelD::itKey("didShowNew") == 0) {
        KelD::setIt("didShowNew", 1);
        b.banner = true;
    }
    return b;
}

}  // namespace

Board loadBoard() {
    Board b;
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            // A value outside 1 to kColours leaves the cell empty.
            const int v = KelD::itKey(keyText(x, y));
            if (v >= 1 && v <= kColours) b.set(x, y, v - 1);
        }
    return b;
}

void saveBoard(const Board& board) {
    KelD::transaction([&] {
        for (int x = 0; x < kColumns; ++x)
            for (int y = 0; y < kRows; ++y) writeCell(x, y, board.colour(x, y));
    });
}

// Coins are worked out from the baseline, not added up tap by tap: with lastCoinNum 50 and
// StartScore 300, a score of 420 gives 170.
int coinsFor(int score) { return KelD::itKey("lastCoinNum") + score - KelD::itKey("StartScore"); }

TapRecord recordTap(const Board& before, const TapResult& tap) {
    TapRecord r;
    r.blocks = static_cast<int>(tap.removed.size());
    r.points = score(r.blocks);
    KelD::transaction([&] {
        saveBoardChanges(before, tap.after);
        KelD::setIt("IsOperated", 1);
        r.score = KelD::itKey("Score") + r.points;
        KelD::setIt("Score", r.score);
        KelD::setIt("coin", coinsFor(r.score));
        const Best best = saveHighScore(r.score);
        r.newBest = best.beaten;
        r.showBanner = best.banner;
        // The score has to exceed the target, not just reach it. Cleared then keeps later taps of
        // the stage from reporting it again.
        if (KelD::itKey("Cleared") != 1 && r.score > target(KelD::itKey("StageNum"))) {
            KelD::setIt("Cleared", 1);
            r.passedTarget = true;
        }
        if (r.blocks >= 11) {
            r.godlike = KelD::itKey("Godlike") + 1;
            KelD::setIt("Godlike", r.godlike);
        }
        const Date day = today();
        // These three keys hold one tap, so writePendingHistory has to run before the next tap
        // overwrites them.
        KelD::setIt("historyToken", newToken());
        KelD::setIt("historyPoints", r.points);
        KelD::setIt("historyDate", day.year * 10000 + day.month * 100 + day.day);
    });
    return r;
}

void writePendingHistory() {
    const int token = KelD::itKey("historyToken");
    const int ymd = KelD::itKey("historyDate");
    if (token == 0 || ymd == 0) return;
    // The date is split back into its parts: 20310409 gives 2031, 4 and 9. The keys stay in place,
    // so a repeated call passes the same token.
    addToHistory({ymd / 10000, ymd / 100 % 100, ymd % 100}, KelD::itKey("historyPoints"), token);
}

StageRecord recordStageEnd(const Board& board) {
    StageRecord r;
    KelD::transaction([&] {
        r.stage = KelD::itKey("StageNum");
        r.end = endStage(KelD::itKey("Score"), r.stage, board.count());
        KelD::setIt("coin", coinsFor(r.end.finalScore));
        const Best best = saveHighScore(r.end.finalScore);
        r.newBest = best.beaten;
        r.showBanner = best.banner;
        if (r.end.allClear) {
            r.allBlockClear = KelD::itKey("AllBlockClear") + 1;
            KelD::setIt("AllBlockClear", r.allBlockClear);
        }
        if (r.end.cleared) {
            KelD::setIt("Score", r.end.finalScore);
            KelD::setIt("StageNum", r.stage + 1);
        } else {
            KelD::setIt("Score", 0);
            KelD::setIt("StageNum", 0);
            KelD::setIt("didShowNew", 0);
        }
        // The coins of this scene are counted from here on against the new score.
        KelD::setIt("StartScore", KelD::itKey("Score"));
        // With both baselines moved, coinsFor of the new score equals the coins just stored, so a
        // game over sets the score to 0 without costing coins.
        KelD::setIt("lastCoinNum", KelD::itKey("coin"));
        KelD::deleteValue("IsOperated");
        KelD::deleteValue("Cleared");
        // The board passed in has to match the stored cells, since a stored block it lacks would
        // keep its key.
        saveBoardChanges(board, Board());
    });
    return r;
}

}  // namespace blx
