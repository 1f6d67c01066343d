// Screenshots written by the engine read back pixel for pixel, and a write that cannot
// finish says so.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <string>

#include "engine/render/PngWriter.h"

namespace {

TEST(FramePng, ReadsBackPixelForPixelAndRefusesWhatItCannotWrite) {
    // Odd width and a pitch wider than the row, to catch row and channel mix-ups.
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 37, 23, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(frame, nullptr);
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x)
            static_cast<uint32_t*>(frame->pixels)[y * frame->pitch / 4 + x] =
                0xFF000000u | (x * 7u) << 16 | (y * 11u) << 8 | ((x * y) & 0xFFu);
    const std::string path = ::testing::TempDir() + "frame-png-test.png";
    ASSERT_TRUE(eng::writeFramePng(frame, path));

    SDL_Surface* back = IMG_Load(path.c_str());
    ASSERT_NE(back, nullptr) << IMG_GetError();
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(back, SDL_PIXELFORMAT_ARGB8888, 0);
    ASSERT_EQ(argb->w, frame->w);
    ASSERT_EQ(argb->h, frame->h);
    int differing = 0;
    for (int y = 0; y < frame->h; ++y)
        for (int x = 0; x < frame->w; ++x)
            differing += static_cast<uint32_t*>(argb->pixels)[y * argb->pitch / 4 + x] !=
                         static_cast<uint32_t*>(frame->pixels)[y * frame->pitch / 4 + x];
    EXPECT_EQ(differing, 0);
    SDL_FreeSurface(argb);
    SDL_FreeSurface(back);
    std::remove(path.c_str());

    EXPECT_FALSE(eng::writeFramePng(frame, "/nonexistent-dir/shot.png"));
    EXPECT_FALSE(eng::writeFramePng(nullptr, path));
    SDL_FreeSurface(frame);
}

}  // namespace
