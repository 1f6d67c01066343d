/*
 * Builds three dialogs and handles their taps: a page of explanation, a notice that coins are
 * short, and a question before the run is reset. In each, init() lays out a frame with positions
 * given as fractions of its size and sends both the touch listeners and the back button to
 * touchEvent(), which acts on the release. Buttons are told apart by tag. Dismissing goes through
 * close(), while the branches that lead to the puzzle replace the running scene with a new
 * BlxGame. What they pass on to that game travels through the KelD store, so it is written before
 * the scene is created.
 */
#include "puzzle/BlxDialogs.h"

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "puzzle/BlxGame.h"
#include "services/Globals.h"
#include "services/KelD.h"

namespace {

// Null for any phase but the release, and also when the sender is not a node, so callers need a
// single test.
eng::Node* tappedNode(eng::Ref* sender, eng::ui::TouchEventType type) {
    return type == eng::ui::TouchEventType::ENDED ? dynamic_cast<eng::Node*>(sender) : nullptr;
}

// The opacity belongs to the black layer: 0 leaves it clear, as in the two dialogs that add their
// own background, and 220 darkens what lies behind.
void fullScreen(eng::LayerColor* layer, uint8_t opacity) {
    layer->setContentSize({winSize.width, winSize.height});
    layer->setColor({0, 0, 0});
    layer->setOpacity(opacity);
}

}  // namespace

// ---- BlxAbout ----

eng::Scene* BlxAbout::createScene() { return eng::createSceneWith<BlxAbout>(); }
BlxAbout* BlxAbout::create() { return eng::createInitialized<BlxAbout>(); }

// Localizes the text itself, so callers pass the untranslated string.
eng::Label* BlxAbout::createLb(const std::string& text, float x, float y, float size) {
    return KelD::createLabel(KelD::localizeText(text), x, y, size);
}

