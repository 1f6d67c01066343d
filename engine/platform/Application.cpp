/*
 * Drives the engine from SDL. start() brings up video, renderer, audio and the frame hooks; after
 * that runLoop() advances the director in real time, or stepFrame() advances it by fixed steps of
 * virtual time. Events go through handleEvent(), which turns the mouse into touches in design
 * coordinates and keeps the window state and background flag up to date. The random functions
 * share one process-wide generator, apart from the application object. shutdown() takes down what
 * a start built once started_ was set.
 */
#include "engine/platform/Application.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/audio/AudioManager.h"
#include "engine/core/Director.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Bridge.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/FrameStats.h"
#include "engine/render/Renderer.h"
#include "engine/render/RendererSdl.h"
#include "engine/render/Texture.h"

namespace eng {

namespace {

void setWindowIcon(SDL_Window* window, const std::string& file) {
    if (file.empty()) return;
    const std::string path = FileUtils::shared().fullPathFor(file);
    SDL_Surface* icon = path.empty() ? nullptr : IMG_Load(path.c_str());
    if (!icon) {
        eng::logWarning("window icon %s cannot be read", file.c_str());
        return;
    }
    // SDL copies the pixels into the window's icon, so the surface can be freed straight away.
    SDL_SetWindowIcon(window, icon);
    SDL_FreeSurface(icon);
}

}  // namespace

namespace {
std::mt19937& rng() {
    static std::mt19937 g(5489u);
    return g;
}
// Starts at the value the generator is seeded with, so randomSeed() is right even before
// setRandomSeed() is called.
unsigned g_seed = 5489u;
}  // namespace

unsigned randomSeed() { return g_seed; }
void setRandomSeed(unsigned seed) {
    g_seed = seed;
    rng().seed(seed);
    // Code that draws from std::rand() repeats with the same seed too.
    std::srand(seed);
}
// lo must not be greater than hi. The distribution is built anew for each call, so the only state
// between calls is the generator's, and a replay must make the same draws in the same order.
int randomInt(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng()); }
float randomFloat01() { return std::uniform_real_distribution<float>(0.f, 1.f)(rng()); }

Application& Application::shared() {
    // Allocated and never deleted, so no destructor of it runs while the process exits; the
    // orderly teardown is shutdown().
    static Application* a = new Application();
    return *a;
}

bool Application::start(ApplicationDelegate* delegate, const AppOptions& options) {
    delegate_ = delegate;
    options_ = options;
    virtualTime_ = 0;  // a fresh start is a fresh clock: replays repeat exactly
    background_ = false;
    mouseDown_ = false;
    // Done before the delegate launches, so the game's first native calls find the bridge methods
    // under its own class name.
    Bridge::shared().setActivityClass(options_.identity.activityClass);
    if (options_.headless) {
        // SDL reads these variables when it starts, so they must be set before SDL_Init(). The
        // last argument 0 keeps a driver already chosen in the environment.
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    }
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        eng::logError("SDL cannot start: %s\n", SDL_GetError());
        return false;
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    // The delegate gets its turn after SDL is up but before the renderer is created, while
    // attributes can still affect the window.
    if (delegate_) delegate_->initSurfaceAttributes();
    const int fw = options_.device.frameWidth, fh = options_.device.frameHeight;
    bool ok = options_.headless ? Renderer::shared().initHeadless(fw, fh)
                                : Renderer::shared().initWindow(options_.identity.title, fw, fh, options_.windowScale,
                                                                options_.window.width, options_.window.height);
    if (!ok) return false;
    // Clearing the state also sets fullScreen to false. setFullScreen() returns early when nothing
    // changes, so a stale true from an earlier start would keep a remembered full screen from
    // being applied.
    window_ = {};
    if (SDL_Window* w = sdlWindow(Renderer::shared())) {
        SDL_GetWindowSize(w, &window_.width, &window_.height);
        setWindowIcon(w, options_.identity.iconFile);
        if (options_.window.fullScreen) setFullScreen(true);
    }
    // Set before the delegate's launch, so shutdown() still tears everything down when the launch
    // returns false.
    started_ = true;
    AudioManager::shared().init(options_.headless);
    auto& director = Director::shared();
    director.addFrameHook("http", [](float) { HttpClient::shared().dispatch(); });
    director.addFrameHook("audio", [](float dt) { AudioManager::shared().update(dt); });
    director.addFrameHook("textures", [](float) { TextureCache::shared().frameStep(); });
    // The 60000 ms are only an upper bound: waitForAny() returns as soon as a reply is waiting.
    setIoWait([] { HttpClient::shared().waitForAny(60000); }, [] { return HttpClient::shared().inFlight() > 0; });
    if (delegate_ && !delegate_->applicationDidFinishLaunching()) return false;
    // The first scene starts with the first frame.
    return true;
}

