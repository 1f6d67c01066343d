#include "screens/KelEnd.h"

#include <algorithm>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelNative.h"
#include "services/ScreenRegistry.h"

namespace {

constexpr int kZVideo = 100;
constexpr int kZReview = 100000;
const char* const kVideoFile = "KaloaEnd08.mp4";
const char* const kIcons[] = {"s_home.png", "review02.png"};
const char* const kRowNames[] = {"endTitle", "endReview"};
const char* const kLinkPictures[] = {"LINE_APP.png", "youtube_social_squircle_red.png"};
const char* const kLinkNames[] = {"endChatLink", "endVideoLink"};

// Where the bonus button and the link icons go. On a tall phone the icons sit well above
// the bonus button; on a squarer screen (a tablet) they would reach into it, so there the
// button moves down under them, as far as the bottom margin allows, and the icons up.
struct ClosingLayout {
    float bonusY;    // centre of the bonus button
    float linksTop;  // top edge of the link icons
};

ClosingLayout closingLayout(float w, float h) {
    constexpr float kGap = 10;
    const float u = 0.3f * w, d = 0.6f * u, y0 = 0.58f * h - safeHeader;
    const float bonusHalf = 0.5f * 0.8f * 0.22f * w;
    const float iconHeight = 0.8f * eng::Sprite::create(kLinkPictures[0])->getContentSize().height;
    ClosingLayout l{0.16f * h, y0 - 2.6f * d};
    const float linksBottom = l.linksTop - iconHeight;
    if (l.bonusY + bonusHalf + kGap > linksBottom) {
        l.bonusY = std::max(footerBannerMargin + safeFooter + kGap + bonusHalf, linksBottom - kGap - bonusHalf);
        l.linksTop = std::max(l.linksTop, l.bonusY + bonusHalf + kGap + iconHeight);
    }
    return l;
}

eng::Action* fadeInAfter(double wait, double fade) {
    return eng::Sequence::create({eng::DelayTime::create(wait), eng::FadeTo::create(fade, 255)});
}

}  // namespace

eng::Scene* KelEnd::createScene() { return eng::createSceneWith<KelEnd>(); }

KelEnd* KelEnd::create() { return eng::createInitialized<KelEnd>(); }

void KelEnd::listen(eng::ui::Widget* w) {
    w->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
}

bool KelEnd::init() {
    setContentSize(eng::Director::shared().getVisibleSize());
    color_ = {0, 0, 0};
    opacity_ = 255;
    // Not STAGE: that is 0 after "continue", and dialogs opened here would show the
    // last room's scenery instead of the ending picture.
    EndingFlag = 1;
    const float w = winSize.width, h = winSize.height;
    android_ = eng::Application::shared().getTargetPlatform() == static_cast<int>(eng::Platform::Android);

    background_ = eng::Sprite::create("KaloaEnd02.jpg");
    background_->setName("endPicture");
    background_->setPosition(0.5f * w, 0.5f * h);
    pictureSize_ = background_->getContentSize();
    background_->setOpacity(0);
    background_->runAction(fadeInAfter(2.0, 1.0));
    addChild(background_);

    startVideo();
    scheduleOnce(
        [this](float) {
            stopVideo();
            KelD::setBgmVolume(static_cast<float>(KelD::itKey("BgmVol")));
            KelD::PlayBGM("KaloaBeach01_1m", 1.0f);
            ShowTrueEnd();
        },
        kVideoEnds, "endVideoEnds");
    return true;
}

// On Android the engine's player is part of this screen; elsewhere the bridge shows it
// once the screen is entered (onEnter).
void KelEnd::startVideo() {
    if (!android_ || getChildByName("videoPlayer")) return;
    const float w = winSize.width, h = winSize.height;
    eng::VideoPlayer* video = eng::VideoPlayer::create();
    video->setContentSize({750, 1622});
    video->setScale(1);
    video->setAnchorPoint({0.5f, 0.5f});
    video->setPosition(0.5f * w, 0.5f * h);
    video->setKeepAspectRatioEnabled(true);
    video->setUserInputEnabled(false);
    video->setFileName(kVideoFile);
    addChild(video, kZVideo, "videoPlayer");
    video->play();
}

void KelEnd::onEnter() {
    eng::LayerColor::onEnter();
    // The bridge puts its video over the screen being shown, which is this one only now.
    if (android_ || bridgeVideo_ || videoDone_) return;
    KelNative::playVideo(kVideoFile, 1622, 0.5f * winSize.height);
    bridgeVideo_ = true;
}

void KelEnd::stopVideo() {
    if (android_) {
        if (auto* v = dynamic_cast<eng::VideoPlayer*>(getChildByName("videoPlayer"))) v->stop();
        removeChildByName("videoPlayer");
    } else if (bridgeVideo_) {
        KelNative::removeVideo();
        bridgeVideo_ = false;
    }
    videoDone_ = true;
}

void KelEnd::onExit() {
    // Leaving before the video ended must not leave the bridge's video over the next screen.
    if (!android_) stopVideo();
    eng::LayerColor::onExit();
}

