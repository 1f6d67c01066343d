// The block puzzle's costs. Rules: the group search, the test for a move left and
// one whole move (rules plus its store commit) on worst-case boards, each beside a
// baseline that follows the first design (colour lists walked with linear lookups;
// every store write its own commit). Frames: update and render at 1080 x 1920 in
// software while the 100 blocks of a full board are cleared with their flashes and
// particles, beside the same board standing still.
//
//   ./bench/bench_puzzle [--benchmark_filter=...]      (from the build directory)
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "app/AppDelegate.h"
#include "app/ScreenList.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Store.h"
#include "puzzle/BlockRules.h"
#include "puzzle/BlxGame.h"
#include "puzzle/PuzzleProgress.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/ScreenRegistry.h"

namespace {

using blx::Board;

Board boardOf(int kind) {
    Board b;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) {
            int c = 0;
            if (kind == 1) c = x % 5;                                  // stripes: ten groups of ten
            if (kind == 2) c = (x + y) % 2 == 0 ? 0 : 1 + x % 3;        // no group at all
            b.set(x, y, c);
        }
    return b;
}
const char* const kBoardNames[] = {"one colour", "stripes", "no group"};

// The first design's search: per-colour key lists, the result list, both searched linearly.
struct ListBoard {
    std::vector<std::vector<int>> colours = std::vector<std::vector<int>>(blx::kColours);
    explicit ListBoard(const Board& b) {
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y)
                if (b.colour(x, y) != blx::kEmpty) colours[b.colour(x, y)].push_back(blx::cellKey(x, y));
    }
    static bool has(const std::vector<int>& list, int key) { return std::find(list.begin(), list.end(), key) != list.end(); }
    std::vector<int> group(int key, int colour) const {
        std::vector<int> out{key};
        for (size_t i = 0; i < out.size(); ++i)
            for (int n : {out[i] + 100, out[i] - 100, out[i] + 1, out[i] - 1})
                if (!has(out, n) && has(colours[colour], n)) out.push_back(n);
        return out;
    }
    bool hasMove() const {
        for (int c = 0; c < blx::kColours; ++c)
            for (int k : colours[c])
                if (group(k, c).size() > 1) return true;
        return false;
    }
};

void BM_GroupSearch(benchmark::State& st) {
    const Board b = boardOf(static_cast<int>(st.range(0)));
    for (auto _ : st) benchmark::DoNotOptimize(blx::sameColourGroup(b, blx::cellKey(0, 0)));
    st.SetLabel(kBoardNames[st.range(0)]);
}
void BM_GroupSearchBaseline(benchmark::State& st) {
    const Board b = boardOf(static_cast<int>(st.range(0)));
    const ListBoard lb(b);
    for (auto _ : st) benchmark::DoNotOptimize(lb.group(blx::cellKey(0, 0), b.colour(0, 0)));
    st.SetLabel(kBoardNames[st.range(0)]);
}
void BM_HasMove(benchmark::State& st) {
    const Board b = boardOf(2);
    for (auto _ : st) benchmark::DoNotOptimize(blx::hasMove(b));
    st.SetLabel("no group (the whole board is searched)");
}
void BM_HasMoveBaseline(benchmark::State& st) {
    const ListBoard lb(boardOf(2));
    for (auto _ : st) benchmark::DoNotOptimize(lb.hasMove());
    st.SetLabel("no group (the whole board is searched)");
}

// One tap that removes column 0 of a full board and shifts the other 90 blocks: every
// cell key changes. Ours: the rules and one commit; baseline: one commit per key.
Board columnMoveBoard() {
    Board b;
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y) b.set(x, y, x == 0 ? 4 : (x + y) % 4);
    return b;
}

void openBenchStore() {
    const std::filesystem::path dir = std::filesystem::current_path() / "bench-puzzle-store";
    std::filesystem::remove_all(dir);
    eng::Store::shared().open(dir.string());
}