bool BlxAbout::init() {
    const float w = winSize.width, h = winSize.height;
    fullScreen(this, 0);
    setName("BlxAbout");
    auto* back = KelD::createBonusBack();
    back->setOpacity(0);
    back->runAction(eng::FadeIn::create(0.5));
    addChild(back, 1000);

    // What remains of the window height between the banners and the safe areas at top and bottom.
    const float frameHeight = h - headerBannerMargin - safeHeader - footerBannerMargin - safeFooter;
    auto* frame = KelD::createFlexSprite(0.9f * w, frameHeight, "_frame7.png");
    frame->setName("aboutFrame");
    frame->setPressedActionEnabled(false);
    // Lets the title, band and texts fade in together with the frame, which starts at opacity 0.
    // The coin band below needs the same setting to pass the fade on to its coin.
    frame->setCascadeOpacityEnabled(true);
    frame->setOpacity(0);
    frame->runAction(eng::FadeIn::create(0.5));
    frame->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    addChild(frame, 1001);
    // The whole page is the close button.
    setBackButton(frame, [this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    const float W = frame->getContentSize().width, H = frame->getContentSize().height;

    auto* title = KelD::createTitleLabel("How to Play", 80);
    title->setPosition(0.5f * W, 0.9f * H);
    frame->addChild(title);
    auto* coinBand = KelD::createFlexSprite(0.9f * W, 180, "_btnTimes.png");
    // The band takes no touches of its own, since the page around it is what handles the tap.
    coinBand->setTouchEnabled(false);
    coinBand->setCascadeOpacityEnabled(true);
    coinBand->setPosition(0.5f * W, 0.75f * H);
    frame->addChild(coinBand);
    auto* coin = eng::Sprite::create("coin.png");
    coin->setScale(0.5f);
    coin->setPosition(0.1f * coinBand->getContentSize().width, 0.5f * coinBand->getContentSize().height);
    coinBand->addChild(coin);

    // x, y and width are fractions of the frame; size is the font size as passed to the label.
    struct Text {
        const char* text;
        float size, x, y, width;
        eng::TextHAlignment align;
    };
    const Text texts[] = {
        {"パズルゲームでコインを集めて動画をアンロックしよう！", 39, 0.586f, 0.75f, 0.7f, eng::TextHAlignment::LEFT},
        {"脱出ゲームクリア¥おめでとうございます！", 45, 0.5f, 0.55f, 0.9f, eng::TextHAlignment::CENTER},
        {"もっとステージの風景を楽しみたい！という要望にお応えして、このボーナスゲームを開発しました。¥¥"
         "パズルゲームで集めたコインで風景動画が見られます。旅行気分を少しでも感じていただけたら幸いです！",
         36, 0.5f, 0.25f, 0.85f, eng::TextHAlignment::LEFT},
    };
    for (const Text& t : texts) {
        eng::Label* l = createLb(t.text, t.x * W, t.y * H, t.size);
        // Only the width is fixed; a height of 0 sets no limit on the wrapped lines.
        l->setDimensions(t.width * W, 0);
        l->setHorizontalAlignment(t.align);
        frame->addChild(l, 1);
    }
    // Until kTapDelay has passed touchEvent drops every release, so a tap in the first second
    // cannot close the page. The back button uses the same handler and waits as well.
    runAction(eng::Sequence::create(
        {eng::DelayTime::create(kTapDelay), eng::CallFunc::create([this] { ready_ = true; })}));
    return true;
}

// The sender is not examined further, because the frame is the only node wired to this handler.
void BlxAbout::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (!ready_ || !tappedNode(sender, type)) return;
    KelD::PlaySE("fClick_01");
    close();
}

// ---- BlxNoCoin ----

eng::Scene* BlxNoCoin::createScene() { return eng::createSceneWith<BlxNoCoin>(); }
BlxNoCoin* BlxNoCoin::create() { return eng::createInitialized<BlxNoCoin>(); }

bool BlxNoCoin::init() {
    const float w = winSize.width, h = winSize.height;
    fullScreen(this, 0);
    setName("BlxNoCoin");
    addChild(KelD::createBonusBack(), 0);
    auto* frame = KelD::createFlexSprite(0.8f * w, 0.5f * h);
    frame->setTouchEnabled(false);
    addChild(frame, 1);
    const float W = frame->getContentSize().width, H = frame->getContentSize().height;
    auto* coin = eng::Sprite::create("coin.png");
    coin->setPosition(0.5f * W, 0.8f * H);
    frame->addChild(coin);
    auto* text = KelD::createLabel(KelD::localizeText("コインが足りません！"), 0.5f * W, 0.53f * H, 54);
    text->setDimensions(0.85f * W, 0);
    // Kerning is worked out from the label's final string, so it follows the localized text and
    // not the source text.
    text->setAdditionalKerning(KelD::kerningFor(text->getString(), -4));
    frame->addChild(text);

    auto* play = KelD::createBtn(KelD::localizeText("パズルをプレイして¥コインをゲット！"), 0.5f * W, 0.2f * H, 0.8f * W,
                                 0.28f * W, kPlay, 43);
    play->setName("noCoinPlay");
    play->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    frame->addChild(play);
    auto* closeButton = eng::ui::Button::create("buttonClose.png");
    // An anchor beyond the button's own corner pulls it inside the frame: placed at (W, H), its
    // right and top edges end 0.2 of its size short of the frame's.
    closeButton->setAnchorPoint({1.2f, 1.2f});
    closeButton->setPosition(W, H);
    closeButton->setTag(kClose);
    closeButton->setName("noCoinClose");
    closeButton->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    frame->addChild(closeButton);
    setBackButton(closeButton, [this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    return true;
}

// The close tag is tested and any other tag counts as play, so a further button would need its own
// branch here.
void BlxNoCoin::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    eng::Node* node = tappedNode(sender, type);
    if (!node) return;
    KelD::PlaySE("fClick_01");
    if (node->getTag() == kClose) {
        close();
        return;
    }
    // Stores the coin count the puzzle starts from, before the game scene is built.
    KelD::setIt("lastCoinNum", KelD::itKey("coin"));
    eng::Director::shared().replaceScene(BlxGame::createScene());
}

// ---- BlxConfirmReset ----

eng::Scene* BlxConfirmReset::createScene() { return eng::createSceneWith<BlxConfirmReset>(); }
BlxConfirmReset* BlxConfirmReset::create() { return eng::createInitialized<BlxConfirmReset>(); }

bool BlxConfirmReset::init() {
    const float w = winSize.width;
    fullScreen(this, 220);
    setName("BlxConfirmReset");
    auto* frame = KelD::createFlexSprite(0.9f * w, 1.3f * w, "_frame7.png");
    frame->setTouchEnabled(false);
    addChild(frame);
    const float W = frame->getContentSize().width, H = frame->getContentSize().height;
    frame->addChild(KelD::createLabel(KelD::localizeText("確認"), 0.5f * W, 0.9f * H, 60));
    // Each paragraph is localized on its own and joined afterwards, so every one must exist as a
    // separate text in the translations.
    const std::string body = KelD::localizeText("リセットするとスコアとブロックが初期化し、ステージ１から始まりす。") + "\n\n" +
                             KelD::localizeText("（取得コイン、過去のスコアは初期化されません）") + "\n\n" +
                             KelD::localizeText("本当にリセットしてもよろしいですか？");
    auto* text = KelD::createLabel(body, 0.5f * W, 0.55f * H, 40);
    text->setAdditionalKerning(KelD::kerningFor(body, -7));
    text->setDimensions(0.89f * W, 0);
    text->setHorizontalAlignment(eng::TextHAlignment::LEFT);
    text->setName("resetText");
    frame->addChild(text);
    // Both arrays are indexed by the button tag, so their order must follow kNo = 0 and kYes = 1.
    const char* const captions[] = {"いいえ", "はい"};
    const char* const names[] = {"resetNo", "resetYes"};
    for (int tag : {kNo, kYes}) {
        // The centres fall at 0.28 W and 0.72 W. With a width of 0.4 W that leaves a gap of 0.04 W
        // between the buttons.
        auto* b = KelD::createBtn(KelD::localizeText(captions[tag]), 0.5f * W + (tag == kNo ? -0.22f : 0.22f) * W,
                                  0.1f * H, 0.4f * W, 0.16f * W, tag, 50);
        b->setName(names[tag]);
        b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
        frame->addChild(b);
        // The back button answers No, so leaving that way resets nothing.
        if (tag == kNo) setBackButton(b, [this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    }
    return true;
}

// The click sounds on the press here, while the other two dialogs play it on release.
void BlxConfirmReset::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::BEGAN) KelD::PlaySE("fClick_01");
    eng::Node* node = tappedNode(sender, type);
    if (!node || done_) return;
    if (node->getTag() == kNo) {
        close();
        return;
    }
    // Set before the half second of waiting, so a second tap on either button can neither repeat
    // the reset nor close the dialog midway.
    done_ = true;
    if (purgeCach) eng::TextureCache::shared().removeUnusedTextures();
    // The keys go together in one transaction. Removing StageNum as well is what separates this
    // from the New Game button of BlxGame, which keeps the stage. HighScore and coin are left
    // alone. Without IsOperated the new scene deals a fresh board instead of restoring one.
    KelD::transaction([] {
        KelD::setIt("didShowNew", 0);
        for (const char* key : {"IsOperated", "Cleared", "Score", "StageNum"}) KelD::deleteValue(key);
    });
    // The delay runs as an action of this dialog, so the dialog has to stay open until the
    // callback has replaced the scene.
    runAction(eng::Sequence::create({eng::DelayTime::create(0.5), eng::CallFunc::create([this] {
                                         eng::Director::shared().replaceScene(BlxGame::createScene());
                                         close();
                                     })}));
}
