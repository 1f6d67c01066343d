// Frame time of the game's real views, headless at 1080 x 1920 in software: view 00,
// view 13 with its parts, a close-up with the inventory bar full, and the opening video
// over the scene. Baseline, in the same run and alternating: the SDL calls the engine
// made for one frame of the view, replayed straight onto the renderer.
#include "bench/frame/RealViews.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/EngineSdl.h"
#include "bench/common/GameBench.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"

// Trees without the renderer's draw log measure the engine only.
#if __has_include("engine/render/PictureFile.h")
#define KALOA_BENCH_HAS_DRAW_LOG 1
#endif

namespace {

using bench::HeadlessGame;

// show brings the game to the view and is called once per case, before the settling frames and
// outside the measured time.
struct ViewCase {
    const char* name;
    std::function<void(HeadlessGame&)> show;
};

// Ten items into the bar.
void fillInventory(KelGame* g) {
    const char* const items[] = {"_bar",  "_boxCover", "_button", "_capsel", "_driver",
                                 "_envelope", "_ball1", "_ball2", "_ball3", "_ball4"};
    for (const char* key : items) g->getPartsRoutine(key, 0);  // no item view over the close-up
}

#ifdef KALOA_BENCH_HAS_DRAW_LOG
// Issues a recorded frame's calls in their original order and returns the milliseconds taken. The
// clear is added here because it is made outside the list. The textures named in the list must
// still exist.
double replayFrame(const std::vector<eng::Renderer::Command>& calls) {
    // Two triangles sharing the diagonal from corner 0 to corner 2, so four vertices cover the
    // quad.
    static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_Renderer* r = bench::sdlRenderer();
    auto t0 = bench::Clock::now();
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (const auto& c : calls) {
        switch (c.kind) {
            case eng::Renderer::Command::Copy: {
                SDL_Texture* t = eng::sdlTexture(c.texture);
                const SDL_Rect src = eng::toSdl(c.src);
                const SDL_FRect dst = eng::toSdl(c.dst);
                // SDL keeps blend mode, colour and alpha on the texture. They are set before every
                // copy, since an earlier command may have left other values on the same one.
                SDL_SetTextureBlendMode(t, eng::toSdl(c.blend));
                SDL_SetTextureColorMod(t, c.color.r, c.color.g, c.color.b);
                SDL_SetTextureAlphaMod(t, c.color.a);
                SDL_RenderCopyF(r, t, &src, &dst);
                break;
            }
            case eng::Renderer::Command::Fill: {
                const SDL_FRect dst = eng::toSdl(c.dst);
                // A fill has no texture, so blend mode and colour go to the renderer instead.
                SDL_SetRenderDrawBlendMode(r, eng::toSdl(c.blend));
                SDL_SetRenderDrawColor(r, c.color.r, c.color.g, c.color.b, c.color.a);
                SDL_RenderFillRectF(r, &dst);
                break;
            }
            case eng::Renderer::Command::Geometry: {
                const SDL_Vertex v[4] = {eng::toSdl(c.vertices[0]), eng::toSdl(c.vertices[1]),
                                         eng::toSdl(c.vertices[2]), eng::toSdl(c.vertices[3])};
                SDL_RenderGeometry(r, eng::sdlTexture(c.texture), v, 4, kQuad, 6);
                break;
            }
        }
    }
    return bench::msSince(t0);
}
#endif

}  // namespace

// Starts the whole game, so no other application may be running in the process. The one game
// serves all cases, and its destructor shuts it down and removes its data directory on every
// return.
int runRealViews(int frames) {
    HeadlessGame game(1080, 1920);
    if (!game.ok()) {
        std::fprintf(stderr, "bench_frame: cannot start the game headless\n");
        return 1;
    }
    // Each case replaces the scene and sets the stored position itself, so none depends on where
    // the one before it ended.
    const std::vector<ViewCase> cases = {
        {"view 00", [](HeadlessGame& g) { g.startAt(0, 0); }},
        {"view 13 with its parts", [](HeadlessGame& g) { g.startAt(1, 3); }},
        {"close-up 02bar, 10 items", [](HeadlessGame& g) {
             KelGame* k = g.startAt(0, 2);
             fillInventory(k);
             // Hands the touch event straight to the game layer, with no input event or hit test
             // in between.
             k->touchEventMain(k->mainPicture()->getChildByName("02bar"), eng::ui::TouchEventType::BEGAN);
         }},
        {"opening video over the scene", [](HeadlessGame& g) {
             // Takes back the 1 that startAt() stored in the earlier cases, so the game opens as
             // if never played.
             KelD::setIt("PlayedOnce", 0);
             KelD::setIt("LastRroomID", 0);
             KelD::setIt("LastDirID", 2);
             eng::Director::shared().replaceScene(KelGame::createScene());
             HeadlessGame::frames(60);  // the video starts at 0.5 s
         }},
    };
    std::printf("\nreal views: 1080x1920 software, %d frames per round, 3 rounds alternating with the baseline\n",
                frames);
    std::printf("%-30s %9s %9s %9s %11s %11s %9s\n", "view", "mean ms", "p50 ms", "p99 ms", "base mean", "base p99",
                "ratio");
    for (const ViewCase& c : cases) {
        c.show(game);
        HeadlessGame::frames(60);  // fades, bands and uploads settle
        std::vector<double> ours, base;
        for (int round = 0; round < 3; ++round) {
            for (int i = 0; i < frames; ++i) ours.push_back(HeadlessGame::frame());
#ifdef KALOA_BENCH_HAS_DRAW_LOG
            // One more frame is drawn untimed just to record its calls. The renderer holds a
            // pointer to this local list, so the log must be switched off before the list goes out
            // of scope. The replay follows at once, before another game frame could release a
            // recorded texture.
            std::vector<eng::Renderer::Command> calls;
            eng::Renderer::shared().setDrawLog(&calls);
            HeadlessGame::frame();
            eng::Renderer::shared().setDrawLog(nullptr);
            // The same recorded frame is repeated, whereas the game moves on with each of its
            // frames.
            for (int i = 0; i < frames; ++i) base.push_back(replayFrame(calls));
#endif
        }
        bench::Stats o = bench::summarise(ours), b = bench::summarise(base);
        // With no draw log there are no baseline samples; dashes are printed and the division by a
        // zero mean is avoided.
        if (base.empty())
            std::printf("%-30s %9.2f %9.2f %9.2f %11s %11s %9s\n", c.name, o.mean, o.p50, o.p99, "-", "-", "-");
        else
            std::printf("%-30s %9.2f %9.2f %9.2f %11.2f %11.2f %9.3f\n", c.name, o.mean, o.p50, o.p99, b.mean, b.p99,
                        o.mean / b.mean);
    }
    std::printf("targets: p99 < 16.7 ms, ratio (mean) <= 1.15\n");
    // The targets are only printed; missing them does not change the exit status.
    return 0;
}
