/*
 * Puts buttons, a slider, a menu and nine-slice pictures in a scene and checks the events they
 * report under simulated touches and the pixels they draw. The fixture's button() gives a 200 x
 * 100 button whose listener appends to events, which tests clear between steps. One pixel per unit
 * lets probe positions be read straight from design coordinates. The last test covers the texture
 * cache, where a release waits for the end of a frame.
 */
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/render/NineSlice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Menu.h"
#include "engine/ui/Slider.h"
#include "support/Harness.h"

namespace {

using eng::TouchPhase;
using eng::ui::Button;
using eng::ui::TouchEventType;

// A w x h picture: `corner`-sized red squares in the corners, blue elsewhere.
std::string makePicture(const std::string& name, int w, int h, int corner, Uint32 cornerArgb = 0xFFFF0000u,
                        Uint32 restArgb = 0xFF0000FFu) {
    static std::string dir = [] {
        char tmpl[] = "/tmp/kaloa-ui-XXXXXX";
        std::string d = mkdtemp(tmpl);
        // The handler has no captures and can reach this string only because it is static;
        // registered later, it also runs before the string is destroyed.
        static std::string removal = "rm -rf " + d;
        std::atexit([] { std::system(removal.c_str()); });
        return d;
    }();
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With a 30 x 30 picture and corner 10 this holds for x and y in 0 to 9 or 20 to 29;
            // with corner 0 it never holds and the picture is one colour.
            bool c = (x < corner || x >= w - corner) && (y < corner || y >= h - corner);
            static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = c ? cornerArgb : restArgb;
        }
    std::string path = dir + "/" + name;
    IMG_SavePNG(s, path.c_str());
    SDL_FreeSurface(s);
    return path;
}

class WidgetsTest : public ::testing::Test {
protected:
    testing_support::HeadlessApp app{{3, 750, 1334}, false};  // one pixel per design unit
    eng::Scene* scene = nullptr;
    std::vector<TouchEventType> events;

    void SetUp() override {
        scene = eng::Scene::create();
        eng::Director::shared().runWithScene(scene);
        app.frames(1);
    }

    // Centred on (x, y): at (300, 500) it covers x 200 to 400 and y 450 to 550.
    Button* button(float x, float y) {
        auto* b = Button::create(makePicture("btn.png", 30, 30, 10));
        // A button without nine-slice keeps its picture's size, here 30 x 30, whatever content
        // size is set.
        b->setScale9Enabled(true);
        b->setContentSize({200, 100});
        b->setPosition(x, y);
        b->addTouchEventListener([this](eng::Ref*, TouchEventType t) { events.push_back(t); });
        scene->addChild(b);
        return b;
    }
};

TEST_F(WidgetsTest, ButtonEndsOnlyWhenLiftedInside) {
    // A lift inside, a lift outside, and a cancelled touch inside: the last two both report
    // CANCELED, and MOVED is sent even when the finger has left the button.
    struct Case { float liftX, liftY; bool cancel; std::vector<TouchEventType> expected; };
    const Case cases[] = {
        {300, 500, false, {TouchEventType::BEGAN, TouchEventType::MOVED, TouchEventType::ENDED}},
        {600, 500, false, {TouchEventType::BEGAN, TouchEventType::MOVED, TouchEventType::CANCELED}},
        {300, 500, true, {TouchEventType::BEGAN, TouchEventType::MOVED, TouchEventType::CANCELED}},
    };
    auto* b = button(300, 500);
    for (const auto& c : cases) {
        events.clear();
        app.press(TouchPhase::Began, 250, 520);
        EXPECT_TRUE(b->isHighlighted());
        app.press(TouchPhase::Moved, c.liftX, c.liftY);
        EXPECT_EQ(b->isHighlighted(), c.liftX == 300);  // the pressed look follows the finger
        app.press(c.cancel ? TouchPhase::Cancelled : TouchPhase::Ended, c.liftX, c.liftY);
        EXPECT_EQ(events, c.expected) << c.liftX << " cancel " << c.cancel;
        EXPECT_FALSE(b->isHighlighted());
    }
    events.clear();
    app.tap(401, 500);  // just outside the 200 x 100 content
    EXPECT_TRUE(events.empty());
}

