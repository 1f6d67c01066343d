// Pixels read back from a texture are the bytes it holds, whatever was read before with
// the same kept target.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/RendererSdl.h"
#include "engine/render/ScaleOnce.h"
#include "support/Harness.h"

namespace {

struct Picture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    std::vector<uint32_t> pixels;
};

Picture picture(SDL_Renderer* r, Uint32 format, int w, int h, std::mt19937& random) {
    Picture p{SDL_CreateTexture(r, format, SDL_TEXTUREACCESS_STATIC, w, h), w, h,
              std::vector<uint32_t>(static_cast<size_t>(w) * h)};
    for (uint32_t& v : p.pixels) v = random();
    SDL_UpdateTexture(p.texture, nullptr, p.pixels.data(), w * 4);
    return p;
}

TEST(TexturePixels, AnyRectReadsAsStoredThroughOneKeptTarget) {
    testing_support::HeadlessApp app(eng::DeviceProfile{}, false);
    SDL_Renderer* sdl = eng::sdlRenderer(eng::Renderer::shared());
    ASSERT_NE(sdl, nullptr);
    std::mt19937 random(5);
    Picture argb = picture(sdl, SDL_PIXELFORMAT_ARGB8888, 300, 200, random);
    Picture rgb = picture(sdl, SDL_PIXELFORMAT_RGB888, 120, 90, random);
    ASSERT_TRUE(argb.texture && rgb.texture);

    struct Read {
        const Picture* from;
        eng::PixelRect rect;
    };
    // Large, then smaller and shifted (the larger target is kept), another format, then
    // larger again than any before.
    const Read reads[] = {
        {&argb, {0, 0, 300, 120}}, {&argb, {17, 33, 40, 9}},  {&rgb, {5, 80, 115, 10}},
        {&argb, {299, 199, 1, 1}}, {&argb, {0, 10, 300, 190}}, {&rgb, {0, 0, 120, 90}},
    };
    eng::TexturePixels reader;
    for (const Read& read : reads) {
        const eng::PixelRect& q = read.rect;
        SCOPED_TRACE(testing::Message() << q.x << "," << q.y << " " << q.w << "x" << q.h);
        const uint32_t* got = reader.read(eng::rendererHandle(sdl), eng::textureHandle(read.from->texture), q);
        ASSERT_NE(got, nullptr);
        int wrong = 0;
        for (int y = 0; y < q.h; ++y)
            for (int x = 0; x < q.w; ++x)
                wrong += got[y * q.w + x] != read.from->pixels[(q.y + y) * read.from->w + q.x + x];
        EXPECT_EQ(wrong, 0);
    }
    EXPECT_EQ(SDL_GetRenderTarget(sdl), nullptr);  // the frame is drawn into again

    // A picture SDL's scaler cannot take as it is gives nothing.
    SDL_Texture* yuv = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, 8, 8);
    EXPECT_EQ(reader.read(eng::rendererHandle(sdl), eng::textureHandle(yuv), {0, 0, 8, 8}), nullptr);
    reader.clear();
    for (SDL_Texture* t : {argb.texture, rgb.texture, yuv}) SDL_DestroyTexture(t);
}

}  // namespace
