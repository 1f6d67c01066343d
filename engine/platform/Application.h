#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Types.h"
#include "engine/input/Touch.h"

namespace eng {

// Target platform codes as the game sees them.
enum class Platform : int { Android = 3, IPhone = 4, IPad = 5, Other = 0 };

struct DeviceProfile {
    int platformCode = static_cast<int>(Platform::Android);
    int frameWidth = 1080;
    int frameHeight = 1920;
};

// What the engine shows of the application it runs; the game fills it in.
struct AppIdentity {
    std::string title = "Game";                 // window title
    std::string dataDirName = "game";           // folder of the default writable directory
    std::string activityClass = "AppActivity";  // class the native bridge's methods live in
    std::string interstitialCaption = "Advertisement";
    std::string iconFile;  // window icon, a picture through the search paths; "" for none
};

// The window as a player left it: its size when not full screen, and whether it was.
struct WindowState {
    int width = 0, height = 0;  // 0: not known
    bool fullScreen = false;
};

struct AppOptions {
    DeviceProfile device;
    AppIdentity identity;
    float windowScale = 0.f;  // 0: fit the screen
    WindowState window;       // a remembered window; its size wins over windowScale
    bool headless = false;
    std::string language;     // device language override ("ja", "fr", ...); empty: the desktop's locale
    std::string version = KALOA_VERSION;
};

// The game's hooks into the application's life.
class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual void initSurfaceAttributes() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

class Application {
public:
    static Application& shared();

    // Opens SDL (window or headless surface), then runs the delegate's launch.
    bool start(ApplicationDelegate* delegate, const AppOptions& options);
    // Windowed: events and frames until the director ends. Returns the exit status.
    int runLoop();
    // One frame of virtual time (headless and tests): waits for outstanding I/O first.
    void stepFrame();
    void renderFrame();  // draws the current state (headless: on demand)
    void shutdown();

    void injectTouch(TouchPhase phase, Vec2 designPoint, int id = 0);
    // Handles everything the window system has queued (input, resizes, full screen).
    void processEvents();
    // F11 and Alt+Enter: full screen on the desktop's resolution and back.
    void setFullScreen(bool on);
    const WindowState& windowState() const { return window_; }
    // Told whenever the window's size or full-screen state changes.
    void setWindowListener(std::function<void(const WindowState&)> listener) { windowListener_ = std::move(listener); }
    void enterBackground();
    void enterForeground();
    bool isInBackground() const { return background_; }

    int getTargetPlatform() const { return options_.device.platformCode; }
    Size getFrameSize() const {
        return {static_cast<float>(options_.device.frameWidth), static_cast<float>(options_.device.frameHeight)};
    }
    bool isHeadless() const { return options_.headless; }
    const AppIdentity& identity() const { return options_.identity; }
    // Two-letter language code of the device ("ja", "zh", "en", ...).
    std::string getCurrentLanguageCode() const;
    const std::string& getVersion() const { return options_.version; }
    double virtualTime() const { return virtualTime_; }

    // A wait for outstanding I/O before a headless frame: returns once nothing is in
    // flight that could still answer within its own timeout.
    void setIoWait(std::function<void()> waitOnce, std::function<bool()> busy);
    // Further waiters by name (HTTP is "default"); adding a name again replaces it.
    void addIoWait(const std::string& name, std::function<void()> waitOnce, std::function<bool()> busy);
    void removeIoWait(const std::string& name);

private:
    struct Event;  // one event of the window system
    void handleEvent(const Event& event);
    ApplicationDelegate* delegate_ = nullptr;
    AppOptions options_;
    WindowState window_;
    std::function<void(const WindowState&)> windowListener_;
    bool started_ = false;
    bool background_ = false;
    bool mouseDown_ = false;
    double virtualTime_ = 0;
    struct IoWaiter {
        std::string name;
        std::function<void()> waitOnce;
        std::function<bool()> busy;
    };
    std::vector<IoWaiter> ioWaiters_;
};

// Process-wide random source; --seed fixes it for replays and tests.
unsigned randomSeed();
void setRandomSeed(unsigned seed);
int randomInt(int lo, int hi);  // inclusive
float randomFloat01();

}  // namespace eng