TEST_F(WidgetsTest, DisabledHiddenAndSwallowing) {
    auto* back = button(300, 500);
    int backTouches = 0;
    // Replaces the listener set by button(), so events holds what the front button reports.
    // Counting BEGAN makes each touch add one.
    back->addTouchEventListener([&](eng::Ref*, TouchEventType t) { backTouches += t == TouchEventType::BEGAN; });
    auto* front = button(300, 500);
    app.tap(300, 500);
    EXPECT_EQ(events, (std::vector<TouchEventType>{TouchEventType::BEGAN, TouchEventType::ENDED}));
    EXPECT_EQ(backTouches, 0) << "the front button swallows the touch";

    events.clear();
    front->setEnabled(false);
    app.tap(300, 500);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(backTouches, 1) << "a disabled button lets the touch through";

    front->setEnabled(true);
    front->setVisible(false);
    app.tap(300, 500);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(backTouches, 2);

    front->setVisible(true);
    // Now both buttons get the touch: two events from the front one and one more count behind it.
    front->setSwallowTouches(false);
    app.tap(300, 500);
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(backTouches, 3);

    // Removing itself from its own handler is safe; the touch still ends on a live object.
    events.clear();
    front->addTouchEventListener([&](eng::Ref* sender, TouchEventType t) {
        events.push_back(t);
        static_cast<Button*>(sender)->removeFromParent();
    });
    app.tap(300, 500);
    // The button has left the scene during BEGAN, so the lift is not reported to its listener.
    EXPECT_EQ(events, std::vector<TouchEventType>{TouchEventType::BEGAN});
}

TEST_F(WidgetsTest, NineSliceKeepsCornersAndButtonShowsItsTitle) {
    auto* b = button(375, 667);  // 200 x 100 from a 30 x 30 picture with 10 x 10 corners
    b->setPressedActionEnabled(false);
    // Offsets from the centre of a button reaching 100 units sideways and 50 up and down: (-95,
    // 45) is 5 units in from both edges, (-85, 45) is 15 in from the left and so past the corner.
    struct Probe { float dx, dy; int r, b; };
    const Probe probes[] = {
        {-95, 45, 255, 0},  {95, -45, 255, 0},  // inside the unstretched corners
        {-85, 45, 0, 255},  {-95, 35, 0, 255},  // just past them: edges
        {0, 0, 0, 255},
    };
    for (const auto& p : probes) {
        auto px = app.pixelAt(375 + p.dx, 667 + p.dy);
        EXPECT_EQ(px.r, p.r) << p.dx << "," << p.dy;
        EXPECT_EQ(px.b, p.b) << p.dx << "," << p.dy;
    }
    // Press zoom: 10 % larger while the finger is down, and only when switched on.
    for (bool zoom : {true, false}) {
        b->setPressedActionEnabled(zoom);
        app.press(TouchPhase::Began, 375, 667);
        // 105 lies outside the normal half width of 100 and inside the zoomed 110.
        EXPECT_EQ(app.pixelAt(375 + 105, 667).b, zoom ? 255 : 0) << zoom;
        app.press(TouchPhase::Ended, 375, 667);
        EXPECT_EQ(app.pixelAt(375 + 105, 667).b, 0);
    }
    b->setTitleText("Start");
    EXPECT_EQ(b->displayedText(), "Start");
    // The title sits at the middle of the 200 x 100 content, in the button's own coordinates.
    EXPECT_EQ(b->getTitleRenderer()->getPosition(), eng::Vec2(100, 50));
    // Without nine-slice the button is its picture's size.
    auto* plain = Button::create(makePicture("plain.png", 40, 20, 5));
    plain->setContentSize({300, 300});
    EXPECT_EQ(plain->getContentSize(), eng::Size(40, 20));
}

// Half-transparent white shows bad joins: parts that overlap blend twice and come out different,
// and a gap lets the background through.
TEST_F(WidgetsTest, TranslucentNineSliceHasNoSeams) {
    // Fractional size and position put the part edges between pixels.
    auto* n = eng::NineSlice::create(makePicture("veil.png", 30, 30, 10, 0x80FFFFFFu, 0x80FFFFFFu));
    n->setContentSize({200.7f, 101.3f});
    n->setPosition(375.35f, 667.6f);
    scene->addChild(n);
    eng::Application::shared().renderFrame();
    const eng::PixelFrame frame = eng::Renderer::shared().readPixels();
    auto at = [&](int x, int y) { return frame.at(x, y) & 0xFFFFFFu; };
    eng::Vec2 c = eng::Renderer::shared().designToPixel({375, 667});
    int cx = static_cast<int>(c.x), cy = static_cast<int>(c.y);
    Uint32 inside = at(cx, cy);
    // Without this a frame with nothing drawn would pass, since all its pixels are equal.
    EXPECT_NE(inside, 0u);
    // The scans stay about 3 units inside the outer edge but cross the joins 10 units in, near 90
    // sideways and 40 up and down.
    for (int x = cx - 97; x <= cx + 97; ++x) EXPECT_EQ(at(x, cy), inside) << "column " << x - cx;
    for (int y = cy - 47; y <= cy + 47; ++y) EXPECT_EQ(at(cx, y), inside) << "row " << y - cy;
}

