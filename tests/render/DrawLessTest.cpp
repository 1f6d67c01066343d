// What an opaque picture or cover hides is not drawn, and the frame looks exactly as if
// it had been.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/Application.h"
#include "engine/render/RendererSdl.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/text/Label.h"
#include "support/Harness.h"
#include "support/RawSdl.h"

namespace {

bool samePixels(const eng::PixelFrame& a, const eng::PixelFrame& b) {
    return !a.empty() && a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

struct Case {
    const char* what;
    std::function<void(eng::Scene*)> top;  // what goes over three small pictures
    size_t skipped;
};

TEST(DrawLess, OnlyWhatAnOpaqueDrawCoversWhollyIsLeftOut) {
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
        {"the photo moved off one edge, still over the pictures", photo(255, 380), 3},
        {"the photo moved off the pictures", photo(255, 375 + 350), 0},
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

// A close-up as the game draws it: the main view, a translucent frame and an opaque
// picture over most of both. From its first frame on, only the visible rows of the two
// scaled pictures underneath are drawn (from strips scaled once), and the frame must not
// differ by a single pixel from one drawn whole, as a frame whose cover has just moved is.
// At 750 x 1334 nothing is scaled and the copies are cut as they are; a fill partly under
// the picture is cut too.
class PartlyHidden : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(PartlyHidden, RowsLeftVisibleLookAsTheWholeDraw) {
    const auto [w, h] = GetParam();
    testing_support::HeadlessApp app(eng::DeviceProfile{static_cast<int>(eng::Platform::Android), w, h});
    auto& r = eng::Renderer::shared();
    eng::Scene* scene = eng::Scene::create();
    auto* view = eng::Sprite::create("00.jpg");
    view->setPosition(375, 667);
    scene->addChild(view);
    auto* shade = eng::LayerColor::create({20, 60, 90, 100}, 700, 900);
    shade->setPosition(25, 200);
    scene->addChild(shade);
    auto* frame = eng::Sprite::create("detailBack.png");  // translucent, 750 x 820
    frame->setPosition(375, 650);
    scene->addChild(frame);
    auto* picture = eng::Sprite::create("hor3.jpg");  // opaque, 750 x 750
    picture->setPosition(375, 650);
    scene->addChild(picture);
    auto* above = eng::Sprite::create("_btnGear.png");
    above->setPosition(375, 667);
    scene->addChild(above);
    eng::Director::shared().replaceScene(scene);
    app.frames(2);
    ASSERT_TRUE(view->getTexture() && frame->getTexture() && picture->getTexture());

    const size_t scaledCuts = w == 750 ? 0u : 2u;  // the view and the frame; at 750 nothing is scaled
    eng::Application::shared().renderFrame();
    const eng::PixelFrame first = r.readPixels();
    EXPECT_EQ(r.cutCount(), scaledCuts);
    if (scaledCuts) {
        EXPECT_GT(r.stripBytes(), 0u);
    }

    // A cover that moves is not followed with a strip per frame: back in place, the
    // frame is drawn whole once, then from strips again.
    picture->setPosition(375, 651);
    eng::Application::shared().renderFrame();
    EXPECT_EQ(r.cutCount(), 0u);
    picture->setPosition(375, 650);
    eng::Application::shared().renderFrame();
    EXPECT_EQ(r.cutCount(), 0u);
    const eng::PixelFrame whole = r.readPixels();
    eng::Application::shared().renderFrame();
    EXPECT_EQ(r.cutCount(), scaledCuts);
    const eng::PixelFrame later = r.readPixels();
    EXPECT_TRUE(samePixels(first, whole));
    EXPECT_TRUE(samePixels(whole, later));

    // A strip belongs to its picture: a new one of the same size gets its own.
    view->setTexture("01.jpg");
    eng::Application::shared().renderFrame();
    const eng::PixelFrame swapped = r.readPixels();
    eng::Application::shared().renderFrame();
    const eng::PixelFrame swappedLater = r.readPixels();
    EXPECT_FALSE(samePixels(later, swapped));
    EXPECT_TRUE(samePixels(swapped, swappedLater));

    // With nothing over them any more the pictures are drawn whole and the strips go.
    picture->setVisible(false);
    eng::Application::shared().renderFrame();
    eng::Application::shared().renderFrame();
    EXPECT_EQ(r.cutCount(), 0u);
    EXPECT_EQ(r.stripBytes(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Frames, PartlyHidden,
                         ::testing::Values(std::pair{750, 1334}, std::pair{1080, 1920}, std::pair{1500, 2668}),
                         [](const auto& i) { return std::to_string(i.param.first) + "x" + std::to_string(i.param.second); });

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
    SDL_Texture* t = eng::sdlTexture(photo->getTexture()->handle());
    SDL_Renderer* sdl = testing_support::startRawFrame(r, t, SDL_BLENDMODE_NONE);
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
        auto* cover = eng::LayerColor::create(colour, 501, 700);  // part of the screen, an odd width
        cover->setPosition(100, 200);
        scene->addChild(cover);
        eng::Director::shared().replaceScene(scene);
        app.frames(2);
        eng::Application::shared().renderFrame();
        const eng::PixelFrame ours = r.readPixels();

        cover->setVisible(false);
        eng::Application::shared().renderFrame();
        SDL_Renderer* sdl = eng::sdlRenderer(r);
        const eng::Vec2 p0 = r.designToPixel({100, 900}), p1 = r.designToPixel({601, 200});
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

namespace {

// Under a translucent cover over the whole screen (a room move's fade) the frame below is
// drawn once and kept while its draws stay the same; every frame must still look exactly
// as drawn anew, whatever changed under the cover or over it.
struct UnderCover {
    eng::Sprite* photo = nullptr;
    eng::Sprite* button = nullptr;
    eng::Label* label = nullptr;
    eng::VideoPlayer* video = nullptr;
    eng::LayerColor* cover = nullptr;
    eng::Sprite* above = nullptr;
};

struct CoverCase {
    const char* what;
    std::function<void(UnderCover&)> change;  // besides the cover's opacity
    bool reused;                              // the kept frame may serve
};

TEST(TranslucentCover, AStillFrameUnderAFadeIsKeptAndEveryFrameLooksAsDrawnAnew) {
    testing_support::HeadlessApp app;
    auto& r = eng::Renderer::shared();
    const CoverCase cases[] = {
        {"only the cover fades", [](UnderCover&) {}, true},
        {"a picture over the cover moves", [](UnderCover& u) { u.above->setPosition(380, 600); }, true},
        {"a picture under the cover moves", [](UnderCover& u) { u.button->setPosition(201, 300); }, false},
        {"a picture under the cover turns translucent", [](UnderCover& u) { u.button->setOpacity(128); }, false},
        {"a picture under the cover gets another texture",
         [](UnderCover& u) { u.button->setTexture("_btnRight.png"); }, false},
        {"a label under the cover gets a new text", [](UnderCover& u) { u.label->setString("Sand"); }, false},
        {"a picture under the cover is removed", [](UnderCover& u) { u.button->removeFromParent(); }, false},
    };
    for (const CoverCase& c : cases) {
        UnderCover u;
        eng::Scene* scene = eng::Scene::create();
        u.photo = eng::Sprite::create("00.jpg");
        u.photo->setPosition(375, 667);
        scene->addChild(u.photo, 1);
        u.button = eng::Sprite::create("_btnLeft.png");
        u.button->setPosition(200, 300);
        scene->addChild(u.button, 2);
        u.label = eng::Label::createWithSystemFont("Beach", "", 40);
        u.label->setPosition(375, 900);
        scene->addChild(u.label, 2);
        u.cover = eng::LayerColor::create({0, 0, 0, 255}, 750, 1334);
        u.cover->setOpacity(100);
        scene->addChild(u.cover, 5);
        u.above = eng::Sprite::create("_btnGear.png");
        u.above->setPosition(375, 667);
        scene->addChild(u.above, 9);
        eng::Director::shared().replaceScene(scene);
        app.frames(2);
        eng::Application::shared().renderFrame();  // drawn and kept

        c.change(u);
        u.cover->setOpacity(140);
        app.frames(1);
        eng::Application::shared().renderFrame();
        EXPECT_EQ(r.reusedCount() > 0, c.reused) << c.what;
        const eng::PixelFrame ours = r.readPixels();
        r.textureChanged();  // nothing kept can serve: the same frame drawn anew
        eng::Application::shared().renderFrame();
        EXPECT_EQ(r.reusedCount(), 0u) << c.what;
        const eng::PixelFrame anew = r.readPixels();
        EXPECT_TRUE(samePixels(ours, anew)) << c.what;
    }
}

// A video under the cover changes its texture's pixels in place, with the same draw.
TEST(TranslucentCover, AVideoPlayingUnderTheCoverIsNeverFrozen) {
    testing_support::HeadlessApp app;
    auto& r = eng::Renderer::shared();
    eng::Scene* scene = eng::Scene::create();
    auto* video = eng::VideoPlayer::create();
    video->setContentSize({750, 1334});
    video->setPosition(375, 667);
    video->setFileName("KaloaOpening02.mp4");
    scene->addChild(video, 1);
    auto* cover = eng::LayerColor::create({0, 0, 0, 255}, 750, 1334);
    cover->setOpacity(90);
    scene->addChild(cover, 5);
    eng::Director::shared().replaceScene(scene);
    app.frames(1);
    video->play();
    int compared = 0;
    for (int i = 0; i < 90 && compared < 8; ++i) {
        const unsigned long before = video->framesShown();
        app.frames(1);
        eng::Application::shared().renderFrame();
        if (video->framesShown() == before) continue;
        const eng::PixelFrame ours = r.readPixels();
        r.textureChanged();
        eng::Application::shared().renderFrame();
        const eng::PixelFrame anew = r.readPixels();
        EXPECT_TRUE(samePixels(ours, anew)) << "frame " << i;
        ++compared;
    }
    EXPECT_GE(compared, 8) << "the video showed too few frames to tell";
}

}  // namespace

namespace {

// A view sliding in at a turn: the pictures are scaled whole once and then only moved.
// Moved by whole pixels, the frame is the one at rest shifted; back in place it is the
// frame drawn at rest, to the pixel; the scaled copies go once the pictures stand still.
TEST(MovingPictures, LookAsTheFrameAtRestShifted) {
    const int w = 1500, h = 2668;  // at 1080 x 1920 no step short of the screen is whole pixels
    testing_support::HeadlessApp app(eng::DeviceProfile{static_cast<int>(eng::Platform::Android), w, h});
    auto& r = eng::Renderer::shared();
    eng::Scene* scene = eng::Scene::create();
    auto* view = eng::Node::create();
    scene->addChild(view);
    auto* photo = eng::Sprite::create("00.jpg");  // 750 x 1622: past the top and bottom
    photo->setPosition(375, 667);
    view->addChild(photo);
    auto* frame = eng::Sprite::create("detailBack.png");  // translucent, 750 x 820
    frame->setPosition(375, 650);
    view->addChild(frame);
    eng::Director::shared().replaceScene(scene);
    app.frames(2);
    ASSERT_TRUE(photo->getTexture() && frame->getTexture());
    eng::Application::shared().renderFrame();
    const eng::PixelFrame rest = r.readPixels();
    EXPECT_EQ(r.movingBytes(), 0u);

    const float step = 125;
    const int shift = static_cast<int>(step * w / 750);
    view->setPosition(-step / 2, 0);
    eng::Application::shared().renderFrame();
    EXPECT_EQ(r.movingBytes(), 0u);  // moved once: it may stay there
    view->setPosition(-step, 0);
    eng::Application::shared().renderFrame();
    const eng::PixelFrame moved = r.readPixels();
    EXPECT_GT(r.movingBytes(), 0u);
    ASSERT_FALSE(rest.empty() || moved.empty());
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x + shift < w; ++x) differing += moved.at(x, y) != rest.at(x + shift, y);
    EXPECT_EQ(differing, 0);

    view->setPosition(0, 0);
    eng::Application::shared().renderFrame();
    EXPECT_TRUE(samePixels(r.readPixels(), rest));
    eng::Application::shared().renderFrame();
    EXPECT_TRUE(samePixels(r.readPixels(), rest));
    EXPECT_EQ(r.movingBytes(), 0u);
}

}  // namespace