void KelEnd::ShowTrueEnd() {
    const float w = winSize.width, h = winSize.height;
    KelD::PlaySE("Shortbridge22-1");

    eng::Label* congrats = KelD::createCursiveLabel("Congratulations!", 130);
    congrats->setName("endCongratulations");
    congrats->setScale(0);
    congrats->setOpacity(0);
    // The cursive face runs wider than the screen at 130; it settles at the screen's width.
    const float width = congrats->getContentSize().width;
    const float settle = width > 0.96f * w ? 0.96f * w / width : 1.0f;
    congrats->runAction(eng::Spawn::create({eng::FadeTo::create(3.0, 255), eng::ScaleTo::create(3.0, settle),
                                            eng::MoveTo::create(3.0, {0.5f * w, 0.78f * h - safeHeader})}));
    addChild(congrats, 3);

    eng::Label* thanks = KelD::createCursiveLabel("Thank you for playing!", 85);
    thanks->setName("endThanks");
    thanks->setPosition(0.5f * w, 0.66f * h - safeHeader);
    thanks->setOpacity(0);
    thanks->runAction(fadeInAfter(3.0, 3.0));
    addChild(thanks, 4);

    auto* bonus = KelD::createBtn(0.5f * w, closingLayout(w, h).bonusY, 0.9f * w, 0.8f * 0.22f * w, kBonus);
    bonus->setName("endBonus");
    bonus->setOpacity(0);
    bonus->setCascadeOpacityEnabled(true);
    bonus->runAction(fadeInAfter(kMenuShows, 3.0));
    // A button accepts taps once it starts to show, not while it is still invisible.
    bonus->setTouchEnabled(false);
    listen(bonus);
    const eng::Size bc = bonus->getContentSize();
    bonus->addChild(KelD::createLabel(KelD::localizeText("ボーナスゲームをプレイ"), 0.5f * bc.width, 0.5f * bc.height, 50));
    addChild(bonus, 4);

    scheduleOnce([this](float) { addMenuRow(); }, kMenuShows, "endMenuRow");
    scheduleOnce([this](float) { openReview(); }, kReviewOpens, "endReviewOpens");
}

void KelEnd::addMenuRow() {
    const float w = winSize.width, h = winSize.height;
    if (auto* bonus = dynamic_cast<eng::ui::Widget*>(getChildByName("endBonus"))) bonus->setTouchEnabled(true);
    const float u = 0.3f * w, d = 0.6f * u, y0 = 0.58f * h - safeHeader;
    const float g = static_cast<float>(static_cast<int>(0.6f * u));
    for (int i = 0; i < 2; ++i) {
        auto* b = eng::ui::Button::create("_frame5.png");
        b->setScale9Enabled(true);
        b->setAnchorPoint({0.5f, 1.0f});
        b->setContentSize({u, d});
        b->setPosition(i == 0 ? 0.5f * w - g : 0.5f * w + g, y0);
        b->setTag(kTitle + i);
        b->setName(kRowNames[i]);
        listen(b);
        b->addChild(KelD::createLabel(KelD::localizeText(captions_[i]), 0.5f * u, 0.3f * d, 40));
        auto* icon = eng::Sprite::create(kIcons[i]);
        icon->setPosition(0.5f * u, 0.7f * d);
        icon->setScale(1.2f);
        b->addChild(icon);
        b->setCascadeOpacityEnabled(true);
        b->setOpacity(0);
        b->runAction(eng::FadeTo::create(1.0, 255));
        addChild(b, 2);
    }

    auto* other = KelD::createBtn(0.5f * w, y0 - 1.3f * d, 2.2f * u, d, kOtherGames);
    other->setName("endOtherGames");
    other->setAnchorPoint({0.5f, 1.0f});
    listen(other);
    const eng::Size oc = other->getContentSize();
    auto* logo = eng::Sprite::create("Other.png");
    logo->setPosition(0.5f * oc.width, 0.7f * oc.height);
    logo->setScale(0.7f);
    other->addChild(logo);
    other->addChild(KelD::createLabel(KelD::localizeText("他のゲームをプレイ"), 0.5f * oc.width, 0.3f * d, 40));
    other->setCascadeOpacityEnabled(true);
    other->setOpacity(0);
    other->runAction(eng::FadeTo::create(1.0, 255));
    addChild(other, 2);

    for (int i = 0; i < 2; ++i) {
        auto* link = eng::ui::Button::create(kLinkPictures[i], kLinkPictures[i]);
        link->setName(kLinkNames[i]);
        link->setAnchorPoint({0.f, 1.f});
        link->setPosition(0.5f * w - u + 130.f * i, closingLayout(w, h).linksTop);
        link->setTag(kChat + i);
        link->setScale(0.8f);
        link->setOpacity(0);
        link->runAction(eng::FadeTo::create(1.0, 255));
        listen(link);
        addChild(link, 2);
    }
}

void KelEnd::openReview() {
    EndingFlag = 1;
    // One panel at a time: the player may have opened one from the review button.
    if (getChildByName("KelAskReview")) return;
    if (eng::Node* review = ScreenRegistry::createOverlay("KelAskReview")) addChild(review, kZReview, "KelAskReview");
}

void KelEnd::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    eng::Node* node = KelD::releasedButton(sender, type);
    if (!node) return;
    auto& director = eng::Director::shared();
    switch (node->getTag()) {
        case kTitle:
            KelD::StopAllSE();
            if (eng::Scene* title = ScreenRegistry::create("KelTop"))
                director.replaceScene(eng::TransitionFade::create(0.5, title, eng::Color3B::black()));
            break;
        case kReview: openReview(); break;
        case kOtherGames: KelNative::openUrl(DeveloperUrl); break;
        case kBonus:
            if (eng::Scene* bonus = ScreenRegistry::create("KelBonus")) director.replaceScene(bonus);
            break;
        case kChat: KelNative::openUrl(KelD::webUrl("chat_account_url")); break;
        case kVideo: KelNative::openUrl(KelD::webUrl("video_url")); break;
        default: break;
    }
}
