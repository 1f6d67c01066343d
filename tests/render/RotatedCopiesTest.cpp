// Turned pictures go to SDL as triangles. Its software renderer maps a texture wrongly
// across a triangle more than about 2048 pixels across (the picture wraps and shears), so
// a large turned picture was drawn garbled. Each frame must look as SDL's own turned copy
// of the same picture.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/render/QuadPieces.h"
#include "engine/render/RendererSdl.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "support/Harness.h"
#include "support/RawSdl.h"

namespace {

// 200 x 120, four flat quarters: where one picture is wrong the colours do not match.
eng::Texture* quarters() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 120, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 200; ++x)
            static_cast<uint32_t*>(s->pixels)[y * 200 + x] =
                0xFF000000u | ((x < 100 ? 220u : 40u) << 16) | ((y < 60 ? 200u : 30u) << 8) | 90u;
    eng::Texture* t = eng::textureFromSurface(s);
    SDL_FreeSurface(s);
    return t;
}

int channelGap(uint32_t a, uint32_t b) {
    int gap = 0;
    for (int shift = 0; shift < 24; shift += 8)
        gap = std::max(gap, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    return gap;
}

// Pixels off by more than two levels where the reference is flat for three pixels around:
// along an edge the two ways of drawing may place it up to two pixels apart, inside a
// quarter never.
int wrongInsidePixels(const eng::PixelFrame& ours, const eng::PixelFrame& reference) {
    constexpr int kEdge = 3;
    int wrong = 0;
    for (int y = kEdge; y + kEdge < reference.height; ++y)
        for (int x = kEdge; x + kEdge < reference.width; ++x) {
            const uint32_t here = reference.at(x, y);
            bool flat = true;
            for (int dy = -kEdge; dy <= kEdge && flat; ++dy)
                for (int dx = -kEdge; dx <= kEdge && flat; ++dx) flat = reference.at(x + dx, y + dy) == here;
            if (flat && channelGap(ours.at(x, y), here) > 2) ++wrong;
        }
    return wrong;
}

struct TurnCase {
    const char* what;
    float scale, x, y, degrees;
    uint8_t opacity;
};

TEST(RotatedCopies, LookAsSdlsOwnTurnedCopy) {
    testing_support::HeadlessApp app;  // 1080 x 1920
    auto& r = eng::Renderer::shared();
    const TurnCase cases[] = {
        {"half off the left edge", 3, 0, 667, 30, 255},
        {"larger than the screen", 15, 375, 667, 30, 255},
        {"larger than the screen, half off, translucent", 15, 0, 500, 181, 160},
        {"2300 pixels wide, mostly below the screen", 8, 375, -150, 10, 255},
    };
    for (const TurnCase& c : cases) {
        eng::Scene* scene = eng::Scene::create();
        auto* sprite = eng::Sprite::createWithTexture(quarters());
        sprite->setScale(c.scale);
        sprite->setPosition(c.x, c.y);
        sprite->setRotation(c.degrees);
        sprite->setOpacity(c.opacity);
        scene->addChild(sprite);
        eng::Director::shared().replaceScene(scene);
        app.frames(2);
        eng::Application::shared().renderFrame();
        const eng::PixelFrame ours = r.readPixels();

        eng::Texture* t = sprite->getTexture();
        SDL_Texture* tex = eng::sdlTexture(t->handle());
        SDL_Renderer* sdl = testing_support::startRawFrame(r, tex, SDL_BLENDMODE_BLEND, c.opacity);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);  // as the triangles sample
        const float px = c.scale * r.scale();
        const eng::Vec2 centre = r.designToPixel({c.x, c.y});
        const SDL_FRect whole{centre.x - t->width() * px / 2, centre.y - t->height() * px / 2, t->width() * px,
                              t->height() * px};
        SDL_RenderCopyExF(sdl, tex, nullptr, &whole, c.degrees, nullptr, SDL_FLIP_NONE);
        const eng::PixelFrame reference = r.readPixels();

        ASSERT_FALSE(ours.empty() || reference.empty());
        EXPECT_EQ(wrongInsidePixels(ours, reference), 0) << c.what;
    }
}

// The cuts of a large quad keep its picture: pieces tile it without gaps, texture
// corners fall on whole texels, and pieces wholly off the clip are left out.
TEST(RotatedCopies, PiecesOfALargeQuadFollowWholeTexels) {
    const eng::Color4B white{255, 255, 255, 255};
    // 5000 x 3000 pixels for a 200 x 120 texture turned a quarter: 25 pixels a texel.
    const eng::Vertex quad[4] = {{{5000, 0}, white, {0, 0}},
                                 {{5000, 5000}, white, {1, 0}},
                                 {{0, 5000}, white, {1, 1}},
                                 {{0, 0}, white, {0, 1}}};
    const eng::QuadPieces all = eng::quadPieces(quad, {0, 0, 6000, 6000}, 1024, 200, 120);
    ASSERT_EQ(all.indices.size() % 6, 0u);
    double area = 0;
    for (size_t i = 0; i < all.indices.size(); i += 3) {
        const eng::Vec2 a = all.vertices[all.indices[i]].position, b = all.vertices[all.indices[i + 1]].position,
                        c = all.vertices[all.indices[i + 2]].position;
        area += std::fabs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    EXPECT_NEAR(area, 5000.0 * 5000.0, 1.0);
    for (const eng::Vertex& v : all.vertices) {
        EXPECT_NEAR(v.texCoord.x * 200, std::round(v.texCoord.x * 200), 1e-3);
        EXPECT_NEAR(v.texCoord.y * 120, std::round(v.texCoord.y * 120), 1e-3);
    }
    for (size_t i = 0; i < all.vertices.size(); i += 4) {
        const eng::Vec2 a = all.vertices[i].position, c = all.vertices[i + 2].position;
        EXPECT_LE(std::fabs(c.x - a.x), 1024.f);
        EXPECT_LE(std::fabs(c.y - a.y), 1024.f);
    }
    const eng::QuadPieces corner = eng::quadPieces(quad, {0, 0, 1000, 1000}, 1024, 200, 120);
    EXPECT_GT(corner.vertices.size(), 0u);
    EXPECT_LT(corner.vertices.size(), all.vertices.size() / 4);

    const eng::Vertex small[4] = {{{10, 10}, white, {0, 0}},
                                  {{900, 10}, white, {1, 0}},
                                  {{900, 700}, white, {1, 1}},
                                  {{10, 700}, white, {0, 1}}};
    EXPECT_TRUE(eng::quadFitsWhole(small, 1024));
    EXPECT_FALSE(eng::quadFitsWhole(quad, 1024));
}

}  // namespace
