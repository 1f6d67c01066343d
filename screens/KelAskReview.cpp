/*
 * Runs a short dialogue by emptying and refilling a single panel. touchEvent maps the tag of the
 * released button to the next step, and after() delays steps that need time for a fade, a picture
 * or another app. busy_ is the lock shared by these paths: it is set before a delay and cleared
 * once the next buttons are in place. The gate is opened in init, then attached and detached as
 * the layer enters and leaves.
 */
#include "screens/KelAskReview.h"

#include <cstdio>

#include "engine/core/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelNative.h"

namespace {

constexpr int kZBack = 2000;
constexpr int kZPanel = 2001;

const char* const kAskLike = "Kaloa Beachは¥お気に召しましたか？";
const char* const kAskStars = "ご評価をお願いします！";
const char* const kAskAdvice = "ご要望などご意見¥をいただけますか？";
const char* const kAfterForm = "ありがとうございます！¥アプリ改善の参考に¥させていただきます！";
const char* const kThanks = "ありがとう¥ございました！";

}  // namespace

eng::Scene* KelAskReview::createScene() { return eng::createSceneWith<KelAskReview>(); }

KelAskReview* KelAskReview::create() { return eng::createInitialized<KelAskReview>(); }

// The wait runs as an action of this layer rather than of the panel, whose children are thrown
// away between steps.
void KelAskReview::after(float seconds, const std::function<void()>& fn) {
    runAction(eng::Sequence::create({eng::DelayTime::create(seconds), eng::CallFunc::create(fn)}));
}

