// The real game killed with SIGKILL at chosen and random moments of a move and of a
// stage end, then started again: the store shows the state before the step or the
// state after it, never a mix, and the game goes on from there.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/platform/Store.h"
#include "puzzle/BlockRules.h"
#include "puzzle/PuzzleProgress.h"
#include "puzzle/ScoreHistory.h"
#include "services/KelD.h"
#include "support/PipedChild.h"

namespace fs = std::filesystem;
using blx::Board;

namespace {

// kaloa-beach --replay - as a child: one command a line in, "ok" or "fail: ..." out.
class GameProcess {
public:
    GameProcess(const fs::path& dir)
        : child_({KALOA_BEACH_BIN, "--headless", "--replay", "-", "--lang", "en", "--data-dir",
                  (dir / "data").string(), "--config", (dir / "kaloa.conf").string(), "--today", "2026-03-03"},
                 (dir / "stderr.txt").string()) {}
    std::string send(const std::string& command) {
        if (!child_.write(command + "\n")) return "write failed";
        std::string answer;
        if (!child_.readLine(answer)) return "no answer";
        return answer;
    }
    void sendNoWait(const std::string& command) { child_.write(command + "\n"); }
    void kill9() { child_.kill9(); }

private:
    testing_support::PipedChild child_;
};

Board bottomRows(std::vector<std::string> rows) {
    while (rows.size() < 10) rows.insert(rows.begin(), "..........");
    return Board::fromRows(rows);
}

struct State {
    Board board;
    int score = 0, coin = 0, stage = 0, operated = 0, best = 0;
    bool operator==(const State&) const = default;
};

std::ostream& operator<<(std::ostream& o, const State& s) {
    o << "score " << s.score << " coin " << s.coin << " stage " << s.stage << " operated " << s.operated
      << " best " << s.best << " board";
    for (const std::string& r : s.board.toRows()) o << ' ' << r;
    return o;
}

class KillTest : public ::testing::Test {
protected:
    void SetUp() override {
        signal(SIGPIPE, SIG_IGN);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::path(KALOA_BINARY_DIR) / "test-puzzle-kill" / info->name();
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        std::ofstream(dir / "kaloa.conf") << "version_url = http://127.0.0.1:9/app/kaloa/xmldata.xml\nads = off\n";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // A fresh game started on this board and run.
    void prepare(const Board& board, int score, int coin) {
        fs::remove_all(dir / "data");
        fs::create_directories(dir / "data");
        GameProcess g(dir);
        ASSERT_EQ(g.send("until-scene KelD 5"), "ok");
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                if (board.colour(x, y) != blx::kEmpty) {
                    ASSERT_EQ(g.send("store-int " + std::to_string(blx::cellKey(x, y)) + " " +
                                     std::to_string(board.colour(x, y) + 1)),
                              "ok");
                }
        for (auto [key, value] : {std::pair<const char*, int>{"watchHowTo", 1}, {"IsOperated", 1}, {"Score", score},
                                  {"coin", coin}, {"StageNum", 0}, {"HighScore", score}})
            ASSERT_EQ(g.send(std::string("store-int ") + key + " " + std::to_string(value)), "ok");
    }
    // Points of the fixed day in the score history.
    int history() {
        eng::FileUtils::shared().setWritablePath((dir / "data").string());
        return blx::dayTotal({2026, 3, 3});
    }
    State stored() {
        auto& store = eng::Store::shared();
        EXPECT_TRUE(store.open((dir / "data").string()));
        State s{blx::loadBoard(),      KelD::itKey("Score"),     KelD::itKey("coin"),
                KelD::itKey("StageNum"), KelD::itKey("IsOperated"), KelD::itKey("HighScore")};
        store.close();
        return s;
    }
    static std::string tapAt(const char* verb, int x, int y) {
        // Cell centres on the default 1080 x 1920 device: no bottom margins.
        return std::string(verb) + " " + std::to_string(75 * x + 37) + " " + std::to_string(75 * y + 37);
    }
    // Starts the game on what is stored, lets it settle, and taps a cell.
    State restartAndGoOn(int tapX, int tapY) {
        GameProcess g(dir);
        EXPECT_EQ(g.send("open-screen BlxGame"), "ok");
        EXPECT_EQ(g.send("wait 6"), "ok");  // a stage that had ended finishes here
        EXPECT_EQ(g.send(tapAt("tap", tapX, tapY)), "ok");
        EXPECT_EQ(g.send("wait 1"), "ok");
        g.kill9();
        return stored();
    }
    fs::path dir;
};

State withScore(Board b, int score, int coin, int stage, int operated, int best) {
    return {b, score, coin, stage, operated, best};
}

}  // namespace

TEST_F(KillTest, AMoveKilledAnywhereLeavesTheBoardAndScoreOfBeforeOrAfter) {
    const Board board = bottomRows({"........33", "12......44", "0034....12"});
    const blx::TapResult tap = blx::tap(board, blx::cellKey(0, 0));
    const State before = withScore(board, 100, 500, 0, 1, 100);
    const State after = withScore(tap.after, 120, 520, 0, 1, 120);
    const std::vector<std::vector<std::string>> moments = {
        {tapAt("down", 0, 0)},
        {tapAt("down", 0, 0), tapAt("up", 0, 0)},
        {tapAt("down", 0, 0), tapAt("up", 0, 0), "wait 0.1"},
        {tapAt("down", 0, 0), tapAt("up", 0, 0), "wait 0.25"},
        {tapAt("down", 0, 0), tapAt("up", 0, 0), "wait 0.6"},
    };
    for (size_t m = 0; m < moments.size(); ++m) {
        SCOPED_TRACE("kill after step " + std::to_string(moments[m].size()));
        prepare(board, 100, 500);
        {
            GameProcess g(dir);
            ASSERT_EQ(g.send("open-screen BlxGame"), "ok");
            ASSERT_EQ(g.send("wait 0.1"), "ok");
            for (const std::string& c : moments[m]) ASSERT_EQ(g.send(c), "ok");
            g.kill9();
        }
        const State s = stored();
        EXPECT_TRUE(s == before || s == after) << s;
        EXPECT_EQ(s == after, m >= 1);  // the tap is stored the moment it is scored
        // The game goes on: the pair of 4 scores 20 more on whatever board was left.
        const State next = restartAndGoOn(s == after ? 4 : 8, 1);
        EXPECT_EQ(next.score, s.score + 20);
        EXPECT_EQ(next.coin, s.coin + 20);
        // Every tap that was stored is in the day's history once, the cut-short one too.
        EXPECT_EQ(history(), next.score - 100);
    }
}

TEST_F(KillTest, AStageEndKilledAnywherePaysItsBonusExactlyOnce) {
    // The pair is the last move: 990 + 20, then two blocks left, a bonus of 1920.
    const Board board = bottomRows({"0012......"});
    const int final = 990 + 20 + blx::endBonus(2);
    const std::vector<double> killAt = {0.0, 0.45, 1.5, 2.35, 3.0, 3.45, 3.8, 4.2};
    for (double t : killAt) {
        SCOPED_TRACE("kill at " + std::to_string(t) + " s");
        prepare(board, 990, 500);
        {
            GameProcess g(dir);
            ASSERT_EQ(g.send("open-screen BlxGame"), "ok");
            ASSERT_EQ(g.send("wait 0.1"), "ok");
            ASSERT_EQ(g.send(tapAt("tap", 0, 0)), "ok");
            if (t > 0) {
                ASSERT_EQ(g.send("wait " + std::to_string(t)), "ok");
            }
            g.kill9();
        }
        // Started again: a stage whose last tap was stored ends now; one that had ended
        // is not paid again. Either way the next stage starts with the bonus counted once.
        GameProcess g(dir);
        ASSERT_EQ(g.send("open-screen BlxGame"), "ok");
        ASSERT_EQ(g.send("wait 6"), "ok");
        g.kill9();
        const State s = stored();
        EXPECT_EQ(s.stage, 1);
        EXPECT_EQ(s.score, final);
        EXPECT_EQ(s.coin, 500 + final - 990);
        EXPECT_EQ(s.best, final);
        EXPECT_EQ(history(), 20);  // the tap's points, never the bonus
    }
}

TEST_F(KillTest, RandomKillsDuringPlayLoseNothingScored) {
    // A board with moves for a while; a kill at a random instant of real time.
    Board board;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) board.set(x, y, (x / 2 + y) % 5);
    std::mt19937 rng(::testing::UnitTest::GetInstance()->random_seed());
    for (int run = 0; run < 8; ++run) {
        prepare(board, 0, 0);
        const auto delay = std::chrono::microseconds(std::uniform_int_distribution<int>(0, 120000)(rng));
        {
            GameProcess g(dir);
            ASSERT_EQ(g.send("open-screen BlxGame"), "ok");
            for (int i = 0; i < 6; ++i) g.sendNoWait(tapAt("tap", i % 2 == 0 ? 0 : 9, 0) + "\nwait 0.5");
            std::this_thread::sleep_for(delay);
            g.kill9();
        }
        const State s = stored();
        SCOPED_TRACE("run " + std::to_string(run) + ", killed after " + std::to_string(delay.count()) + " us: " +
                     ::testing::PrintToString(s));
        // Whatever was stored is a whole state: the coins are the score, the score is
        // what the board lost, and the board is one the taps can reach.
        EXPECT_EQ(s.coin, s.score);
        const int removed = board.count() - s.board.count();
        EXPECT_EQ(s.score > 0, removed > 0);
        EXPECT_TRUE(s.board == board || s.operated == 1 || s.stage == 1);
        const State next = restartAndGoOn(0, 9);
        EXPECT_GE(next.score, s.score);
        EXPECT_EQ(next.coin, next.score);
    }
}
