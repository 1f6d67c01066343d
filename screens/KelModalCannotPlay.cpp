/*
 * Puts up a message that cannot be dismissed, in a frame sized from the screen. The shared
 * cannotPlayReason is read once, during creation, so it must be set beforehand.
 */
#include "screens/KelModalCannotPlay.h"

#include "engine/input/Touch.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "services/Globals.h"
#include "services/KelD.h"

eng::Scene* KelModalCannotPlay::createScene() { return eng::createSceneWith<KelModalCannotPlay>(); }

KelModalCannotPlay* KelModalCannotPlay::create() { return eng::createInitialized<KelModalCannotPlay>(); }

bool KelModalCannotPlay::init() {
    // No button: play cannot go on, so neither a touch nor the back key gets past it.
    gate_.open(this);
    // Only "NoInternet" gives the connection message; every other value, an empty one included,
    // gives the update message.
    const std::string message =
        cannotPlayReason == "NoInternet"
            ? KelD::localizeText("インターネットに¥接続されていません。¥¥¥インターネットに接続の上¥再起動してください。")
            : KelD::localizeText(
                  "新しいバージョンがリリースされています。¥¥¥最新バージョンにアップデートしてから起動してください。");
    auto* frame = KelD::createFlexSprite(0.8f * winSize.width, 0.5f * winSize.height);
    frame->setName("cannotPlayFrame");
    addChild(frame, 1);
    const eng::Size f = frame->getContentSize();
    auto* label = KelD::createLabel(message, 0.5f * f.width, 0.5f * f.height, 40);
    // Wraps inside the frame: a 512 wide frame gives lines of at most about 435.
    label->setWidth(0.85f * f.width);
    label->setName("cannotPlayMessage");
    frame->addChild(label);
    return true;
}

void KelModalCannotPlay::onEnter() {
    eng::Layer::onEnter();
    gate_.attach();
}

// Detaches before the base class leaves, the reverse of onEnter.
void KelModalCannotPlay::onExit() {
    gate_.detach();
    eng::Layer::onExit();
}
