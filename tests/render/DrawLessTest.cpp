// What an opaque full-screen picture or cover hides is not drawn, and the frame looks
// exactly as if it had been.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "support/Harness.h"

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

bool samePixels(const SDL_Surface* a, const SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const char*>(a->pixels) + y * a->pitch,
                        static_cast<const char*>(b->pixels) + y * b->pitch, a->w * 4) != 0)
            return false;
    return true;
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
        Surface fast(r.readPixels());

        if (c.skipped == 0) continue;
        // What was left out must not have shown: the frame is the same without it.
        for (eng::Node* n : scene->getChildren())
            if (n->getLocalZOrder() == 1) n->setVisible(false);
        eng::Application::shared().renderFrame();
        Surface without(r.readPixels());
        EXPECT_TRUE(samePixels(fast.get(), without.get())) << c.what;
    }
}

}  // namespace