bool KelAskReview::init() {
    // Only the panel's own buttons take a touch; everything beneath waits. The questions
    // have no cancel: the back key acts only on the closing OK.
    gate_.open(
        this,
        [this](eng::Vec2 p) {
            // The gate is opened before the panel is created, so the pointer can still be null
            // here.
            if (!panel_) return false;
            for (eng::Node* c : panel_->getChildren()) {
                auto* b = dynamic_cast<eng::ui::Widget*>(c);
                if (b && b->isVisibleInTree() && b->isEnabled() && b->getWorldBoundingBox().contains(p)) return true;
            }
            return false;
        },
        [this] {
            if (busy_ || !panel_) return;
            // "review0" is the name AddBtn builds from kOk, which is 0. Changing that tag or the
            // name pattern breaks this lookup.
            ModalGate::press(dynamic_cast<eng::ui::Widget*>(panel_->getChildByName("review0")),
                             [this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
        });
    // Stays set until the first question is up. The panel waits one second and fades for another,
    // which matches the two-second delay below.
    busy_ = 1;
    const float w = winSize.width, h = winSize.height;

    auto* back = KelD::createCommonBack();
    back->setName("reviewBack");
    back->setCascadeOpacityEnabled(true);
    back->setOpacity(0);
    back->runAction(eng::FadeTo::create(1.0, 255));
    addChild(back, kZBack);
    background_ = back;

    panel_ = eng::Sprite::create("_frame6.png");
    panel_->setName("reviewPanel");
    panel_->setPosition(0.5f * w, 0.5f * h);
    panel_->setCascadeOpacityEnabled(true);
    panel_->setOpacity(0);
    panel_->runAction(eng::Sequence::create({eng::DelayTime::create(1.0), eng::FadeTo::create(1.0, 255)}));
    addChild(panel_, kZPanel);
    // Later steps place their contents as fractions of this size, so it must be read before the
    // first one is shown.
    panelSize_ = panel_->getContentSize();

    after(2.0f, [this] {
        showStep(kAskLike);
        AddBtn(panel_, kLikeYes, KelD::localizeText("はい"), 0.25f * panelSize_.width, 0.25f * panelSize_.height,
               fontSize_);
        AddBtn(panel_, kLikeNo, KelD::localizeText("いいえ"), 0.75f * panelSize_.width, 0.25f * panelSize_.height,
               fontSize_);
        busy_ = 0;
    });
    return true;
}

// The star picture is a child of the panel and goes with the rest, so its pointer is cleared too;
// touchEvent tests it before changing the texture.
void KelAskReview::showStep(const char* japanese) {
    panel_->removeAllChildren();
    starDisplay_ = nullptr;
    eng::Label* text = KelD::addLabel(panel_, KelD::localizeText(japanese), 0.5f * panelSize_.width,
                                      0.65f * panelSize_.height, 0.9f * panelSize_.width, fontSize_);
    text->setName("reviewText");
}

// Both button sides derive from the panel's width: at 600 wide a button is 240 by 144, whatever
// the panel's height. The tag also forms the node name, so tag 3 becomes "review3".
void KelAskReview::AddBtn(eng::Node* parent, int tag, const std::string& text, float x, float y, float size) {
    auto* b = KelD::createBtn(text, x, y, 0.4f * panelSize_.width, 0.24f * panelSize_.width, tag, size);
    char name[32];
    std::snprintf(name, sizeof name, "review%d", tag);
    b->setName(name);
    b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    parent->addChild(b);
}

// Lays a tap area over the star picture. The anchor is the lower left corner, so x and y are that
// corner and not the centre. Tag 12 yields the name "star3".
void KelAskReview::SetUnVisibleBtn(float x, float y, float width, float height, int tag) {
    auto* b = eng::ui::Button::create("_btnTr30.png");
    b->setScale9Enabled(true);
    b->setAnchorPoint({0.f, 0.f});
    b->setContentSize({width, height});
    b->setPosition(x, y);
    b->setTag(tag);
    char name[32];
    std::snprintf(name, sizeof name, "star%d", tag - kStar1 + 1);
    b->setName(name);
    b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    panel_->addChild(b);
}

void KelAskReview::AskStars() {
    showStep(kAskStars);
    const float pw = panelSize_.width, ph = panelSize_.height;
    // Two copies lie on top of each other. starDisplay_ ends up on the upper one, whose picture
    // changes with the rating while the lower one stays as it is.
    for (int i = 0; i < 2; ++i) {
        auto* stars = eng::Sprite::create("stars.png");
        stars->setPosition(0.5f * pw, 0.4f * ph);
        panel_->addChild(stars);
        starDisplay_ = stars;
    }
    starDisplay_->setName("starDisplay");
    // Five equal areas fill the width between margins of 10. A panel 520 wide gives a = 100, with
    // areas starting at 10, 110, 210, 310 and 410. Their height runs from 0.25 to 0.55 of the
    // panel, centred on the stars at 0.4.
    const float a = (pw - 20) / 5;
    for (int k = 0; k < 5; ++k) SetUnVisibleBtn(10 + a * k, 0.25f * ph, a, 0.3f * ph, kStar1 + k);
}

void KelAskReview::AskAdvice() {
    showStep(kAskAdvice);
    AddBtn(panel_, kAdviceYes, KelD::localizeText("はい"), 0.25f * panelSize_.width, 0.25f * panelSize_.height,
           fontSize_);
    AddBtn(panel_, kAdviceNo, KelD::localizeText("いいえ"), 0.75f * panelSize_.width, 0.25f * panelSize_.height,
           fontSize_);
}

// Without a delay the message appears within the call itself. Otherwise the caller must have set
// busy_, which is cleared only once OK exists.
void KelAskReview::ShowThankYou(float delay) {
    auto show = [this] {
        showStep(kThanks);
        AddBtn(panel_, kOk, KelD::localizeText("OK"), 0.5f * panelSize_.width, 0.25f * panelSize_.height, fontSize_);
        busy_ = 0;
    };
    if (delay <= 0) show();
    else after(delay, show);
}

// Leaves busy_ alone; the delayed step that calls this clears it afterwards.
void KelAskReview::ShowThansAndImprove() {
    showStep(kAfterForm);
    AddBtn(panel_, kOk, KelD::localizeText("OK"), 0.5f * panelSize_.width, 0.25f * panelSize_.height, fontSize_);
}

void KelAskReview::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (busy_ == 1) return;
    eng::Node* node = KelD::releasedButton(sender, type);
    if (!node) return;
    const int tag = node->getTag();
    switch (tag) {
        // The layer may be gone after this call, so nothing of it is used before returning.
        case kOk: removeFromParent(); return;
        case kLikeYes: AskStars(); return;
        case kLikeNo: AskAdvice(); return;
        case kAdviceYes:
            // Both delays count from this tap: the form opens at 0.1 seconds and the closing
            // message is set up at 0.2. Until then the panel is empty and transparent, and the
            // lock holds off further taps.
            busy_ = 1;
            panel_->removeAllChildren();
            panel_->setOpacity(0);
            after(0.1f, [] { KelNative::openUrl(KelD::formUrl("request_url")); });
            after(0.2f, [this] {
                panel_->setOpacity(255);
                ShowThansAndImprove();
                busy_ = 0;
            });
            return;
        case kAdviceNo: ShowThankYou(0); return;
        default: break;
    }
    if (tag < kStar1 || tag > kStar5) return;
    // The tags are consecutive, so kStar1 + 3 = 13 means four stars and picks "stars4.png".
    const int stars = tag - kStar1 + 1;
    char picture[32];
    std::snprintf(picture, sizeof picture, "stars%d.png", stars);
    if (starDisplay_) starDisplay_->setTexture(picture);
    busy_ = 1;
    // The short wait leaves the chosen rating on view before the step changes. DidReview is
    // written for five stars alone; a lower rating goes on to the advice question.
    after(0.2f, [this, stars] {
        if (stars == 5) {
            KelNative::showReview(ThisAppUrl);
            KelD::setIt("DidReview", 1);
            // Stays busy until the thank-you is there: a tap in between would act on
            // star areas that are about to go.
            ShowThankYou(2);
        } else {
            AskAdvice();
            busy_ = 0;
        }
    });
}

void KelAskReview::onEnter() {
    eng::Layer::onEnter();
    gate_.attach();
}

void KelAskReview::onExit() {
    gate_.detach();
    eng::Layer::onExit();
}
