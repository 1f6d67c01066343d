// What one movie picture costs on its way into the headless RGB888 frame at 1080 x 1920:
// SDL's own YUV texture (converted into ARGB8888, then copied through a temporary surface
// because the formats differ), the route the player took before, against the conversion
// straight into a texture in the frame's format, copied as a plain scaled blit, the route
// it takes now. The pictures are the opening movie's first 48, decoded by the ffmpeg
// command. The two routes alternate picture by picture, so the machine's load falls on
// both alike.
//
//   cd build && ./bench/bench_video [pictures per route, default 600]
#include <SDL.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/common/Timing.h"

namespace {

constexpr int kW = 750, kH = 1622, kFrames = 48;
constexpr size_t kPictureBytes = size_t(kW) * kH * 3 / 2;

std::vector<std::string> openingPictures() {
    const std::string cmd = "ffmpeg -v error -i Resources/res/KaloaOpening02.mp4 -frames:v " +
                            std::to_string(kFrames) + " -f rawvideo -pix_fmt yuv420p -";
    std::vector<std::string> pictures;
    FILE* in = popen(cmd.c_str(), "r");
    if (!in) return pictures;
    std::string p(kPictureBytes, '\0');
    while (std::fread(p.data(), 1, p.size(), in) == p.size()) pictures.push_back(p);
    pclose(in);
    return pictures;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 600;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const std::vector<std::string> pictures = openingPictures();
    if (pictures.empty()) {
        std::fprintf(stderr, "bench_video: run from the build directory (Resources/res/KaloaOpening02.mp4)\n");
        return 1;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
    SDL_Texture* yuv = SDL_CreateTexture(r, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    SDL_Texture* rgb = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kW, kH);
    if (!yuv || !rgb) return 1;
    for (SDL_Texture* t : {yuv, rgb}) SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    // The movie as the game shows it: 750 design units wide, its rows past the screen cut.
    const SDL_Rect src{0, 144, kW, 1334};
    const SDL_FRect dst{0, 0, 1080, 1920};

    std::vector<double> sdl, ours;
    for (int i = 0; i < rounds; ++i) {
        const uint8_t* y = reinterpret_cast<const uint8_t*>(pictures[i % pictures.size()].data());
        const uint8_t* u = y + kW * kH;
        const uint8_t* v = u + (kW / 2) * (kH / 2);
        auto t0 = bench::Clock::now();
        SDL_UpdateYUVTexture(yuv, nullptr, y, kW, u, kW / 2, v, kW / 2);
        SDL_RenderCopyF(r, yuv, &src, &dst);
        SDL_RenderFlush(r);
        sdl.push_back(bench::msSince(t0));

        t0 = bench::Clock::now();
        void* pixels = nullptr;
        int pitch = 0;
        SDL_LockTexture(rgb, nullptr, &pixels, &pitch);
        SDL_ConvertPixels(kW, kH, SDL_PIXELFORMAT_IYUV, y, kW, SDL_PIXELFORMAT_RGB888, pixels, pitch);
        SDL_UnlockTexture(rgb);
        SDL_RenderCopyF(r, rgb, &src, &dst);
        SDL_RenderFlush(r);
        ours.push_back(bench::msSince(t0));
    }
    const bench::Stats a = bench::summarise(sdl), b = bench::summarise(ours);
    std::printf("one %dx%d movie picture into the 1080x1920 RGB888 frame, %d each, alternating\n", kW, kH, rounds);
    std::printf("%-40s %9s %9s %9s\n", "route", "mean ms", "p50 ms", "p99 ms");
    std::printf("%-40s %9.3f %9.3f %9.3f\n", "SDL's YUV texture (baseline)", a.mean, a.p50, a.p99);
    std::printf("%-40s %9.3f %9.3f %9.3f\n", "converted into the frame's format", b.mean, b.p50, b.p99);
    std::printf("ratio (mean) %.3f\n", b.mean / a.mean);
    SDL_DestroyTexture(rgb);
    SDL_DestroyTexture(yuv);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(frame);
    return 0;
}
