// The main view: picture, parts, spots and the tool buttons.
#include <cstdio>

#include "engine/core/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "escape/KelGame.h"
#include "escape/Navigation.h"
#include "escape/Pictures.h"
#include "escape/ViewPictures.h"
#include "services/Globals.h"
#include "services/KelD.h"

using kelgame::screen;

namespace {

constexpr float kRulerY = 350;  // the ruler frame starts this far above the picture's lower edge

// The purge runs once the new view holds its pictures, so it never frees what that
// view is about to draw.
void purgeIfAsked() {
    if (purgeCach) eng::TextureCache::shared().purgeUnused();
}

}  // namespace

// The bottom buttons share one line, f, clear of the footer banner, and the hint button hangs from
// top. Each anchor matches its screen edge: btnRight has anchor x 1 at s.width, so its right side
// touches the screen's. One handler serves all four and tells them apart by tag.
void KelGame::makeToolBtns() {
    const eng::Size s = screen();
    const float f = footerBannerMargin + safeFooter + 10;
    const float top = s.height - headerBannerMargin - safeHeader + 49;
    auto handler = [this](eng::Ref* b, eng::ui::TouchEventType t) { touchEventTool(b, t); };

    btnLeft = navigation::toolButton("_btnLeft.png", "btnLeft", {0, 0}, {0, f}, kLeft);
    btnRight = navigation::toolButton("_btnRight.png", "btnRight", {1, 0}, {s.width, f}, kRight);
    btnBack = navigation::toolButton("_btnDown.png", "btnBack", {0.5f, 0}, {s.width / 2, f}, kBack);
    btnHint = navigation::toolButton("_btnHint.png", "btnHint", {1, 1}, {s.width, top}, kHint);
    btnBack->setVisible(false);
    btnHint->setVisible(!KelD::Yes("30gateOpen"));
    for (eng::ui::Button* b : {btnLeft, btnRight, btnBack, btnHint}) {
        b->addTouchEventListener(handler);
        addChild(b, 1014);
    }
}

// The picture is found through the store: "newRoom" holds the file name the child was named after.
// Code that swaps pictures must fetch the old one before it overwrites "newRoom". Null when the
// name is empty or no child carries it.
eng::Node* KelGame::mainPicture() const {
    const std::string name = KelD::strKey("newRoom");
    return name.empty() ? nullptr : getChildByName(name);
}

void KelGame::makeMainView(int type) {
    purgeIfAsked();
    const std::string file = KelD::viewNameAtRoomDir() + ".jpg";
    eng::Node* old = mainPicture();
    eng::Sprite* pic = navigation::mainPicture(file, type);
    addChild(pic, 1002);
    KelD::setStr("pastRoom", KelD::strKey("newRoom"));
    KelD::setStr("newRoom", file);

    // A turn leaves the old picture for slideTurn to move out and remove after 0.25 s; any other
    // type drops it here at once.
    if (type == navigation::kTurnFromRight || type == navigation::kTurnFromLeft) {
        navigation::slideTurn(this, pic, old, type);
    } else if (old && old != pic) {
        old->removeFromParent();
    }

    setBgmVolume();
    // "newRoom" must already name the new picture, since the ruler, parts and spots are hung on
    // what mainPicture() finds.
    makeOrUpdateMainViewBtnAndParts();
    KelD::setIt("LastDirID", dirID);
    KelD::setIt("LastRroomID", roomID);
    // spotsOnMain reads the finished picture, so this must follow the building of the spots.
    decodeNeighbourViews(roomID, dirID, spotsOnMain());
}

void KelGame::makeMainView() {
    if (btnLeft) btnLeft->setOpacity(255);
    if (btnRight) btnRight->setOpacity(255);
    updateMainView();
    setBgmVolume();
    makeOrUpdateMainViewBtnAndParts();
    KelD::setIt("LastDirID", dirID);
    KelD::setIt("LastRroomID", roomID);
    decodeNeighbourViews(roomID, dirID, spotsOnMain());
}

