#include "support/Harness.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "app/AppDelegate.h"
#include "app/GameIdentity.h"
#include "app/Replay.h"
#include "app/ScreenList.h"
#include "engine/core/Scene.h"
#include "engine/platform/AssetAudit.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Store.h"
#include "engine/render/Renderer.h"

namespace testing_support {

namespace {

class EngineOnly : public eng::ApplicationDelegate {
public:
    bool applicationDidFinishLaunching() override {
        eng::Size s{750, 1334};
        eng::Director::shared().setDesignResolution(s);
        eng::Renderer::shared().setDesignSize(s);
        return true;
    }
};

// Each test process gets a data directory of its own: the working copies of the content
// databases and the leaderboards must not be shared with other tests running at the same
// time, nor with the player's own data.
const std::string& privateDataDir() {
    // Never destroyed: the exit handler that removes the folder runs after static
    // destructors would have freed it.
    static const std::string* const dir = [] {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kaloa-test-XXXXXX").string();
        const char* made = mkdtemp(tmpl.data());
        auto* path = new std::string(made ? made : std::filesystem::temp_directory_path().string());
        if (made) std::atexit([] { std::error_code ec; std::filesystem::remove_all(*dir, ec); });
        return path;
    }();
    return *dir;
}

}  // namespace

HeadlessApp::HeadlessApp(eng::DeviceProfile device, bool withDelegate)
    : HeadlessApp(device, withDelegate, gameIdentity()) {}

HeadlessApp::HeadlessApp(const eng::AppIdentity& identity) : HeadlessApp(eng::DeviceProfile{}, false, identity) {}

HeadlessApp::HeadlessApp(eng::DeviceProfile device, bool withDelegate, const eng::AppIdentity& identity) {
    eng::Store::shared().close();
    eng::AssetAudit::clear();
    auto& files = eng::FileUtils::shared();
    files.clearSearchPaths();
    files.setResourceRoot(KALOA_RESOURCES_DIR);
    files.setWritablePath(privateDataDir());
    // Screens open each other by name, with or without the game's delegate.
    registerAllScreens();
    if (withDelegate) delegate_ = std::make_unique<AppDelegate>();
    else delegate_ = std::make_unique<EngineOnly>();
    eng::AppOptions opts;
    opts.device = device;
    opts.identity = identity;
    opts.headless = true;
    opts.language = "en";
    eng::setRandomSeed(1);
    eng::Application::shared().start(delegate_.get(), opts);
    frames(1);  // the first scene starts with the first frame
}

HeadlessApp::~HeadlessApp() {
    eng::Application::shared().shutdown();
    eng::Store::shared().close();
}

void HeadlessApp::frames(int n) {
    for (int i = 0; i < n; ++i) eng::Application::shared().stepFrame();
}

void HeadlessApp::seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }

void HeadlessApp::press(eng::TouchPhase phase, float x, float y) {
    eng::Application::shared().injectTouch(phase, {x, y});
    frames(1);
}

void HeadlessApp::tap(float x, float y) {
    press(eng::TouchPhase::Began, x, y);
    press(eng::TouchPhase::Ended, x, y);
}

eng::Node* HeadlessApp::findNode(const std::string& name) const {
    return eng::frontMost(eng::Director::shared().getRunningScene(),
                     [&](eng::Node* n) { return n->getName() == name; });
}

bool HeadlessApp::tapNode(const std::string& name) {
    eng::Node* n = findNode(name);
    if (!n) return false;
    eng::Rect b = n->getWorldBoundingBox();
    tap(b.midX(), b.midY());
    return true;
}

std::string HeadlessApp::runningLayerClass() const { return runningLayerClassName(); }

HeadlessApp::Rgb HeadlessApp::pixelAt(float x, float y) {
    eng::Application::shared().renderFrame();
    const eng::PixelFrame frame = eng::Renderer::shared().readPixels();
    eng::Vec2 p = eng::Renderer::shared().designToPixel({x, y});
    int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
    if (px < 0 || py < 0 || px >= frame.width || py >= frame.height) return {-1, -1, -1};
    const eng::Color4B c = frame.colorAt(px, py);
    return {c.r, c.g, c.b};
}

}  // namespace testing_support
