// What a turn, a room move and opening a close-up cost the game, headless at 1080 x 1920
// with software rendering: the wall time of the frames that carry the change (slide and
// fade frames included) minus the same number of idle frames at the same view, in the
// same process, alternating. Also the time `shot` takes to write one frame.
//
//   ./bench/bench_scene [repeats]      (from the build directory; default 5)
//
// Wall time is noisy on a loaded machine; instruction counts are not. One block, the
// change or as many idle frames, counted under callgrind:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*measuredFrames*'
//     ./bench/bench_scene --one CASE change|idle     (CASE: 0 turn, 1 and 2 room moves, 3 close-up)
// Where in a change the time goes: each frame's time, idle and with the change, side by side:
//   ./bench/bench_scene --one CASE frames
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/GameBench.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"

namespace {

using bench::HeadlessGame;

struct Result {
    std::vector<double> extra, extraAfter, extraNoDraw, worst;
};

// One measured block: `act` starts the change, then `frames` frames run.
struct Case {
    const char* name;
    int frames;
    std::function<void()> prepare;  // brings the game to the case's starting view
    std::function<void()> act;
};

eng::Node* spotOnMain(const char* name) {
    KelGame* g = HeadlessGame::game();
    eng::Node* pic = g ? g->mainPicture() : nullptr;
    return pic ? pic->getChildByName(name) : nullptr;
}

// The frames of one block, with the change or without; a function of its own so that
// callgrind can count just this.
__attribute__((noinline)) double measuredFrames(const Case& c, bool change) {
    double total = 0;
    for (int i = 0; i < c.frames; ++i) {
        if (i == 0 && change) c.act();
        total += HeadlessGame::frame(true);
    }
    return total;
}

void run(const Case& c, Result& r, bool draw) {
    c.prepare();
    HeadlessGame::frames(c.frames, draw);  // settle
    const double idle = HeadlessGame::frames(c.frames, draw);
    double total = 0, worst = 0;
    for (int i = 0; i < c.frames; ++i) {
        // The tap is handled inside the first frame, as the window's loop does.
        auto t0 = bench::Clock::now();
        if (i == 0) c.act();
        HeadlessGame::frame(draw);
        const double ms = bench::msSince(t0);
        total += ms;
        worst = std::max(worst, ms);
    }
    HeadlessGame::frames(c.frames, draw);  // settle at the new view
    const double idleAfter = HeadlessGame::frames(c.frames, draw);
    if (draw) {
        r.extra.push_back(total - idle);
        r.extraAfter.push_back(total - idleAfter);
        r.worst.push_back(worst);
    } else {
        r.extraNoDraw.push_back(total - idle);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // --one CASE change|idle|frames: one block for callgrind, or each frame's time.
    const bool one = argc > 3 && std::string(argv[1]) == "--one";
    const int repeats = !one && argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    HeadlessGame game(1080, 1920);
    if (!game.ok()) {
        std::fprintf(stderr, "bench_scene: cannot start headless\n");
        return 1;
    }
    auto tool = [](int which) {
        KelGame* g = HeadlessGame::game();
        eng::ui::Button* b = which == KelGame::kRight ? g->btnRight : g->btnBack;
        g->touchEventTool(b, eng::ui::TouchEventType::BEGAN);
    };
    auto tapSpot = [](const char* name) {
        if (eng::Node* spot = spotOnMain(name)) HeadlessGame::game()->touchEventMain(spot, eng::ui::TouchEventType::BEGAN);
        else std::fprintf(stderr, "bench_scene: no spot %s\n", name);
    };
    const std::vector<Case> cases = {
        // A lap of the beach in one scene: each turn starts where the last one ended.
        {"turn (view 00 -> 01 -> ...)", 24, [] {}, [&] { tool(KelGame::kRight); }},
        {"room move (view 30 -> 12)", 80, [&] { game.startAt(3, 0); }, [&] { tool(KelGame::kBack); }},
        {"room move (view 12 -> 30)", 80, [&] { game.startAt(1, 2); }, [&] { tapSpot("move30"); }},
        {"close-up open (02bar)", 30, [&] { game.startAt(0, 2); }, [&] { tapSpot("02bar"); }},
    };
    if (one) {
        const int which = std::atoi(argv[2]);
        if (which < 0 || which >= static_cast<int>(cases.size())) {
            std::fprintf(stderr, "bench_scene: no case %s (0 to %zu)\n", argv[2], cases.size() - 1);
            return 2;
        }
        const Case& c = cases[which];
        game.startAt(0, 0);
        c.prepare();
        HeadlessGame::frames(c.frames);  // settle
        if (std::string(argv[3]) == "frames") {
            std::vector<double> idle, change;
            for (int i = 0; i < c.frames; ++i) idle.push_back(HeadlessGame::frame(true));
            for (int i = 0; i < c.frames; ++i) {
                auto t0 = bench::Clock::now();
                if (i == 0) c.act();
                HeadlessGame::frame(true);
                change.push_back(bench::msSince(t0));
            }
            std::printf("frame   idle  change (ms)\n");
            for (int i = 0; i < c.frames; ++i) std::printf("%5d %6.2f %7.2f\n", i, idle[i], change[i]);
            return 0;
        }
        measuredFrames(c, std::string(argv[3]) == "change");
        std::printf("%s: %d frames (%s)\n", c.name, c.frames, argv[3]);
        return 0;
    }
    std::vector<Result> results(cases.size());
    for (int rep = 0; rep < repeats; ++rep)
        for (size_t i = 0; i < cases.size(); ++i) {
            if (i == 0) {
                game.startAt(0, 0);
                HeadlessGame::frames(60);
                for (int turn = 0; turn < 4; ++turn) run(cases[i], results[i], turn % 2 == 0);
                continue;
            }
            for (bool draw : {true, false}) run(cases[i], results[i], draw);
        }

    std::vector<double> shots;
    for (int i = 0; i < 5; ++i) {
        eng::Application::shared().renderFrame();
        auto t0 = bench::Clock::now();
        eng::Renderer::shared().savePNG("bench-scene-shot.png");
        shots.push_back(bench::msSince(t0));
    }
    std::remove("bench-scene-shot.png");

    std::printf("1080x1920 software, headless; median of %d, each against as many idle frames\n", repeats);
    std::printf("own work: the frames of the change minus as many idle frames at the view before (and after);\n"
                "no drawing: the same without rendering (logic, loading, building)\n");
    std::printf("%-30s %7s %12s %12s %12s %14s\n", "case", "frames", "vs before", "vs after", "worst frame",
                "no drawing");
    for (size_t i = 0; i < cases.size(); ++i)
        std::printf("%-30s %7d %12.2f %12.2f %12.2f %14.2f\n", cases[i].name, cases[i].frames,
                    bench::median(results[i].extra), bench::median(results[i].extraAfter),
                    bench::median(results[i].worst), bench::median(results[i].extraNoDraw));
    std::printf("%-30s %7s %12.2f\n", "shot (write one frame)", "", bench::median(shots));
    std::printf("targets: turn < 5 ms, room move < 30 ms, close-up open < 5 ms, shot well under 150 ms\n");
    return 0;
}
