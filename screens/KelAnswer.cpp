/*
 * Shows a web page for the step in itFlag under a title and a close button. init builds the
 * address and, on Android, a web view that is a child of this layer; on other platforms onEnter
 * asks the native bridge for a panel instead. Closing has to take down whichever of the two was
 * used before the game scene replaces this one.
 */
#include "screens/KelAnswer.h"

#include "engine/core/Director.h"
#include "engine/media/WebView.h"
#include "engine/platform/Application.h"
#include "engine/text/Label.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelNative.h"
#include "services/KelSQLite.h"
#include "services/ScreenRegistry.h"
#include "services/ModalGate.h"

namespace {

// The top tenth is left for the title and the X. With a height of 1000, banner margins of 50 and
// safe areas of 20 at both ends, the page gets 900 - 140 = 760.
float pageHeight() {
    return 0.9f * winSize.height - headerBannerMargin - safeHeader - footerBannerMargin - safeFooter;
}

}  // namespace

eng::Scene* KelAnswer::createScene() { return eng::createSceneWith<KelAnswer>(); }

KelAnswer* KelAnswer::create() { return eng::createInitialized<KelAnswer>(); }

std::string KelAnswer::pageUrl(const std::string& base, const std::string& language, const std::string& stepUrl) {
    // The base is scheme and host; a trailing slash would double the next one.
    std::string site = base;
    while (!site.empty() && site.back() == '/') site.pop_back();
    if (language == "ja") site += "/walk2/kaloa_beach/kaloabeach";
    else site += "/" + language + "/walk2/kaloa_beach/kaloabeach";
    // The step's part is joined without a separator, so it must bring its own if one is wanted.
    // Language "fr" and step "_2" end in "/fr/walk2/kaloa_beach/kaloabeach_2/".
    return site + stepUrl + "/";
}

bool KelAnswer::init() {
    const float w = winSize.width, h = winSize.height;
    const float top = 0.98f * h - headerBannerMargin - safeHeader;
    android_ = eng::Application::shared().getTargetPlatform() == static_cast<int>(eng::Platform::Android);

    auto* shade = eng::LayerColor::create({0, 0, 0, 235}, w, h);
    shade->setPosition(0, 0);
    addChild(shade, 1);

    eng::Label* title = eng::Label::createWithSystemFont(KelD::localizeText("答え"), "Arial-BoldItalicMT", 50);
    title->setName("answerTitle");
    title->setAnchorPoint({0.5f, 1.0f});
    title->setPosition(0.5f * w, top);
    shade->addChild(title);

    auto* close = eng::ui::Button::create("_flameItemSelect.png");
    close->setTitleFontName("arial.ttf");
    close->setTitleFontSize(60);
    close->setTitleText("X");
    close->setAnchorPoint({0.5f, 1.0f});
    close->setPosition(0.9f * w, top);
    close->setTag(kClose);
    close->setName("answerClose");
    close->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    // Order 2 keeps the X above the shade and the web view, which both sit at 1.
    addChild(close, 2);
    // The back key closes the page as the X does.
    eng::TouchDispatcher::shared().addBackKeyHandler(this, [this, close] {
        ModalGate::press(close, [this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    });

    // A step with no stored address falls back to an empty string, which leads to the walkthrough
    // path itself.
    const std::string step = KelSQLite::getCharFromInt("hint", KelSQLite::kHintUrlByNum, itFlag).value_or("");
    url_ = pageUrl(KelD::webUrl("walkthrough_url"), KelD::currentLanguage(), step);

    if (android_) {
        auto* web = eng::WebView::create(KelD::locTextFrEn(eng::WebView::kDefaultMessage));
        web->setName("webView");
        web->setAnchorPoint({0.5f, 0.0f});
        web->setContentSize({w, pageHeight()});
        web->setPosition(0.5f * w, footerBannerMargin + safeFooter + 10);
        addChild(web, 1);
        web->loadURL(url_);
    }
    return true;
}

void KelAnswer::onEnter() {
    eng::Layer::onEnter();
    // The bridge lays its panel over the running scene, which is this one only now.
    if (android_ || shown_) return;
    // Entering again must not request a second panel. The offset passed below plus pageHeight()
    // adds up to the screen height less the footer margins, so the panel ends just above the
    // footer.
    shown_ = true;
    KelNative::showWebView(url_, pageHeight(), 0.1f * winSize.height + headerBannerMargin + safeHeader);
}

void KelAnswer::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    if (type == eng::ui::TouchEventType::BEGAN) {
        KelD::PlaySE("fClick_01");
        return;
    }
    // The press only plays the sound; leaving waits for the release on the node tagged kClose.
    if (type != eng::ui::TouchEventType::ENDED || node->getTag() != kClose) return;
    // The bridge's panel is not a child of this layer, so replacing the scene is not relied on to
    // remove it.
    if (android_) removeChildByName("webView");
    else KelNative::removeWebView();
    if (eng::Scene* game = ScreenRegistry::create("KelGame")) eng::Director::shared().replaceScene(game);
}