void Application::setIoWait(std::function<void()> waitOnce, std::function<bool()> busy) {
    // Shares its slot with the HTTP waiter that start() installs, so a call after start() replaces
    // that one.
    addIoWait("default", std::move(waitOnce), std::move(busy));
}

// Replacing keeps the waiter's place in the order. Neither this nor removeIoWait() may be called
// from inside a waiter's functions, because stepFrame() is walking the vector at that time.
void Application::addIoWait(const std::string& name, std::function<void()> waitOnce, std::function<bool()> busy) {
    for (auto& w : ioWaiters_)
        if (w.name == name) {
            w.waitOnce = std::move(waitOnce);
            w.busy = std::move(busy);
            return;
        }
    ioWaiters_.push_back({name, std::move(waitOnce), std::move(busy)});
}

void Application::removeIoWait(const std::string& name) {
    for (size_t i = 0; i < ioWaiters_.size(); ++i)
        if (ioWaiters_[i].name == name) {
            ioWaiters_.erase(ioWaiters_.begin() + static_cast<long>(i));
            return;
        }
}

void Application::stepFrame() {
    // Virtual time never outruns outstanding I/O: each request is bounded by its own timeout.
    if (options_.headless)
        for (auto& w : ioWaiters_)
            if (w.busy && w.waitOnce && w.busy()) w.waitOnce();
    // The step is the nominal interval, not measured time: at 1/60 s, 60 calls advance
    // virtualTime_ by about one second however long they really took.
    double dt = Director::shared().getAnimationInterval();
    virtualTime_ += dt;
    Director::shared().mainLoop(static_cast<float>(dt));
}

void Application::renderFrame() {
    if (Renderer::shared().isReady()) Director::shared().drawScene(Renderer::shared());
}

void Application::injectTouch(TouchPhase phase, Vec2 p, int id) { TouchDispatcher::shared().dispatch(phase, id, p); }

void Application::enterBackground() {
    // Minimizing and hiding a window can both lead here; the early return lets the delegate hear
    // of it once. enterForeground() mirrors this.
    if (background_) return;
    background_ = true;
    // Touches are cancelled before the delegate is told, so it does not go to the background with
    // a press still held.
    TouchDispatcher::shared().cancelAll();
    if (delegate_) delegate_->applicationDidEnterBackground();
}

void Application::enterForeground() {
    if (!background_) return;
    background_ = false;
    if (delegate_) delegate_->applicationWillEnterForeground();
}

// An explicit option wins; otherwise the first non-empty variable counts, in the order in which
// POSIX ranks them.
std::string Application::getCurrentLanguageCode() const {
    std::string lang = options_.language;
    if (lang.empty()) {
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
            const char* v = std::getenv(var);
            if (v && *v) {
                lang = v;
                break;
            }
        }
    }
    if (lang.empty() || lang == "C" || lang == "POSIX") return "en";
    // "ja_JP.UTF-8" -> "ja"
    size_t cut = lang.find_first_of("_.-@");
    // Without a separator cut is npos and the whole string stays: "fr" gives "fr".
    return lang.substr(0, cut);
}

// Wraps the SDL type so that the header can declare handleEvent() without including SDL.
struct Application::Event {
    SDL_Event sdl;
};