TEST_F(WidgetsTest, SliderFollowsTheFingerAndReportsRelease) {
    using E = eng::ui::Slider::EventType;
    auto* s = eng::ui::Slider::create(makePicture("bar.png", 400, 20, 0), makePicture("ball.png", 40, 40, 0),
                                      makePicture("prog.png", 400, 20, 0));
    s->setPosition(375, 300);  // bar spans x 175..575
    s->setPercent(50);
    std::vector<std::pair<E, int>> seen;
    s->addEventListener([&](eng::Ref*, E e) { seen.push_back({e, s->getPercent()}); });
    scene->addChild(s);
    // The bar is 400 units long from x 175, so 275 is 25 %, 475 is 75 % and 700 is past its end.
    app.press(TouchPhase::Began, 275, 300);
    app.press(TouchPhase::Moved, 475, 310);
    app.press(TouchPhase::Moved, 700, 310);  // past the end: clamped
    app.press(TouchPhase::Ended, 700, 310);
    // The press gives two events that both read 25, so the value is set before the first is sent.
    // The release adds no change.
    const std::vector<std::pair<E, int>> expected = {{E::ON_SLIDEBALL_DOWN, 25}, {E::ON_PERCENTAGE_CHANGED, 25},
                                                     {E::ON_PERCENTAGE_CHANGED, 75}, {E::ON_PERCENTAGE_CHANGED, 100},
                                                     {E::ON_SLIDEBALL_UP, 100}};
    EXPECT_EQ(seen, expected);
    s->setPercent(140);
    EXPECT_EQ(s->getPercent(), 100);
}

TEST_F(WidgetsTest, MenuItemActsWhenLiftedOnIt) {
    std::vector<int> fired;
    auto pic = makePicture("item.png", 100, 100, 0);
    auto* a = eng::MenuItemImage::create(pic, pic, [&](eng::Ref*) { fired.push_back(0); });
    auto* b = eng::MenuItemImage::create(pic, pic, [&](eng::Ref*) { fired.push_back(1); });
    // The items are 100 x 100, covering x 150 to 250 and 350 to 450.
    a->setPosition(200, 200);
    b->setPosition(400, 200);
    auto* menu = eng::Menu::create({a, b});
    scene->addChild(menu);
    app.press(TouchPhase::Began, 200, 200);
    EXPECT_TRUE(a->isSelected());
    EXPECT_TRUE(fired.empty()) << "nothing happens on the touch-began phase";
    app.press(TouchPhase::Ended, 200, 200);
    EXPECT_EQ(fired, std::vector<int>{0});
    app.press(TouchPhase::Began, 200, 200);
    app.press(TouchPhase::Moved, 400, 200);  // slid onto the other item
    EXPECT_FALSE(a->isSelected());
    app.press(TouchPhase::Ended, 400, 200);
    // The item under the finger at the lift fires, not the one first pressed.
    EXPECT_EQ(fired, (std::vector<int>{0, 1}));
    app.press(TouchPhase::Began, 400, 200);
    app.press(TouchPhase::Ended, 600, 200);  // lifted off every item
    b->setEnabled(false);
    app.tap(400, 200);
    // Neither the lift at x 600 nor the tap on the disabled item adds anything.
    EXPECT_EQ(fired, (std::vector<int>{0, 1}));
}

TEST_F(WidgetsTest, PurgeDropsOnlyUnusedTextures) {
    auto& cache = eng::TextureCache::shared();
    // Empties the shared cache so that the final count of 0 concerns this test's textures alone.
    cache.removeAll();
    auto kept = makePicture("kept.png", 8, 8, 0), dropped = makePicture("dropped.png", 8, 8, 0);
    auto* sprite = eng::NineSlice::create(kept);
    scene->addChild(sprite);
    eng::NineSlice::create(dropped);  // pool-owned only: gone at the end of the frame
    cache.removeUnusedTextures();
    EXPECT_NE(cache.find(dropped), nullptr) << "still referenced by this frame's release pool";
    app.frames(1);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.find(dropped), nullptr);
    ASSERT_NE(cache.find(kept), nullptr);
    EXPECT_EQ(sprite->getTexture(), cache.find(kept));
    sprite->removeFromParent();
    app.frames(1);
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.count(), 0u);
}

}  // namespace
