// The message box: on the enlarged item, on the close-up, or under the inventory bar.
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "escape/KelGame.h"
#include "escape/Pictures.h"
#include "services/Globals.h"
#include "services/KelD.h"

using kelgame::screen;

namespace {

std::string withLineBreaks(std::string text) {
    // The yen sign is two bytes in UTF-8, hence the 2 in replace: each sign shrinks to a single
    // newline byte.
    const std::string yen = "\xC2\xA5";  // ¥
    for (size_t at = text.find(yen); at != std::string::npos; at = text.find(yen, at + 1)) text.replace(at, 2, "\n");
    return text;
}

}  // namespace

// The parent is chosen in order: enlarged item, close-up, the game layer itself. removeText
// repeats this choice to find the box, so the two must stay in step. Showing a text sets textLock,
// but removeText does not clear it; its caller has to.
void KelGame::showText(const std::string& /*name*/, const std::string& text) {
    removeText();
    const std::string shown = withLineBreaks(KelD::localizeText(text));

    eng::Node* parent = this;
    std::string picture = "dialogBack.png";
    eng::Node* modal = getChildByName("ModalPartsView");
    eng::Node* item = modal ? modal->getChildByName("partsBtn") : nullptr;
    eng::Node* detail = GetNewDetailRoom();
    eng::Sprite* box = nullptr;
    if (item) {
        parent = item;
        box = eng::Sprite::create("dialogBack2.png");
        // The box is anchored at its top middle, so on an item 600 high its upper edge lies at
        // 560.
        box->setPosition(item->getContentSize().width / 2, item->getContentSize().height - 40);
    } else if (detail) {
        parent = detail;
        box = eng::Sprite::create(picture);
        box->setPosition(detail->getContentSize().width / 2, detail->getContentSize().height - 10);
    } else {
        const eng::Size s = screen();
        box = eng::Sprite::create(picture);
        box->setPosition(s.width / 2, s.height - headerBannerMargin - safeHeader - 2.f * iconPitch);
    }
    box->setAnchorPoint({0.5f, 1.f});
    parent->addChild(box, 1021, "textBackLayer");

    textLabel = KelD::createLabel(shown, 34);
    const eng::Size b = box->getContentSize();
    textLabel->setAnchorPoint({0.5f, 0.5f});
    textLabel->setPosition(b.width / 2, b.height / 2);
    // The text wraps at nine tenths of the box: 540 in a box 600 wide.
    textLabel->setDimensions(b.width * 0.9f, textLabel->getDimensions().height);
    box->addChild(textLabel);
    textLock = 1;
}

void KelGame::removeText() {
    eng::Node* modal = getChildByName("ModalPartsView");
    eng::Node* item = modal ? modal->getChildByName("partsBtn") : nullptr;
    if (item) item->removeChildByName("textBackLayer");
    else if (eng::Node* detail = GetNewDetailRoom()) detail->removeChildByName("textBackLayer");
    else removeChildByName("textBackLayer");
    // The label goes with its box, so the pointer must not outlive it.
    textLabel = nullptr;
}

void KelGame::showTextShortTime(const std::string& text) {
    // Raised at once, so no tap slips in during the 0.11 s before the box and its textLock are
    // there.
    eventLock = 1;
    after(0.11f, [this, text] { showText("noname", text); });
    after(0.8f, [this] {
        removeText();
        textLock = 0;
        eventLock = 0;
    });
}

void KelGame::showTextShortTime(const std::string& text, float seconds) {
    eventLock = 1;
    after(0.11f, [this, text] { showText("noname", text); });
    // Counted from the call, not from the box's appearance: 2 s leaves it up for about 1.89 s.
    after(seconds, [this] {
        removeText();
        textLock = 0;
    });
}
