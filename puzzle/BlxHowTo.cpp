/*
 * Steps through the rules in place: init builds the picture, the text and two buttons for page 0,
 * and touchEvent swaps the texture and the string as page_ advances. Skip and the step past the
 * last page both end in finish, which reads the global lastPageFlagForHowTo to decide between just
 * closing and starting a game scene.
 */
#include "puzzle/BlxHowTo.h"

#include <cstdio>

#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "puzzle/BlxGame.h"
#include "services/Globals.h"
#include "services/KelD.h"

namespace {

// The bonus is 2000 - 20 k^2, which is 0 at k = 10: the page says nine.
const char* const kPageTexts[BlxHowTo::kPages] = {
    "2つ以上並んだ同じ色の¥ブロックをタップしよう！",
    "同時に消すブロックの¥数が多いほど¥高いスコアになるよ！",
    "残りのブロックが¥9こ以下だと¥ボーナスがもらえるよ！",
};

std::string pictureFor(int page) {
    // Pages count from 0 but the pictures from 1: page 0 loads explain1.png and page 2
    // explain3.png.
    char name[32];
    std::snprintf(name, sizeof name, "explain%d.png", page + 1);
    return name;
}

}  // namespace

eng::Scene* BlxHowTo::createScene() { return eng::createSceneWith<BlxHowTo>(); }

BlxHowTo* BlxHowTo::create() { return eng::createInitialized<BlxHowTo>(); }

std::string BlxHowTo::explain(int page) {
    return page >= 0 && page < kPages ? KelD::localizeText(kPageTexts[page]) : std::string();
}

bool BlxHowTo::init() {
    const float w = winSize.width, h = winSize.height;
    setContentSize({w, h});
    color_ = {0, 0, 0};
    opacity_ = 200;
    setName("BlxHowTo");

    picture_ = eng::Sprite::create(pictureFor(0));
    picture_->setPosition(0.5f * w, 0.55f * h);
    picture_->setName("explainPicture");
    addChild(picture_);
    text_ = KelD::createLabel(explain(0), 0.5f * w, 0.3f * h, 50);
    text_->setDimensions(0.8f * w, 0);
    text_->setName("explainText");
    addChild(text_);

    auto* next = eng::ui::Button::create("_btnRight.png");
    next->setAnchorPoint({1, 0});
    next->setPosition(w, footerBannerMargin + safeFooter);
    next->setTag(kNext);
    next->setName("howToNext");
    next->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    addChild(next);

    auto* skip = KelD::createFlexSprite(0.18f * w, 0.09f * w, "_flameItemGet.png");
    skip->setAnchorPoint({1, 1});
    skip->setPosition(w, 0.74f * h);
    skip->setTag(kSkip);
    skip->setName("howToSkip");
    skip->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    const eng::Size c = skip->getContentSize();
    KelD::addLabel(skip, KelD::localizeText("スキップ"), 0.5f * c.width, 0.5f * c.height, 0.9f * c.width, 30);
    addChild(skip);
    // The back key takes the same path as a tap on skip, so it leaves the rules at once and
    // doesn't return to the previous page.
    setBackButton(skip, [this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
    return true;
}

void BlxHowTo::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    eng::Node* node = KelD::releasedButton(sender, type);
    if (!node) return;
    if (node->getTag() == kSkip) {
        finish();
        return;
    }
    // A released button other than skip counts as next. On the last page, 2, page_ becomes 3 and
    // the dialog ends before the texture or the text is looked up for it.
    ++page_;
    if (page_ >= kPages) {
        finish();
        return;
    }
    picture_->setTexture(pictureFor(page_));
    text_->setString(explain(page_));
}

void BlxHowTo::finish() {
    m_animating = false;
    // The flag is cleared before closing, so that a later visit that doesn't set it goes on to the
    // game.
    if (lastPageFlagForHowTo == "BlxSet") {
        lastPageFlagForHowTo.clear();
        close();
        return;
    }
    close();
    eng::Director::shared().replaceScene(BlxGame::createScene());
}
