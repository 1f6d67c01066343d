/*
 * Lays a how-to-play page over whatever is showing and closes it on a tap. Creation fades in a
 * background and one large button that carries the texts and hand pictures, and locks the page for
 * a second through busy. Both a tap and the gate's back action end in touchEvent, where
 * lastPageFlagForHowTo decides whether closing just uncovers the settings or also starts the
 * KelGame scene.
 */
#include "screens/KelHowTo.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/ScreenRegistry.h"


eng::Scene* KelHowTo::createScene() { return eng::createSceneWith<KelHowTo>(); }

KelHowTo* KelHowTo::create() { return eng::createInitialized<KelHowTo>(); }

eng::Label* KelHowTo::createLb(const std::string& text, float x, float y, float size) {
    return KelD::createLabel(text, x, y, size);
}

// The gate is opened before page_ is created, so its touch test checks page_ for null and both
// functions read the member only when called.
bool KelHowTo::init() {
    // Nothing beneath reacts; only the page itself takes the touch.
    // The whole page is the close button, for the back key too.
    gate_.open(
        this, [this](eng::Vec2 p) { return page_ && page_->isVisibleInTree() && page_->getWorldBoundingBox().contains(p); },
        [this] { ModalGate::press(page_, [this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); }); });
    const float w = winSize.width, h = winSize.height;

    auto* back = KelD::createCommonBack();
    back->setCascadeOpacityEnabled(true);
    back->setOpacity(0);
    back->runAction(eng::FadeTo::create(0.5, 255));
    addChild(back, 1000);

    page_ = eng::ui::Button::create("_frame7.png", "_frame7.png");
    page_->setScale9Enabled(true);
    page_->setPosition(0.5f * w, 0.5f * h);
    // The page gets the height left after the banner margins and safe areas: with h = 1200 and 200
    // for all four together it is 1000 high.
    page_->setContentSize({0.9f * w, h - headerBannerMargin - safeHeader - footerBannerMargin - safeFooter});
    page_->setPressedActionEnabled(false);
    page_->setName("howToPage");
    page_->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    // Lets the labels and hands added below fade in together with the page.
    page_->setCascadeOpacityEnabled(true);
    page_->setOpacity(0);
    page_->runAction(eng::FadeTo::create(0.5, 255));
    addChild(page_, 1001);

    // While this is set, touchEvent drops releases; the timer at the end of init clears it. The
    // lock outlasts the half-second fade.
    busy = 1;
    const eng::Size s = page_->getContentSize();
    const float pw = s.width, ph = s.height;
    // Two column centres at 0.3 and 0.7 of the page width: 180 and 420 on a 600 wide page.
    const float left = pw * 1.5f / 5, right = pw * 3.5f / 5;
    struct Text {
        std::string text;
        float x, y, width;  // width 0: as wide as the text
    };
    const Text texts[] = {
        {KelD::localizeText("・気になるところをタップで調べます"), 0.5f * pw, 0.81f * ph, 0.9f * pw},
        {"Tap x 1", left, 0.73f * ph, 0},
        {"Tap x 2", right, 0.73f * ph, 0},
        {KelD::localizeText("調べる¥アイテム選択"), left, 0.5f * ph, 0.4f * pw},
        {KelD::localizeText("アイテム拡大"), right, 0.5f * ph, 0.4f * pw},
        {KelD::localizeText("・アイテム選択中に部屋の場所を調べるとそのアイテムが使用されます¥¥"
                            "・アイテム拡大中に他のアイテムを選択して拡大中のアイテムをタップすると"
                            "2つのアイテムを合体させることもできます¥¥"
                            "・右上のヒントボタンを押すとヒントや答えを見ることができます"),
         0.5f * pw, 0.23f * ph, 0.9f * pw},
    };
    for (const Text& t : texts) {
        eng::Label* l = createLb(t.text, t.x, t.y, 34);
        // A positive width wraps the text; the short tap captions pass 0 and stay on one line.
        if (t.width > 0) l->setWidth(t.width);
        page_->addChild(l, 1002);
    }
    eng::Label* title = KelD::createTitleLabel("How to Play", 80);
    title->setPosition(0.5f * pw, 0.9f * ph);
    page_->addChild(title, 1002);
    // Each hand shares its column's x and sits at 0.63 of the height, between the tap caption at
    // 0.73 and the explanation at 0.5.
    const std::pair<const char*, float> hands[] = {{"tapHand01.png", left}, {"tapHand02.png", right}};
    for (const auto& [file, x] : hands) {
        auto* hand = eng::Sprite::create(file);
        hand->setPosition(x, 0.63f * ph);
        page_->addChild(hand, 1002);
    }

    scheduleOnce([this](float) { busy = 0; }, 1.0f, "howToBusy");
    return true;
}

// The sender is ignored because the page is the only button.
void KelHowTo::touchEvent(eng::Ref*, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::ENDED || busy) return;
    KelD::PlaySE("fClick_01");
    if (lastPageFlagForHowTo == "KelSet") {
        // Cleared so that the next opening is not taken for one from the settings.
        lastPageFlagForHowTo.clear();
        removeFromParent();
        return;
    }
    // Removal may destroy this layer, so nothing after it touches a member.
    removeFromParent();
    if (eng::Scene* game = ScreenRegistry::create("KelGame")) eng::Director::shared().replaceScene(game);
}

void KelHowTo::onEnter() {
    eng::Layer::onEnter();
    gate_.attach();
}

void KelHowTo::onExit() {
    gate_.detach();
    eng::Layer::onExit();
}
