/*
 * Checks a clipping node by the colour of single pixels and a frame animation by the texture its
 * sprite holds. Both take their pictures from picture(), which writes them as PNG files to a
 * temporary directory removed at exit. The headless app runs at one pixel per design unit and
 * advances time by counted frames or seconds.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/Animation.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "support/Harness.h"

namespace {

// A w x h picture in one colour; the right half transparent when halfClear.
std::string picture(const std::string& name, Uint32 argb, bool halfClear = false) {
    static std::string dir = [] {
        char tmpl[] = "/tmp/kaloa-clip-XXXXXX";
        std::string d = mkdtemp(tmpl);
        // Static because the exit handler captures nothing, and built before the handler is
        // registered, so it is destroyed after the handler has run.
        static std::string removal = "rm -rf " + d;
        std::atexit([] { std::system(removal.c_str()); });
        return d;
    }();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 200, 100, 32, SDL_PIXELFORMAT_ARGB8888);
    // pitch is in bytes, so pitch / 4 steps one row of 32-bit pixels even when rows are padded.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = (halfClear && x >= 100) ? 0x00000000u : argb;
    std::string path = dir + "/" + name;
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

class RenderNodesTest : public ::testing::Test {
protected:
    testing_support::HeadlessApp app{{3, 750, 1334}, false};
    eng::Scene* scene = nullptr;
    void SetUp() override {
        scene = eng::Scene::create();
        eng::Director::shared().runWithScene(scene);
        app.frames(1);
    }
};

TEST_F(RenderNodesTest, ClippingShowsContentOnlyWhereTheStencilIsOpaque) {
    // Red at a point in the opaque half, in the transparent half and above the stencil; inverting
    // swaps which of them show the content.
    struct Case { bool inverted; int leftRed, rightRed, outsideRed; };
    const Case cases[] = {{false, 255, 0, 0}, {true, 0, 255, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inverted);
        auto* clip = eng::ClippingNode::create(eng::Sprite::create(picture("mask.png", 0xFFFFFFFFu, true)));
        clip->setAlphaThreshold(0.01f);
        clip->setInverted(c.inverted);
        clip->setPosition(375, 667);  // the 200 x 100 stencil is centred here
        // The content covers x 175 to 575 and y 467 to 867, so the probes at (325, 667), (425,
        // 667) and (375, 817) all lie on it and a missing red comes from the clipping.
        auto* content = eng::LayerColor::create({255, 0, 0, 255}, 400, 400);
        content->setPosition(-200, -200);
        clip->addChild(content);
        scene->addChild(clip);
        EXPECT_EQ(app.pixelAt(375 - 50, 667).r, c.leftRed);
        EXPECT_EQ(app.pixelAt(375 + 50, 667).r, c.rightRed);
        EXPECT_EQ(app.pixelAt(375, 667 + 150).r, c.outsideRed);
        EXPECT_EQ(app.pixelAt(375 - 50, 667).g, 0) << "the stencil itself is never drawn";
        clip->removeFromParent();
        app.frames(1);
    }
}

TEST_F(RenderNodesTest, AnimateStepsThroughFramesAndRestoresTheFirst) {
    auto* f0 = eng::TextureCache::shared().addImage(picture("f0.png", 0xFFFF0000u));
    auto* f1 = eng::TextureCache::shared().addImage(picture("f1.png", 0xFF00FF00u));
    auto* f2 = eng::TextureCache::shared().addImage(picture("f2.png", 0xFF0000FFu));
    ASSERT_TRUE(f0 && f1 && f2);
    auto* sprite = eng::Sprite::createWithTexture(f0);
    scene->addChild(sprite);
    auto* anim = eng::Animation::create();
    for (auto* t : {f0, f1, f2}) anim->addTexture(t);
    anim->addSpriteFrameWithFile("no-such-frame.png");  // skipped
    anim->setDelayPerUnit(0.1f);
    anim->setRestoreOriginalFrame(true);
    EXPECT_EQ(anim->frameCount(), 3u);
    auto* loop = sprite->runAction(eng::RepeatForever::create(eng::Animate::create(anim)));
    struct Step { int frames; eng::Texture* shown; };
    // The checks fall at frames 3, 9, 15, 21 and 27 and the pictures change at 6, 12, 18 and 24,
    // so each check is three frames away from a change.
    const Step steps[] = {{3, f0}, {6, f1}, {6, f2}, {6, f0}, {6, f1}};  // 60 frames a second, 6 a picture
    for (const auto& s : steps) {
        app.frames(s.frames);
        EXPECT_EQ(sprite->getTexture(), s.shown);
    }
    // Stopped while f1 is showing, so f0 can come only from the restore.
    sprite->stopAction(loop);
    EXPECT_EQ(sprite->getTexture(), f0);

    auto* once = eng::Animation::create();
    once->addTexture(f1);
    once->addTexture(f2);
    once->setDelayPerUnit(0.05f);
    sprite->runAction(eng::Animate::create(once));
    // The run lasts 2 * 0.05 = 0.1 s, so it is long over by then.
    app.seconds(0.5);
    EXPECT_EQ(sprite->getTexture(), f2) << "without restore the last picture stays";
}

}  // namespace