void BM_FullMove(benchmark::State& st) {
    openBenchStore();
    const Board b = columnMoveBoard();
    for (auto _ : st) {
        st.PauseTiming();
        blx::saveBoard(b);
        st.ResumeTiming();
        const blx::TapResult tap = blx::tap(b, blx::cellKey(0, 0));
        benchmark::DoNotOptimize(blx::recordTap(b, tap));
    }
    eng::Store::shared().close();
}
void BM_FullMoveBaseline(benchmark::State& st) {
    openBenchStore();
    const Board b = columnMoveBoard();
    for (auto _ : st) {
        st.PauseTiming();
        blx::saveBoard(b);
        st.ResumeTiming();
        const blx::TapResult tap = blx::tap(b, blx::cellKey(0, 0));
        for (int x = 0; x < 10; ++x)
            for (int y = 0; y < 10; ++y) {
                const std::string key = std::to_string(blx::cellKey(x, y));
                if (tap.after.colour(x, y) == blx::kEmpty) KelD::deleteValue(key);
                else KelD::setIt(key, tap.after.colour(x, y) + 1);
            }
        for (const char* k : {"IsOperated", "Score", "coin", "HighScore", "Cleared"}) KelD::setIt(k, 1);
    }
    eng::Store::shared().close();
}

BENCHMARK(BM_GroupSearch)->DenseRange(0, 2);
BENCHMARK(BM_GroupSearchBaseline)->DenseRange(0, 2);
BENCHMARK(BM_HasMove);
BENCHMARK(BM_HasMoveBaseline);
BENCHMARK(BM_FullMove)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullMoveBaseline)->Unit(benchmark::kMicrosecond);

struct Stats {
    double mean = 0, p99 = 0, max = 0;
};
Stats summarise(std::vector<double> ms) {
    Stats s;
    if (ms.empty()) return s;
    std::sort(ms.begin(), ms.end());
    for (double v : ms) s.mean += v;
    s.mean /= ms.size();
    s.p99 = ms[std::min(ms.size() - 1, static_cast<size_t>(ms.size() * 0.99))];
    s.max = ms.back();
    return s;
}

// Frame times of the puzzle scene over `seconds`, after `skip` seconds.
std::vector<double> frames(const Board& board, double skip, double seconds) {
    blx::saveBoard(board);
    KelD::setIt("IsOperated", 1);
    KelD::setIt("watchHowTo", 1);
    eng::Director::shared().replaceScene(ScreenRegistry::create("BlxGame"));
    auto& app = eng::Application::shared();
    for (int i = 0; i < skip * 60; ++i) app.stepFrame();
    std::vector<double> ms;
    for (int i = 0; i < seconds * 60; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        app.stepFrame();
        app.renderFrame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    return ms;
}

int frameBench() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    AppDelegate delegate;
    eng::AppOptions opts;
    opts.headless = true;
    opts.language = "en";
    if (!eng::Application::shared().start(&delegate, opts)) {
        std::fprintf(stderr, "bench_puzzle: cannot start headless\n");
        return 1;
    }
    // A full board with no move: its stage ends at once and the 100 blocks are
    // cleared one by one from 2.2 s on, 0.1 s apart (10 s of flashes and particles),
    // after the shake of all 100 at the start.
    // Two phases: the shake of all 100 blocks (0 to 0.4 s) and the clearing (2.2 s on).
    const int shakeEnd = 24, clearStart = 132;
    std::vector<double> shakeMs, clearMs, stillShakeMs, stillClearMs;
    auto split = [&](const std::vector<double>& ms, std::vector<double>& shake, std::vector<double>& clear) {
        shake.insert(shake.end(), ms.begin(), ms.begin() + shakeEnd);
        clear.insert(clear.end(), ms.begin() + clearStart, ms.end());
    };
    for (int round = 0; round < 3; ++round) {
        split(frames(boardOf(2), 0, 12.6), shakeMs, clearMs);
        split(frames(boardOf(1), 0, 12.6), stillShakeMs, stillClearMs);
    }
    std::printf("\npuzzle frames, 1080x1920 software, update + render (3 rounds)\n");
    std::printf("%-34s %7s %9s %9s %9s\n", "", "frames", "mean ms", "p99 ms", "max ms");
    auto row = [](const char* name, const std::vector<double>& ms) {
        const Stats st = summarise(ms);
        std::printf("%-34s %7zu %9.2f %9.2f %9.2f\n", name, ms.size(), st.mean, st.p99, st.max);
        return st;
    };
    const Stats sh = row("shake of 100 blocks (0-0.4 s)", shakeMs);
    const Stats bs = row("baseline: the board still", stillShakeMs);
    const Stats cl = row("100-block clear, particles", clearMs);
    const Stats bc = row("baseline: the board still", stillClearMs);
    std::printf("ratio (mean): shake %.2f, clear %.2f   frame budget 16.7 ms\n", sh.mean / bs.mean, cl.mean / bc.mean);
    eng::Application::shared().shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return frameBench();
}
