#pragma once
// The rules of the block puzzle, with no engine and no store: the 10 x 10 board,
// the same-colour group search, removal, gravity, the column close-up, the test for
// a move left, the scores, the stage targets and the end-of-stage bonus.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace blx {

constexpr int kColumns = 10;
constexpr int kRows = 10;
constexpr int kColours = 5;
constexpr int kEmpty = -1;

// Cell key 10000 + 100 x + y: the store key of the cell and the tag of its block.
constexpr int cellKey(int x, int y) { return 10000 + 100 * x + y; }
constexpr int keyColumn(int key) { return (key - 10000) / 100; }
constexpr int keyRow(int key) { return (key - 10000) % 100; }
constexpr bool isCellKey(int key) {
    return key >= 10000 && keyColumn(key) < kColumns && keyRow(key) < kRows;
}

class Board {
public:
    Board() { cells_.fill(kEmpty); }
    // Rows of text, top row first: '0'..'4' a colour, anything else empty.
    static Board fromRows(const std::vector<std::string>& rowsTopFirst);
    std::vector<std::string> toRows() const;

    int colour(int x, int y) const;  // kEmpty outside the board too
    int colourAt(int key) const { return isCellKey(key) ? colour(keyColumn(key), keyRow(key)) : kEmpty; }
    void set(int x, int y, int colour);
    int count() const;
    bool columnEmpty(int x) const;
    bool operator==(const Board&) const = default;

private:
    std::array<int8_t, kColumns * kRows> cells_;
};

// The connected same-colour group of a cell, breadth first from the cell itself,
// neighbours tried right, left, up, down. Empty for an empty cell.
std::vector<int> sameColourGroup(const Board& board, int key);
bool hasMove(const Board& board);

struct Move {
    int from = 0;
    int to = 0;
    bool operator==(const Move&) const = default;
};

// One tap on a group of two or more: the group in removal order, the falls (old key
// to key after the fall) and the column shifts (key after the fall to final key).
struct TapResult {
    std::vector<int> removed;
    std::vector<Move> falls;
    std::vector<Move> shifts;
    Board after;
};
// Nothing removed (and `after` the board as it was) for a single block or an empty cell.
TapResult tap(const Board& board, int key);

// Blocks fall into the gaps below them, column by column.
std::vector<Move> fallMoves(const Board& board);
// Columns left of which an empty column stands move left over it.
std::vector<Move> shiftMoves(const Board& board);
Board applyMoves(const Board& board, const std::vector<Move>& moves);

// The first occupied cell whose block box holds the point (columns from the left,
// rows from the bottom, so a point in the overlap of two blocks takes the lower).
// Boxes are `blockWidth` x `blockHeight` around the cell centres ((x + 0.5) pitch,
// (y + 0.5) pitch + bottom). 0 when no block is hit.
int cellAtPoint(const Board& board, float px, float py, float pitch, float blockWidth, float blockHeight,
                float bottom);

// Scores and stages.
int score(int blocks);   // 5 n^2
int target(int stage);   // stage counted from 0
int bonusStep(int previous, int i);
// What the countdown shows after each of k steps, clamped at 0.
std::vector<int> bonusCountdown(int remaining);
// 2000 - 20 k^2 while positive, else 0.
int endBonus(int remaining);

// What a stage with no move left comes to.
struct StageEnd {
    int remaining = 0;
    int bonus = 0;
    int finalScore = 0;
    bool cleared = false;   // strictly above the target
    bool allClear = false;  // no block left
};
StageEnd endStage(int score, int stage, int remaining);

}  // namespace blx
