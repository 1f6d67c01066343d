// The desktop window on SDL's dummy video driver: full screen, letterboxed mouse mapping,
// and the size a player gave it remembered in the store for the next start.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "app/WindowMemory.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/platform/Application.h"
#include "engine/platform/Store.h"
#include "engine/render/RendererSdl.h"
#include "store/TempDir.h"

namespace {

// Portrait, about 0.562 wide to 1 high. The delegate sets it and the tests work out their expected
// positions from it.
constexpr eng::Size kDesign{750, 1334};

// Gives the director and the renderer the same design size and runs an empty scene, so the tests
// have only the window itself to deal with.
class DesignOnly : public eng::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        eng::Director::shared().setDesignResolution(kDesign);
        eng::Renderer::shared().setDesignSize(kDesign);
        eng::Director::shared().runWithScene(eng::Scene::create());
        return true;
    }
};

// A windowed application for one test; the remembered window comes from `state`.
struct WindowedApp {
    // Passed to start() by address; as a member it is still alive when the destructor's body shuts
    // the application down.
    DesignOnly delegate;
    explicit WindowedApp(const eng::WindowState& state = {}) {
        eng::AppOptions opts;
        opts.window = state;
        // EXPECT rather than ASSERT, because a fatal assertion returns from the function and
        // cannot be used in a constructor.
        EXPECT_TRUE(eng::Application::shared().start(&delegate, opts)) << SDL_GetError();
        eng::Application::shared().setWindowListener(rememberWindow);
        eng::Application::shared().stepFrame();
    }
    ~WindowedApp() {
        // Detached before the shutdown, so closing the window cannot write to the store. The
        // test's local object goes before TearDown closes that store.
        eng::Application::shared().setWindowListener(nullptr);
        eng::Application::shared().shutdown();
    }
    SDL_Window* window() const { return eng::sdlWindow(eng::Renderer::shared()); }
    // SDL's desktop full-screen flag contains the plain full-screen bit, so this is true in either
    // full-screen mode.
    bool fullScreenFlag() const { return (SDL_GetWindowFlags(window()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
    // Queues a made-up key press for this window and handles it at once, so its effect can be
    // checked as soon as the call returns.
    void key(SDL_Keycode sym, Uint16 mod = KMOD_NONE, bool repeat = false) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        e.key.repeat = repeat ? 1 : 0;
        e.key.windowID = SDL_GetWindowID(window());
        SDL_PushEvent(&e);
        eng::Application::shared().processEvents();
    }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.windowID = SDL_GetWindowID(window());
        SDL_PushEvent(&e);
        eng::Application::shared().processEvents();
    }
};

class WindowTest : public ::testing::Test {
protected:
    // Outlives the open store: TearDown runs before the fixture's members are destroyed.
    TempDir dir;
    void SetUp() override { ASSERT_TRUE(eng::Store::shared().open(dir.path())); }
    void TearDown() override { eng::Store::shared().close(); }
};

TEST_F(WindowTest, F11AndAltEnterToggleFullScreen) {
    WindowedApp app;
    auto& a = eng::Application::shared();
    app.key(SDLK_F11);
    EXPECT_TRUE(a.windowState().fullScreen);
    EXPECT_TRUE(app.fullScreenFlag());
    // Were the repeat taken as a new press, it would switch back to a window here.
    app.key(SDLK_F11, KMOD_NONE, true);  // a held key does not flicker between the two
    EXPECT_TRUE(a.windowState().fullScreen);
    app.key(SDLK_RETURN, KMOD_LALT);
    EXPECT_FALSE(a.windowState().fullScreen);
    EXPECT_FALSE(app.fullScreenFlag());
    app.key(SDLK_RETURN);  // Enter alone is not the shortcut
    EXPECT_FALSE(a.windowState().fullScreen);
}

TEST_F(WindowTest, ResizingKeepsTheAspectWithBarsAndTheMouseLandsWhereItPoints) {
    WindowedApp app({600, 600, false});
    std::vector<eng::Vec2> touched;
    auto* l = eng::TouchListener::create();
    l->onTouchBegan = [&](eng::Touch& t) {
        touched.push_back(t.location);
        return true;
    };
    eng::TouchDispatcher::shared().addListenerWithFixedPriority(l, 1);

    struct Case {
        int w, h;
    };
    // One case for each shape: 600x600 and 1200x500 are limited by height, with bars left and
    // right (600 high gives a picture about 337 wide, bars about 131), while 400x1400 is limited
    // by width, with bars above and below (about 711 high, bars about 344).
    for (const Case c : {Case{600, 600}, Case{1200, 500}, Case{400, 1400}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        SDL_SetWindowSize(app.window(), c.w, c.h);
        eng::Application::shared().processEvents();
        // The resize is handled and a frame drawn before the viewport is read, so it belongs to
        // the new size.
        eng::Application::shared().renderFrame();
        const eng::PixelRect v = eng::Renderer::shared().viewport();
        // The design area keeps its proportions and is centred; the rest is black bars.
        EXPECT_NEAR(static_cast<float>(v.w) / v.h, kDesign.width / kDesign.height, 0.01f);
        // One side fills the window exactly, so the picture is as large as it can be.
        EXPECT_TRUE(v.w == c.w || v.h == c.h);
        EXPECT_NEAR(v.x, (c.w - v.w) / 2, 1);
        EXPECT_NEAR(v.y, (c.h - v.h) / 2, 1);

        touched.clear();
        app.mouse(SDL_MOUSEBUTTONDOWN, v.x + v.w / 2, v.y + v.h / 2);
        app.mouse(SDL_MOUSEBUTTONUP, v.x + v.w / 2, v.y + v.h / 2);
        // Window rows count downwards, so the last row of the viewport should land near y = 0 in
        // the design.
        app.mouse(SDL_MOUSEBUTTONDOWN, v.x + v.w / 4, v.y + v.h - 1);  // near the lower left: y is up
        app.mouse(SDL_MOUSEBUTTONUP, v.x + v.w / 4, v.y + v.h - 1);
        // Two touches from four events, as only the presses are recorded.
        ASSERT_EQ(touched.size(), 2u);
        // At 600x600 a pixel is about 2.2 design units, so the tolerance of two pixels is about
        // 4.5 units, enough for the halves and quarters rounded down to whole pixels.
        const float unit = kDesign.width / v.w;  // design units per pixel
        EXPECT_NEAR(touched[0].x, kDesign.width / 2, 2 * unit);
        EXPECT_NEAR(touched[0].y, kDesign.height / 2, 2 * unit);
        EXPECT_NEAR(touched[1].x, kDesign.width / 4, 2 * unit);
        EXPECT_NEAR(touched[1].y, 0, 2 * unit);
    }
    // The listener's lambda refers to the local `touched`, so it is taken off before that goes out
    // of scope.
    eng::TouchDispatcher::shared().removeListener(l);
}

TEST_F(WindowTest, TheWindowComesBackAtTheSizeAndModeItWasLeftIn) {
    {
        WindowedApp first(rememberedWindow());
        SDL_SetWindowSize(first.window(), 500, 820);
        eng::Application::shared().processEvents();
        first.key(SDLK_F11);
        // Full screen does not overwrite the window size to come back to.
        eng::Application::shared().processEvents();
    }
    EXPECT_EQ(eng::Store::shared().getInt("windowWidth"), 500);
    EXPECT_EQ(eng::Store::shared().getInt("windowHeight"), 820);
    EXPECT_EQ(eng::Store::shared().getInt("windowFullScreen"), 1);
    // Closing and reopening the store makes the next reads come from what was saved in the
    // directory.
    eng::Store::shared().close();
    ASSERT_TRUE(eng::Store::shared().open(dir.path()));

    const eng::WindowState again = rememberedWindow();
    EXPECT_EQ(again.width, 500);
    EXPECT_EQ(again.height, 820);
    EXPECT_TRUE(again.fullScreen);
    WindowedApp second(again);
    EXPECT_TRUE(second.fullScreenFlag());
    // Leaving full screen has to give back the remembered 500x820, which shows that the size was
    // passed on although the second window started in full screen.
    second.key(SDLK_F11);
    int w = 0, h = 0;
    SDL_GetWindowSize(second.window(), &w, &h);
    EXPECT_EQ(w, 500);
    EXPECT_EQ(h, 820);
}

TEST_F(WindowTest, ANonsenseStoredSizeIsIgnored) {
    // One value too small and one too large: both come back as 0 rather than clamped to a usable
    // size.
    eng::Store::shared().setInt("windowWidth", -5);
    eng::Store::shared().setInt("windowHeight", 100000);
    const eng::WindowState w = rememberedWindow();
    EXPECT_EQ(w.width, 0);
    EXPECT_EQ(w.height, 0);
}

}  // namespace
