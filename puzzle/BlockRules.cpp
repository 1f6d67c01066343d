/*
 * Works out block puzzle taps and scores as plain calculations on boards passed in and returned by
 * value, so a caller can compute a whole tap before showing it. A tap runs as a chain: find the
 * group, clear it, derive the falls from the cleared board, then derive the column shifts from the
 * fallen board. Each stage needs the board left by the one before. The scoring half turns the
 * number of blocks left into a bonus and compares the total with the stage target.
 */
#include "puzzle/BlockRules.h"

#include <algorithm>

namespace blx {

namespace {

// Does no range check, so callers test the cell with inside() or isCellKey() first.
constexpr int index(int x, int y) { return x * kRows + y; }
constexpr bool inside(int x, int y) { return x >= 0 && x < kColumns && y >= 0 && y < kRows; }

constexpr int kTargets[] = {1000, 3000, 6000, 8000, 10000, 12000, 15000, 17000, 20000};
constexpr int kFullBonus = 2000;

}  // namespace

// The last text row lands on y 0, so a short picture rests on the floor: with three rows, r 0 goes
// to y 2 and r 2 to y 0.
Board Board::fromRows(const std::vector<std::string>& rowsTopFirst) {
    Board b;
    const int n = static_cast<int>(rowsTopFirst.size());
    for (int r = 0; r < n && r < kRows; ++r) {
        const int y = n - 1 - r;
        const std::string& row = rowsTopFirst[r];
        for (int x = 0; x < kColumns && x < static_cast<int>(row.size()); ++x) {
            const char c = row[x];
            if (c >= '0' && c < '0' + kColours) b.set(x, y, c - '0');
        }
    }
    return b;
}

std::vector<std::string> Board::toRows() const {
    std::vector<std::string> rows;
    for (int y = kRows - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < kColumns; ++x) {
            const int c = colour(x, y);
            row += c == kEmpty ? '.' : static_cast<char>('0' + c);
        }
        rows.push_back(row);
    }
    return rows;
}

// Answering kEmpty off the board lets hasMove look at x + 1 and y + 1 without edge tests.
int Board::colour(int x, int y) const { return inside(x, y) ? cells_[index(x, y)] : kEmpty; }

// A cell outside the board is ignored, and a colour outside 0 to 4 empties the cell.
void Board::set(int x, int y, int c) {
    if (!inside(x, y)) return;
    cells_[index(x, y)] = static_cast<int8_t>(c >= 0 && c < kColours ? c : kEmpty);
}

int Board::count() const {
    return static_cast<int>(std::count_if(cells_.begin(), cells_.end(), [](int8_t c) { return c != kEmpty; }));
}

bool Board::columnEmpty(int x) const {
    for (int y = 0; y < kRows; ++y)
        if (colour(x, y) != kEmpty) return false;
    return true;
}

// The result vector doubles as the search queue. Cells are marked when they are queued, not when
// they are visited, so none enters twice.
std::vector<int> sameColourGroup(const Board& board, int key) {
    const int c = board.colourAt(key);
    if (c == kEmpty) return {};
    std::array<bool, kColumns * kRows> seen{};
    std::vector<int> group{key};
    seen[index(keyColumn(key), keyRow(key))] = true;
    static constexpr int kSteps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};  // right, left, up, down
    // Loops by index because push_back may reallocate the vector and would invalidate iterators.
    for (size_t i = 0; i < group.size(); ++i) {
        const int x = keyColumn(group[i]), y = keyRow(group[i]);
        for (const auto& s : kSteps) {
            const int nx = x + s[0], ny = y + s[1];
            if (!inside(nx, ny) || seen[index(nx, ny)] || board.colour(nx, ny) != c) continue;
            seen[index(nx, ny)] = true;
            group.push_back(cellKey(nx, ny));
        }
    }
    return group;
}

bool hasMove(const Board& board) {
    // A group of two has two neighbouring cells of a colour: no search needed.
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            const int c = board.colour(x, y);
            if (c == kEmpty) continue;
            // Right and up are enough, since each neighbouring pair is met from its left or lower
            // cell.
            if (board.colour(x + 1, y) == c || board.colour(x, y + 1) == c) return true;
        }
    return false;
}

