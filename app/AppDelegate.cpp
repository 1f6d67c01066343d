/*
 * Brings the game up from launch to its first scene, and stops and restarts the animation as the
 * game goes to the background and returns. Launch asks chooseLayout for a design size and insets,
 * copies them into the layout globals, hands the size to the director and the renderer, then
 * registers asset folders and service hooks before it runs a scene. layoutJson reads the same
 * globals back with the director's sizes, so it describes the chosen layout only once launch has
 * run.
 */
#include "app/AppDelegate.h"

#include <cstdio>
#include <sstream>

#include "app/DesignResolution.h"
#include "app/Demo.h"
#include "app/ScreenList.h"
#include "engine/media/WebView.h"
#include "engine/services/Interstitial.h"
#include "engine/services/Leaderboards.h"
#include "services/KelD.h"
#include "services/KelNative.h"
#include "services/KelSQLite.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Renderer.h"
#include "services/Globals.h"

namespace {

// Folders added to the file search in this order. On a case-sensitive file system "SE" and "se"
// are two different folders, so neither entry is a duplicate.
const char* const kSearchPaths[] = {
    "room/main", "room/main_1", "room/main_2", "room/d_1", "room/d_2", "room/d00", "room/d01", "room/d02",
    "room/d03", "room/d10", "room/d11", "room/d12", "room/d13", "room/d23", "room/d30", "room/LCD",
    "roomParts", "roomParts/p_item", "roomParts/p_lcd", "roomParts/p0", "roomParts/p1", "roomParts/p2",
    "roomParts/pMain", "Item", "Item/i0", "Item/i1", "Item/i2", "Item/i3", "Item/i4", "res", "UI", "SE",
    "BGM", "TwitterSend", "SelfAd", "fonts", "image", "se", "BackImage", "people", "Card", "Card/cards",
    "Card/cardiconart", "storyBack", "storyBack/shahon", "UI_new", "UI_Veduna/config", "UI_Veduna",
    "UI_Puzzle", "hint_Img", "map",
};

}  // namespace

void AppDelegate::initSurfaceAttributes() {
    // RGBA 8888, depth 24, stencil 8, no multisampling: SDL's renderer needs no request
    // for 2D drawing; clipping masks are done on the CPU.
}

bool AppDelegate::applicationDidFinishLaunching() {
    // Platform services: analytics is only initialised; the game services open their boards.
    eng::Analytics::init();
    eng::Leaderboards::shared().init();

    auto& app = eng::Application::shared();
    auto& director = eng::Director::shared();
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60.0);

    const int platform = app.getTargetPlatform();
    const eng::Size frame = app.getFrameSize();

    detailY_rate = 0.5f;
    safeHeader = 0;
    safeFooter = 0;
    safeAdFooter = 0;
    detailScale = 1.0f;

    // On platform 3 a 1080 by 1920 frame has the ratio 1.78, which gives a design size of 750 by
    // 1334 and a detailY_rate of 0.48.
    LayoutChoice layout = chooseLayout(platform, static_cast<int>(frame.width), static_cast<int>(frame.height));
    detailY_rate = layout.detailY_rate;
    safeHeader = layout.safeHeader;
    safeFooter = layout.safeFooter;
    safeAdFooter = layout.safeAdFooter;
    detailScale = layout.detailScale;
    // The director and the renderer each keep a design size and must be given the same one.
    // hasDesignSize is not consulted, because designSize holds the frame's own size when that flag
    // is false.
    director.setDesignResolution(layout.designSize);
    eng::Renderer::shared().setDesignSize(layout.designSize);

    headerBannerMargin = 20;
    footerBannerMargin = 0;

    auto& files = eng::FileUtils::shared();
    for (const char* p : kSearchPaths) files.addSearchPath(p);

    // The web view's desktop panel, in the player's language.
    eng::WebView::installBridgeHooks([] { return KelD::locTextFrEn(eng::WebView::kDefaultMessage); });

    KelSQLite::tidyAtLaunch();
    KelD::watchStoreWrites();
    KelNative::installVideoPlayer();
    registerAllScreens();
    // The scene is created last, so that it finds the layout globals, search paths, hooks and
    // screens in place. demo_ changes only this choice; the steps before it run for the demo too.
    director.runWithScene(demo_ ? DemoScene::createScene() : KelD::createScene());
    return true;
}

void AppDelegate::applicationDidEnterBackground() { eng::Director::shared().stopAnimation(); }

void AppDelegate::applicationWillEnterForeground() { eng::Director::shared().startAnimation(); }

// Put together by hand, which works because the values are all numbers and need no escaping.
// designSize comes from the director, winSize from the global of that name.
std::string layoutJson() {
    auto& d = eng::Director::shared();
    eng::Size design = d.getWinSize(), visible = d.getVisibleSize();
    std::ostringstream o;
    o << "{\"designSize\":[" << design.width << "," << design.height << "],\"visibleSize\":[" << visible.width
      << "," << visible.height << "],\"winSize\":[" << winSize.width << "," << winSize.height << "]"
      << ",\"safeHeader\":" << safeHeader << ",\"safeFooter\":" << safeFooter
      << ",\"headerBannerMargin\":" << headerBannerMargin << ",\"footerBannerMargin\":" << footerBannerMargin
      << ",\"safeAdFooter\":" << safeAdFooter << ",\"detailY_rate\":" << detailY_rate
      << ",\"detailScale\":" << detailScale << "}";
    return o.str();
}
