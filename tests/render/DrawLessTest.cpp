// What an opaque full-screen picture or cover hides is not drawn, and the frame looks
// exactly as if it had been.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/render/RendererSdl.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "support/Harness.h"

namespace {

bool samePixels(const eng::PixelFrame& a, const eng::PixelFrame& b) {
    return !a.empty() && a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

struct Case {
    const char* what;
    std::function<void(eng::Scene*)> top;  // what goes over three small pictures
    size_t skipped;
};

TEST(DrawLess, OnlyAnOpaqueFullScreenDrawHidesWhatLiesBeneath) {
    testing_support::HeadlessApp app;  // the game's search paths and pictures
    auto& r = eng::Renderer::shared();
    auto photo = [](float opacity, float x) {
        return [opacity, x](eng::Scene* s) {
            auto* p = eng::Sprite::create("00.jpg");  // 750 x 1622: taller than the screen
            p->setPosition(x, 667);
            p->setOpacity(static_cast<uint8_t>(opacity));
            s->addChild(p, 5);
        };
    };
    const Case cases[] = {
        {"an opaque photo over the whole screen", photo(255, 375), 3},
        {"the photo slightly translucent", photo(254, 375), 0},
        {"the photo moved off one edge", photo(255, 380), 0},
        {"a black cover", [](eng::Scene* s) { s->addChild(eng::LayerColor::create({0, 0, 0, 255}, 750, 1334), 5); }, 3},
        {"a black cover fading in", [](eng::Scene* s) { s->addChild(eng::LayerColor::create({0, 0, 0, 128}, 750, 1334), 5); }, 0},
    };
    for (const Case& c : cases) {
        eng::Scene* scene = eng::Scene::create();
        for (const char* name : {"_btnLeft.png", "_btnRight.png", "_btnHint.png"}) {
            auto* s = eng::Sprite::create(name);
            s->setPosition(200, 300);
            scene->addChild(s, 1);
        }
        c.top(scene);
        auto* above = eng::Sprite::create("_btnGear.png");  // drawn after the cover: always shown
        above->setPosition(375, 667);
        scene->addChild(above, 9);
        eng::Director::shared().replaceScene(scene);
        app.frames(2);
        eng::Application::shared().renderFrame();
        EXPECT_EQ(r.skippedCount(), c.skipped) << c.what;
        EXPECT_EQ(r.drawnCount(), 5 - c.skipped) << c.what;
        const eng::PixelFrame fast = r.readPixels();

        if (c.skipped == 0) continue;
        // What was left out must not have shown: the frame is the same without it.
        for (eng::Node* n : scene->getChildren())
            if (n->getLocalZOrder() == 1) n->setVisible(false);
        eng::Application::shared().renderFrame();
        const eng::PixelFrame without = r.readPixels();
        EXPECT_TRUE(samePixels(fast, without)) << c.what;
    }
}

}  // namespace

namespace {

// Pictures reaching past the screen are cut to it before SDL scales them. SDL's own way
// (scaling the whole picture into a temporary surface first) costs about twice the time;
// cutting first gives the same pixels without scaling; with scaling, linear filtering
// restarts at the cut: at 2x a few pixels differ by a few levels, at 1.44x (1080 x 1920)
// the picture lands up to half a source pixel apart (about 10 % of pixels, under 16 levels).
struct ClipCase {
    int frameW, frameH;
    int maxLevels;         // largest difference of a channel
    double maxDiffering;   // share of the frame's pixels that may differ
};

class ClippedCopies : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClippedCopies, LookAsScaledInFull) {
    const ClipCase c = GetParam();
    testing_support::HeadlessApp app(eng::DeviceProfile{static_cast<int>(eng::Platform::Android), c.frameW, c.frameH});
    auto& r = eng::Renderer::shared();
    eng::Scene* scene = eng::Scene::create();
    auto* photo = eng::Sprite::create("00.jpg");  // 750 x 1622: past the top and bottom
    photo->setPosition(375 - 301, 667);           // and past the left edge
    scene->addChild(photo);
    eng::Director::shared().replaceScene(scene);
    app.frames(2);
    eng::Application::shared().renderFrame();
    const eng::PixelFrame engine = r.readPixels();

