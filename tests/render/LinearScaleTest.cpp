// Any part of a linear scaling, cut anywhere, holds exactly the bytes SDL's own scaler
// writes there when it scales the whole picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/render/LinearScale.h"

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr surface(int w, int h) {
    return {SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888), &SDL_FreeSurface};
}

const uint32_t* pixelAt(const SDL_Surface* s, int x, int y) {
    return reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch) + x;
}

struct Size {
    int srcW, srcH, dstW, dstH;
};

std::string describe(const Size& s) {
    return std::to_string(s.srcW) + "x" + std::to_string(s.srcH) + " -> " + std::to_string(s.dstW) + "x" +
           std::to_string(s.dstH);
}

TEST(LinearScale, EveryPartHoldsTheBytesOfSdlsWholeScaling) {
    const Size sizes[] = {
        {750, 1622, 1080, 2336},  // a main view at 1080 x 1920
        {750, 750, 1079, 1079},   // a close-up
        {750, 1622, 1500, 3244},  // twice
        {120, 90, 120, 90},       // unscaled
        {333, 177, 517, 259},     // odd sizes both ways
        {300, 200, 97, 61},       // shrinking
        {1622, 750, 3, 2},        // to almost nothing
        {1, 1, 5, 7},             // one pixel
        {1, 40, 9, 60},
        {40, 1, 60, 3},
        {2, 2, 7, 5},  // two pixels: no pixel between the edges
        {2, 9, 3, 30},
    };
    std::mt19937 random(20261225);
    for (const Size& size : sizes) {
        SCOPED_TRACE(describe(size));
        // The source sits inside a larger picture, as a texture's sub-rectangle would.
        const int left = 3, top = 2;
        SurfacePtr picture = surface(size.srcW + 7, size.srcH + 5);
        auto* bytes = static_cast<uint8_t*>(picture->pixels);
        for (int i = 0; i < picture->pitch * picture->h; ++i) bytes[i] = static_cast<uint8_t>(random());
        SurfacePtr expected = surface(size.dstW, size.dstH);
        SDL_Rect from{left, top, size.srcW, size.srcH};
        ASSERT_EQ(SDL_SoftStretchLinear(picture.get(), &from, expected.get(), nullptr), 0) << SDL_GetError();

        std::vector<eng::PixelRect> parts{{0, 0, size.dstW, size.dstH}};
        for (int k = 0; k < 24; ++k) {
            std::uniform_int_distribution<int> x(0, size.dstW - 1), y(0, size.dstH - 1);
            const int x0 = x(random), y0 = y(random);
            const int w = std::uniform_int_distribution<int>(1, size.dstW - x0)(random);
            const int h = std::uniform_int_distribution<int>(1, size.dstH - y0)(random);
            parts.push_back({x0, y0, w, h});
        }
        parts.push_back({0, size.dstH - 1, size.dstW, 1});  // the last row and column alone
        parts.push_back({size.dstW - 1, 0, 1, size.dstH});

        const int srcPitch = picture->pitch / 4;
        for (const eng::PixelRect& p : parts) {
            const int pitch = p.w + 5;  // rows of the output apart by more than the part's width
            std::vector<uint32_t> out(static_cast<size_t>(pitch) * p.h, 0xDEADBEEF);
            eng::scaleLinearPart(pixelAt(picture.get(), left, top), srcPitch, size.srcW, size.srcH, size.dstW,
                                 size.dstH, p, out.data(), pitch);
            int wrong = 0, firstX = -1, firstY = -1;
            for (int y = 0; y < p.h; ++y)
                for (int x = 0; x < p.w; ++x)
                    if (out[static_cast<size_t>(y) * pitch + x] != *pixelAt(expected.get(), p.x + x, p.y + y) &&
                        wrong++ == 0)
                        firstX = p.x + x, firstY = p.y + y;
            EXPECT_EQ(wrong, 0) << "part " << p.x << "," << p.y << " " << p.w << "x" << p.h << ": first at "
                                << firstX << "," << firstY;
            for (int y = 0; y < p.h; ++y)
                for (int x = p.w; x < pitch; ++x) ASSERT_EQ(out[static_cast<size_t>(y) * pitch + x], 0xDEADBEEFu);

            // From only the source rows the part needs, held apart (a read past them is caught
            // by the address sanitizer): the same bytes.
            const eng::SourceRows rows = eng::linearSourceRows(size.srcH, size.dstH, p.y, p.y + p.h);
            ASSERT_GE(rows.first, 0);
            ASSERT_LT(rows.last, size.srcH);
            std::vector<uint32_t> band(static_cast<size_t>(rows.count()) * size.srcW);
            for (int y = 0; y < rows.count(); ++y)
                std::copy_n(pixelAt(picture.get(), left, top + rows.first + y), size.srcW, &band[y * size.srcW]);
            std::vector<uint32_t> fromBand(out.size(), 0xDEADBEEF);
            eng::scaleLinearPartFromBand(band.data(), rows, size.srcW, size.srcW, size.srcH, size.dstW, size.dstH, p,
                                         fromBand.data(), pitch);
            EXPECT_EQ(fromBand, out) << "from rows " << rows.first << ".." << rows.last;
        }
    }
}

}  // namespace