void KelGame::updateMainView() {
    purgeIfAsked();
    removeChildByName("detailBack");
    const std::string file = KelD::viewNameAtRoomDir() + ".jpg";
    // The old picture may carry the same name (the same view again): keep hold of it
    // by pointer, not by name.
    eng::Node* old = mainPicture();
    addChild(navigation::mainPicture(file, 0), 1003);
    KelD::setStr("pastRoom", KelD::strKey("newRoom"));
    KelD::setStr("newRoom", file);
    if (old) old->removeFromParent();
}

void KelGame::makeOrUpdateMainViewBtnAndParts() {
    eng::Node* pic = mainPicture();
    if (!pic) return;
    eng::Sprite* ruler = eng::Sprite::create("ruler0.png");
    ruler->setAnchorPoint({0, 0});
    ruler->setPosition(0, kRulerY);
    pic->addChild(ruler, 1006, "ruler");

    // Mode 0 makes handleBack treat the back button as a room move rather than as leaving a
    // close-up.
    viewMode = 0;
    if (btnLeft) btnLeft->setVisible(true);
    if (btnRight) btnRight->setVisible(true);
    if (btnBack) btnBack->setVisible(false);
    if (btnHint) btnHint->setVisible(!KelD::Yes("30gateOpen"));

    // Room and direction share one key: room 3, direction 2 looks up 32. A view without a row gets
    // no elements, just the ruler.
    if (const catalogue::MainView* v = catalogue::findMainView(roomID * 10 + dirID)) {
        char view[8];
        // Two digits with a leading zero: view 7 gives "07".
        std::snprintf(view, sizeof view, "%02d", v->number);
        buildElements(v->elements, pic, true, view);
    }
}

// Picks the spots by type: they are buttons, while the ruler and the parts from addPictureOnMain
// are sprites and are passed over.
std::vector<std::string> KelGame::spotsOnMain() const {
    std::vector<std::string> names;
    if (eng::Node* pic = mainPicture())
        for (eng::Node* child : pic->getChildren())
            if (dynamic_cast<eng::ui::Button*>(child)) names.push_back(child->getName());
    return names;
}

void KelGame::setBtnAtMain(float x1, float y1, float x2, float y2, const std::string& name) {
    eng::Node* pic = mainPicture();
    if (!pic) return;
    // The caller's y is measured from the ruler frame: 100 to 180 becomes 450 to 530 on the
    // picture. Both edges shift, so the height stays 80.
    eng::ui::Button* b = makeSpot({x1, y1 + kRulerY, x2, y2 + kRulerY}, name);
    b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEventMain(s, t); });
    pic->addChild(b, 1012);
}

void KelGame::addPictureOnMain(const std::string& name, float fadeIn, float fadeOut) {
    eng::Node* pic = mainPicture();
    if (!pic) return;
    eng::Sprite* part = eng::Sprite::create(name + ".png");
    const eng::Size c = pic->getContentSize();
    part->setPosition(c.width / 2, c.height / 2);
    pic->addChild(part, 1, name);
    // A fade-in wins when both times are above zero; with both at zero the part shows at once.
    // After a fade-out the part is transparent but remains a child of the picture under its name.
    if (fadeIn > 0) {
        part->setOpacity(0);
        part->runAction(eng::FadeIn::create(fadeIn));
    } else if (fadeOut > 0) {
        part->runAction(eng::FadeOut::create(fadeOut));
    }
}

void KelGame::makePartsAtMain(const std::string& name) { addPictureOnMain(name, 0, 0); }
void KelGame::makePartsAtMainFade(const std::string& name, float seconds) { addPictureOnMain(name, seconds, 0); }
void KelGame::makePartsAtMainFadeOut(const std::string& name, float seconds) {
    addPictureOnMain(name, 0, seconds);
}

// The box gives two opposite corners, so {100, 450, 200, 530} becomes a button 100 by 80 with its
// lower left corner at 100, 450. Listener and parent are left to the caller.
eng::ui::Button* KelGame::makeSpot(const catalogue::Box& box, const std::string& name) {
    eng::ui::Button* b = eng::ui::Button::create("_btnTr30.png");
    b->setScale9Enabled(true);
    b->setContentSize({box.x2 - box.x1, box.y2 - box.y1});
    b->setAnchorPoint({0, 0});
    b->setPosition(box.x1, box.y1);
    b->setPressedActionEnabled(false);
    b->setName(name);
    return b;
}