    // The same copy handed to SDL whole.
    SDL_Renderer* sdl = eng::sdlRenderer(r);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderSetClipRect(sdl, nullptr);
    SDL_RenderClear(sdl);
    const SDL_Rect v = eng::toSdl(r.viewport());
    SDL_RenderSetClipRect(sdl, &v);
    SDL_Texture* t = eng::sdlTexture(photo->getTexture()->handle());
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(t, 255, 255, 255);
    SDL_SetTextureAlphaMod(t, 255);
    const eng::Vec2 p0 = r.designToPixel({-301, 667 + 811}), p1 = r.designToPixel({449, 667 - 811});
    const float x0 = std::floor(p0.x + 0.5f), y0 = std::floor(p0.y + 0.5f);
    SDL_FRect whole{x0, y0, std::floor(p1.x + 0.5f) - x0, std::floor(p1.y + 0.5f) - y0};
    SDL_RenderCopyF(sdl, t, nullptr, &whole);
    const eng::PixelFrame sdlWhole = r.readPixels();

    ASSERT_FALSE(engine.empty() || sdlWhole.empty());
    int differing = 0, worst = 0;
    for (int y = 0; y < engine.height; ++y)
        for (int x = 0; x < engine.width; ++x) {
            const uint32_t a = engine.at(x, y), b = sdlWhole.at(x, y);
            if (a == b) continue;
            ++differing;
            for (int shift = 0; shift < 24; shift += 8)
                worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
        }
    EXPECT_LE(worst, c.maxLevels);
    EXPECT_LE(differing, c.maxDiffering * engine.width * engine.height);
}

INSTANTIATE_TEST_SUITE_P(Frames, ClippedCopies,
                         ::testing::Values(ClipCase{750, 1334, 0, 0.0}, ClipCase{1500, 2668, 8, 0.001},
                                           ClipCase{1080, 1920, 16, 0.15}),
                         [](const auto& i) {
                             return std::to_string(i.param.frameW) + "x" + std::to_string(i.param.frameH);
                         });

}  // namespace

namespace {

// The headless frame darkens under a translucent cover in place, with SDL's own sums.
TEST(TranslucentCover, DarkensTheFrameAsSdlsBlendedFillDoes) {
    testing_support::HeadlessApp app;
    auto& r = eng::Renderer::shared();
    for (const eng::Color4B colour : {eng::Color4B{0, 0, 0, 100}, eng::Color4B{200, 120, 40, 7}}) {
        eng::Scene* scene = eng::Scene::create();
        auto* photo = eng::Sprite::create("00.jpg");
        photo->setPosition(375, 667);
        scene->addChild(photo);
        auto* cover = eng::LayerColor::create(colour, 500, 700);  // part of the screen
        cover->setPosition(100, 200);
        scene->addChild(cover);
        eng::Director::shared().replaceScene(scene);
        app.frames(2);
        eng::Application::shared().renderFrame();
        const eng::PixelFrame ours = r.readPixels();

        cover->setVisible(false);
        eng::Application::shared().renderFrame();
        SDL_Renderer* sdl = eng::sdlRenderer(r);
        const eng::Vec2 p0 = r.designToPixel({100, 900}), p1 = r.designToPixel({600, 200});
        const float x0 = std::floor(p0.x + 0.5f), y0 = std::floor(p0.y + 0.5f);
        SDL_FRect area{x0, y0, std::floor(p1.x + 0.5f) - x0, std::floor(p1.y + 0.5f) - y0};
        SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(sdl, colour.r, colour.g, colour.b, colour.a);
        SDL_RenderFillRectF(sdl, &area);
        const eng::PixelFrame theirs = r.readPixels();
        EXPECT_TRUE(samePixels(ours, theirs)) << int(colour.a);
    }
}

}  // namespace