std::vector<Move> fallMoves(const Board& board) {
    std::vector<Move> moves;
    for (int x = 0; x < kColumns; ++x) {
        // Counts the blocks met so far, which is the row the next one lands on. Blocks at rows 0,
        // 2 and 5 give the moves 2 to 1 and 5 to 2; row 0 stays and is not listed.
        int landing = 0;
        for (int y = 0; y < kRows; ++y) {
            if (board.colour(x, y) == kEmpty) continue;
            if (y != landing) moves.push_back({cellKey(x, y), cellKey(x, landing)});
            ++landing;
        }
    }
    return moves;
}

std::vector<Move> shiftMoves(const Board& board) {
    std::vector<Move> moves;
    // The next column to fill. With only columns 0, 3 and 4 occupied, 3 moves to 1 and 4 to 2,
    // rows unchanged.
    int column = 0;
    for (int x = 0; x < kColumns; ++x) {
        if (board.columnEmpty(x)) continue;
        if (x != column)
            for (int y = 0; y < kRows; ++y)
                if (board.colour(x, y) != kEmpty) moves.push_back({cellKey(x, y), cellKey(column, y)});
        ++column;
    }
    return moves;
}

Board applyMoves(const Board& board, const std::vector<Move>& moves) {
    // Every source is emptied before any target is written, so a chain of moves
    // through the same cells cannot overwrite a block that has not moved yet.
    Board out = board;
    for (const Move& m : moves) out.set(keyColumn(m.from), keyRow(m.from), kEmpty);
    // Colours come from the input board, because the sources in `out` are already empty.
    for (const Move& m : moves) out.set(keyColumn(m.to), keyRow(m.to), board.colourAt(m.from));
    return out;
}

TapResult tap(const Board& board, int key) {
    TapResult r;
    r.after = board;
    std::vector<int> group = sameColourGroup(board, key);
    if (group.size() < 2) return r;
    r.removed = std::move(group);
    Board cleared = board;
    for (int k : r.removed) cleared.set(keyColumn(k), keyRow(k), kEmpty);
    r.falls = fallMoves(cleared);
    const Board fallen = applyMoves(cleared, r.falls);
    r.shifts = shiftMoves(fallen);
    r.after = applyMoves(fallen, r.shifts);
    return r;
}

int cellAtPoint(const Board& board, float px, float py, float pitch, float blockWidth, float blockHeight,
                float bottom) {
    for (int x = 0; x < kColumns; ++x)
        for (int y = 0; y < kRows; ++y) {
            if (board.colour(x, y) == kEmpty) continue;
            const float cx = (x + 0.5f) * pitch, cy = (y + 0.5f) * pitch + bottom;
            if (px >= cx - blockWidth / 2 && px <= cx + blockWidth / 2 && py >= cy - blockHeight / 2 &&
                py <= cy + blockHeight / 2)
                return cellKey(x, y);
        }
    // Cell keys start at 10000, so 0 cannot be mistaken for a cell.
    return 0;
}

int score(int blocks) { return static_cast<int>(static_cast<double>(blocks) * blocks * 5.0); }

int target(int stage) {
    if (stage < 0) stage = 0;
    constexpr int kTable = static_cast<int>(sizeof kTargets / sizeof kTargets[0]);
    // The formula carries on from the table in steps of 4000: the last entry is 20000 for stage 8,
    // and stage 9 gives 36000 - 12000 = 24000.
    return stage < kTable ? kTargets[stage] : 4000 * stage - 12000;
}

// With i counted from 0 the steps take off 20, 60, 100 and so on, so three blocks left bring 2000
// down to 1820.
int bonusStep(int previous, int i) { return previous - 40 * i - 20; }

std::vector<int> bonusCountdown(int remaining) {
    std::vector<int> shown;
    int v = kFullBonus;
    for (int i = 0; i < remaining; ++i) {
        v = std::max(bonusStep(v, i), 0);
        shown.push_back(v);
    }
    return shown;
}

// Ends on the same value as bonusCountdown: 380 for nine blocks left, 0 for ten. With none left
// the loop is skipped and the full 2000 stays.
int endBonus(int remaining) {
    int v = kFullBonus;
    for (int i = 0; i < remaining; ++i) {
        const int next = bonusStep(v, i);
        if (next <= 0) return 0;
        v = next;
    }
    return v;
}

StageEnd endStage(int score, int stage, int remaining) {
    StageEnd e;
    e.remaining = remaining;
    e.bonus = endBonus(remaining);
    e.finalScore = score + e.bonus;
    // The bonus counts towards the target, and equality is not enough: 620 points with nine blocks
    // left make exactly 1000, which does not clear stage 0.
    e.cleared = e.finalScore > target(stage);
    e.allClear = remaining == 0;
    return e;
}

}  // namespace blx
