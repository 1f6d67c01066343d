/*
 * Puts up an advertisement overlay on the running scene and holds back its close button for
 * kCloseDelay seconds. show() builds a ServiceOverlay, centres a caption in its panel and leaves
 * joining the scene to the overlay's own show(). Whether one is up is read from the scene's
 * children by name, so there is no flag to keep in step. Analytics amounts to one file-wide flag;
 * init() ignores its argument.
 */
#include "engine/services/Interstitial.h"

#include "engine/core/Director.h"
#include "engine/platform/Application.h"
#include "engine/platform/Settings.h"
#include "engine/services/Overlay.h"
#include "engine/text/Label.h"

namespace eng {

namespace {
bool g_analytics = false;
}

bool Interstitial::enabled() { return Settings::shared().getBool("ads", true); }

bool Interstitial::isShowing() {
    Scene* s = Director::shared().getRunningScene();
    return s && s->getChildByName("interstitial");
}

bool Interstitial::show(const std::string& adUnit) {
    if (!enabled() || isShowing()) return false;
    Size vis = Director::shared().getVisibleSize();
    auto* o = ServiceOverlay::create("interstitial", "Advertisement", Size(vis.width * 0.9f, vis.height * 0.8f));
    auto* body = Label::createWithSystemFont(Application::shared().identity().interstitialCaption + "\n(" + adUnit + ")", "Arial", 44,
                                             Size(vis.width * 0.8f, 0), TextHAlignment::CENTER);
    body->setTextColor({90, 90, 90, 255});
    body->setAnchorPoint({0.5f, 0.5f});
    Size ps = o->panel()->getContentSize();
    body->setPosition(ps.width / 2, ps.height / 2);
    o->panel()->addChild(body, 1);
    // An advertisement cannot be dismissed at once.
    o->setCloseEnabled(false);
    // The faded button signals that taps are refused; the timer below undoes both settings
    // together.
    o->closeButton()->setOpacity(110);
    o->scheduleOnce(
        [o](float) {
            o->setCloseEnabled(true);
            o->closeButton()->setOpacity(255);
        },
        kCloseDelay, "closeDelay");
    return o->show();
}

void Analytics::init(const std::string&) { g_analytics = true; }
bool Analytics::isInitialized() { return g_analytics; }

}  // namespace eng