void Application::handleEvent(const Event& event) {
    const SDL_Event& e = event.sdl;
    Renderer& r = Renderer::shared();
    auto toDesign = [&](int x, int y) {
        // Window points to output pixels (they differ on high-density screens).
        int ww = 1, wh = 1, ow = 1, oh = 1;
        SDL_GetWindowSize(sdlWindow(r), &ww, &wh);
        SDL_GetRendererOutputSize(sdlRenderer(r), &ow, &oh);
        // With a window 800 points wide and an output of 1600 pixels, x = 100 becomes pixel 200
        // before the renderer maps it to design space.
        return r.pixelToDesign(x * static_cast<float>(ow) / ww, y * static_cast<float>(oh) / wh);
    };
    switch (e.type) {
        case SDL_QUIT: Director::shared().end(); break;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button == SDL_BUTTON_LEFT && !background_) {
                mouseDown_ = true;
                injectTouch(TouchPhase::Began, toDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_MOUSEMOTION:
            // Motion counts only between an accepted press and its release; plain hovering sends
            // no touch.
            if (mouseDown_) injectTouch(TouchPhase::Moved, toDesign(e.motion.x, e.motion.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
                mouseDown_ = false;
                injectTouch(TouchPhase::Ended, toDesign(e.button.x, e.button.y));
            }
            break;
        case SDL_KEYDOWN:
            if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                TouchDispatcher::shared().dispatchBackKey();
            else if (!e.key.repeat && (e.key.keysym.sym == SDLK_F11 ||
                                       (e.key.keysym.sym == SDLK_RETURN && (e.key.keysym.mod & KMOD_ALT))))
                setFullScreen(!window_.fullScreen);
            break;
        case SDL_WINDOWEVENT:
            // The size a player gave the window, not the desktop's while it is full screen.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && !window_.fullScreen &&
                (e.window.data1 != window_.width || e.window.data2 != window_.height)) {
                // A size equal to the stored one is passed over, so the restoring resize in
                // setFullScreen(false) is not reported as a change made by the player.
                window_.width = e.window.data1;
                window_.height = e.window.data2;
                if (windowListener_) windowListener_(window_);
            }
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED || e.window.event == SDL_WINDOWEVENT_HIDDEN)
                enterBackground();
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN)
                enterForeground();
            break;
        default: break;
    }
}

void Application::processEvents() {
    Event e;
    while (SDL_PollEvent(&e.sdl)) handleEvent(e);
}

void Application::setFullScreen(bool on) {
    SDL_Window* w = sdlWindow(Renderer::shared());
    // Returns early when the state already matches, so the listener is not called for nothing.
    if (!w || on == window_.fullScreen) return;
    if (SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        eng::logWarning("cannot %s full screen: %s", on ? "enter" : "leave", SDL_GetError());
        return;
    }
    // Changed only after SDL has agreed, so a refused switch leaves the state as it was. Width and
    // height are left alone, which keeps the windowed size for the way back.
    window_.fullScreen = on;
    // Not every window manager gives the old size back on its own.
    if (!on && window_.width > 0 && window_.height > 0) SDL_SetWindowSize(w, window_.width, window_.height);
    if (windowListener_) windowListener_(window_);
}

int Application::runLoop() {
    const Uint64 freq = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    FrameStats stats;
    while (!Director::shared().isEnded()) {
        Event e;
        bool idle = background_ || !Director::shared().isAnimating();
        if (idle) {
            // Nothing runs in the background: wait for the window to come back.
            if (SDL_WaitEventTimeout(&e.sdl, 100)) handleEvent(e);
            // Moves the reference point along, so the first frame after an idle spell does not
            // count the waiting as elapsed time.
            last = SDL_GetPerformanceCounter();
            continue;
        }
        processEvents();
        Uint64 now = SDL_GetPerformanceCounter();
        // Measured from one frame's start to the next, so the drawing and the sleep of the
        // previous frame are included.
        double dt = static_cast<double>(now - last) / freq;
        last = now;
        if (dt > 0.1) dt = 0.1;  // a long stall must not jump timers far ahead
        Director::shared().mainLoop(static_cast<float>(dt));
        const Uint64 updated = SDL_GetPerformanceCounter();
        renderFrame();
        double interval = Director::shared().getAnimationInterval();
        double spent = static_cast<double>(SDL_GetPerformanceCounter() - now) / freq;
        // Splits the frame's work: if the update ends 4 ms after now and drawing ends at 10 ms,
        // the stats get 4 ms and 6 ms.
        const double update = static_cast<double>(updated - now) / freq;
        stats.add(update, spent - update, dt);
        // The cast drops fractions of a millisecond: with an interval of 16.67 ms and 10 ms spent,
        // it asks for 6 ms.
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) * 1000));
    }
    return 0;
}

void Application::shutdown() {
    if (!started_) return;
    // The order matters: the director lets go of its scenes while the subsystems still exist, and
    // textures and pooled objects go before the renderer, since SDL textures belong to the
    // renderer that made them. SDL itself goes last.
    Director::shared().reset();
    HttpClient::shared().shutdown();
    AudioManager::shared().shutdown();
    TextureCache::shared().removeAll();
    ReleasePool::shared().drain();
    Renderer::shared().shutdown();
    IMG_Quit();
    SDL_Quit();
    started_ = false;
}

}  // namespace eng
