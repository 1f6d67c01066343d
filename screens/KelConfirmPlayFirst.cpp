/*
 * Asks for a yes or no before progress is wiped. init opens the gate and builds a frame with two
 * buttons, which report to touchEvent by tag. No, or the back key, which presses No, removes the
 * layer; Yes resets the shared data and changes to a new game scene.
 */
#include "screens/KelConfirmPlayFirst.h"

#include "engine/core/Director.h"
#include "engine/text/Label.h"
#include "engine/render/Sprite.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelData.h"
#include "services/ScreenRegistry.h"

eng::Scene* KelConfirmPlayFirst::createScene() { return eng::createSceneWith<KelConfirmPlayFirst>(); }

KelConfirmPlayFirst* KelConfirmPlayFirst::create() { return eng::createInitialized<KelConfirmPlayFirst>(); }

bool KelConfirmPlayFirst::init() {
    // The gate's callbacks read buttons_ when they run, not now, so opening it before the buttons
    // exist works; the touch test skips null entries.
    gate_.open(
        this,
        [this](eng::Vec2 p) {
            for (auto* b : buttons_)
                if (b && b->isVisibleInTree() && b->isEnabled() && b->getWorldBoundingBox().contains(p)) return true;
            return false;
        },
        [this] { ModalGate::press(buttons_[kNo], [this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); }); });
    const float w = winSize.width, h = winSize.height;

    addChild(KelD::createCommonBack(), 1000);

    // The frame is a Button too, but it is not in buttons_, so the touch test does not count it as
    // a target.
    auto* frame = eng::ui::Button::create("_frame7.png");
    frame->setScale9Enabled(true);
    frame->setContentSize({0.9f * w, 1.3f * w});
    frame->setPosition(0.5f * w, 0.5f * h);
    frame->setName("confirmFrame");
    addChild(frame, 1001);

    const eng::Size f = frame->getContentSize();
    auto* title = KelD::createLabel(KelD::localizeText("確認"), 60);
    title->setPosition(0.5f * f.width, 0.9f * f.height);
    frame->addChild(title);
    auto* text = KelD::createLabel(KelD::localizeText("今までのデータが全て消去されます。¥本当に最初からやり直しますか？"), 40);
    text->setPosition(0.5f * f.width, 0.55f * f.height);
    text->setWidth(0.89f * f.width);
    frame->addChild(text);

    // The centres lie 0.57 of a button width either side of the middle, leaving a gap of 0.14
    // widths. A frame 500 wide gives buttons of 200, centres at 136 and 364 and a gap of 28.
    const float bw = 0.4f * f.width, o = 0.57f * bw;
    buttons_[kNo] = KelD::createBtn(KelD::localizeText("いいえ"), 0.5f * f.width - o, 0.1f * f.height, bw, 0.4f * bw, kNo, 40);
    buttons_[kYes] = KelD::createBtn(KelD::localizeText("はい"), 0.5f * f.width + o, 0.1f * f.height, bw, 0.4f * bw, kYes, 40);
    // The order must follow the tag values, kNo = 0 and kYes = 1, because the same index picks the
    // button.
    const char* names[] = {"confirmNo", "confirmYes"};
    for (int i = 0; i < 2; ++i) {
        buttons_[i]->setName(names[i]);
        buttons_[i]->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEvent(s, t); });
        frame->addChild(buttons_[i]);
    }
    return true;
}

void KelConfirmPlayFirst::touchEvent(eng::Ref* sender, eng::ui::TouchEventType type) {
    eng::Node* node = KelD::releasedButton(sender, type);
    if (!node) return;
    if (node->getTag() == kNo) {
        removeFromParent();
    } else if (node->getTag() == kYes) {
        // The data is cleared before the game scene is created, so that scene is built from the
        // reset state.
        KelData::shared()->removeAllArray();
        KelData::shared()->resetData();
        if (eng::Scene* game = ScreenRegistry::create("KelGame")) eng::Director::shared().replaceScene(game);
    }
}

void KelConfirmPlayFirst::onEnter() {
    eng::Layer::onEnter();
    gate_.attach();
}

void KelConfirmPlayFirst::onExit() {
    // Detached before the base class leaves, the reverse of the order in onEnter.
    gate_.detach();
    eng::Layer::onExit();
}
