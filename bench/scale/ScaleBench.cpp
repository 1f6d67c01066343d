// Linear scaling of a picture to a full 1080 x 1920 frame (750 x 1334 at 1.44) and of the
// rows a close-up leaves visible of a main view, with the engine's own scaler beside SDL's
// (SDL_SoftStretchLinear, what the software renderer's scaled copies use). Both write
// the same bytes (tests/render/LinearScaleTest.cpp).
//
//   ./bench/bench_scale      (from the build directory)
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/LinearScale.h"

namespace {

constexpr int kSrcW = 750, kSrcH = 1334, kDstW = 1080, kDstH = 1920;
// A close-up over a main view leaves about 840 of its 1920 rows visible.
constexpr eng::PixelRect kVisibleRows{0, 0, kDstW, 840};

struct Pictures {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormat(0, kSrcW, kSrcH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, kDstW, kDstH, 32, SDL_PIXELFORMAT_ARGB8888);
    Pictures() {
        std::mt19937 random(7);
        auto* bytes = static_cast<uint8_t*>(src->pixels);
        for (int i = 0; i < src->pitch * src->h; ++i) bytes[i] = static_cast<uint8_t>(random());
    }
    ~Pictures() {
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);
    }
};

Pictures& pictures() {
    static Pictures p;
    return p;
}

void SdlWhole(benchmark::State& state) {
    Pictures& p = pictures();
    for (auto _ : state) {
        SDL_SoftStretchLinear(p.src, nullptr, p.dst, nullptr);
        benchmark::DoNotOptimize(p.dst->pixels);
    }
}

void OwnPart(benchmark::State& state, const eng::PixelRect& part) {
    Pictures& p = pictures();
    for (auto _ : state) {
        eng::scaleLinearPart(static_cast<const uint32_t*>(p.src->pixels), p.src->pitch / 4, kSrcW, kSrcH, kDstW,
                             kDstH, part, static_cast<uint32_t*>(p.dst->pixels), p.dst->pitch / 4);
        benchmark::DoNotOptimize(p.dst->pixels);
    }
}

void OwnWhole(benchmark::State& state) { OwnPart(state, {0, 0, kDstW, kDstH}); }
void OwnVisibleRows(benchmark::State& state) { OwnPart(state, kVisibleRows); }

}  // namespace

BENCHMARK(SdlWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(OwnWhole)->Unit(benchmark::kMillisecond);
BENCHMARK(OwnVisibleRows)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
