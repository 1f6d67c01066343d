// The close-up frame: its picture, swaps and fades, parts, spots and the cinematic bands.
#include "engine/core/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "escape/KelGame.h"
#include "escape/Pictures.h"
#include "services/Globals.h"
#include "services/KelD.h"

using kelgame::pictureFile;
using kelgame::screen;

namespace {

// The child is named after its file, and that same string goes into "newDetailRoom";
// GetNewDetailRoom finds the picture by this match.
eng::Sprite* centredIn(eng::Node* frame, const std::string& file, int z) {
    eng::Sprite* pic = eng::Sprite::create(file);
    const eng::Size c = frame->getContentSize();
    pic->setPosition(c.width / 2, c.height / 2);
    frame->addChild(pic, z, file);
    return pic;
}

// The name "detailBack" is what detailFrame looks up, so the presence of this child decides
// whether a close-up can be added to or updated.
eng::Sprite* makeFrame(eng::Node* scene) {
    const eng::Size s = screen();
    eng::Sprite* frame = eng::Sprite::create("detailBack.png");
    frame->setPosition(s.width / 2, s.height * detailY_rate);
    frame->setScale(1);
    scene->addChild(frame, 1008, "detailBack");
    return frame;
}

}  // namespace

eng::Node* KelGame::detailFrame() const { return getChildByName("detailBack"); }

// Null when no frame is open, no name is stored or no child bears it; the methods that add parts
// and spots then do nothing.
eng::Node* KelGame::GetNewDetailRoom() const {
    eng::Node* frame = detailFrame();
    const std::string name = KelD::strKey("newDetailRoom");
    return frame && !name.empty() ? frame->getChildByName(name) : nullptr;
}

void KelGame::AddOrUpdateBaseView(const std::string& name) {
    if (detailFrame()) updateBaseView(name);
    else addBaseView(name);
}

void KelGame::addBaseView(const std::string& name) {
    eng::Sprite* frame = makeFrame(this);
    // The resolved file name, extension included, is used for both the child and the stored key,
    // so the two agree.
    const std::string file = pictureFile(name, ".jpg", ".png");
    centredIn(frame, file, 1008);
    KelD::setStr("newDetailRoom", file);
    detailOpen = 1;
}

void KelGame::updateBaseView(const std::string& name) {
    eng::Node* frame = detailFrame();
    if (!frame) return;
    const std::string file = name + ".jpg";
    // The outgoing picture is taken before the new one is added: both may carry one name.
    eng::Node* old = GetNewDetailRoom();
    centredIn(frame, file, 1008);
    // The past name is copied before the new one overwrites it: going from a.jpg to b leaves past
    // = a.jpg and new = b.jpg.
    KelD::setStr("pastDetailRoom", KelD::strKey("newDetailRoom"));
    KelD::setStr("newDetailRoom", file);
    // Parts and spots are children of the picture, so they leave with it.
    if (old) old->removeFromParent();
}

void KelGame::updateBaseViewFade(const std::string& name) {
    eng::Node* frame = detailFrame();
    if (!frame) return;
    eventLock = 1;
    const std::string file = name + ".jpg";
    // The reference keeps the old picture alive until the delayed removal, even if the frame is
    // taken down during the fade.
    eng::RefPtr<eng::Node> old(GetNewDetailRoom());
    // One z above the usual 1008, so the new picture fades in over the old one, which stays until
    // the fade is done.
    eng::Sprite* pic = centredIn(frame, file, 1009);
    pic->setOpacity(0);
    pic->runAction(eng::FadeIn::create(fadeTime));
    KelD::setStr("pastDetailRoom", KelD::strKey("newDetailRoom"));
    KelD::setStr("newDetailRoom", file);
    after(fadeTime, [old] {
        if (old) old->removeFromParent();
    });
}

void KelGame::addBaseViewFade(const std::string& name) {
    // Reuses an open frame and makes one only when there is none, so it works both from a main
    // view and inside a close-up.
    eng::Node* frame = detailFrame();
    if (!frame) frame = makeFrame(this);
    const std::string file = pictureFile(name, ".jpg", ".png");
    eng::Sprite* pic = centredIn(frame, file, 1008);
    pic->setOpacity(0);
    pic->runAction(eng::FadeIn::create(fadeTime));
    KelD::setStr("newDetailRoom", file);
}

void KelGame::removeDetailBack() {
    // Removing the frame takes its picture, parts and spots along. "newDetailRoom" keeps its old
    // name, but GetNewDetailRoom gives null without a frame.
    removeChildByName("detailBack");
    if (btnBack) btnBack->setVisible(false);
    detailOpen = 0;
    textLock = 0;
}

// The corners are in the picture's own coordinates because the button becomes its child. Call it
// after the picture is in place, or no spot is made; z 1012 keeps spots above the parts, which are
// added without a z.
void KelGame::setBtnAtDetail(float x1, float y1, float x2, float y2, const std::string& name) {
    eng::Node* pic = GetNewDetailRoom();
    if (!pic) return;
    eng::ui::Button* b = makeSpot({x1, y1, x2, y2}, name);
    b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEventDetail(s, t); });
    pic->addChild(b, 1012);
}

// Centred on the picture, so a part drawn on a canvas of the same size falls exactly into place
// without coordinates.
void KelGame::makePartsAtDetail(const std::string& picture, const std::string& childName) {
    eng::Node* pic = GetNewDetailRoom();
    if (!pic) return;
    eng::Sprite* part = eng::Sprite::create(pictureFile(picture, ".png", ".jpg"));
    const eng::Size c = pic->getContentSize();
    part->setPosition(c.width / 2, c.height / 2);
    part->setName(childName);
    pic->addChild(part);
}

// For small pictures: x and y give the part's centre in the picture's coordinates, and scaling
// leaves that point fixed.
void KelGame::makePartsAtDetailCenter(const std::string& picture, const std::string& childName, float x, float y,
                                      float scale) {
    eng::Node* pic = GetNewDetailRoom();
    if (!pic) return;
    eng::Sprite* part = eng::Sprite::create(pictureFile(picture, ".png", ".jpg"));
    part->setAnchorPoint({0.5f, 0.5f});
    part->setPosition(x, y);
    part->setScale(scale);
    part->setName(childName);
    pic->addChild(part);
}

void KelGame::updateDetailViewParts(const std::string& picture, const std::string& childName) {
    eng::Node* pic = GetNewDetailRoom();
    if (!pic) return;
    // Only the texture changes, so the part keeps its name, position and place among its siblings.
    // A missing child, or one that is not a sprite, is skipped.
    if (auto* part = dynamic_cast<eng::Sprite*>(pic->getChildByName(childName))) part->setTexture(picture + ".png");
}

void KelGame::CheckFlags() {
    // Rows run in table order, so a flag needed by another row must be produced by an earlier one
    // to count in the same pass. A row with no needs is set at once.
    for (const catalogue::CombinedFlag& f : catalogue::combinedFlags()) {
        bool all = true;
        for (const std::string& k : f.needs) all = all && KelD::Yes(k);
        if (all) KelD::setIt(f.result, 1);  // only ever set, never cleared
    }
}

void KelGame::showBlackMove(float seconds) {
    const eng::Size s = screen();
    const float third = s.height / 3;
    eng::LayerColor* header = eng::LayerColor::create({0, 0, 0, 255}, s.width, third);
    eng::LayerColor* footer = eng::LayerColor::create({0, 0, 0, 255}, s.width, third);
    // Both bands start just outside the screen, the header above the top edge and the footer below
    // the bottom.
    header->setPosition(0, s.height);
    footer->setPosition(0, -third);
    addChild(header, 1021, "blackHeader");
    addChild(footer, 1021, "blackFooter");
    const float centre = s.height * detailY_rate;
    // The bands stop at the edges of the 750 unit square, 375 either side of its centre. With
    // height 1200, centre 600 and scale 1 the header's lower edge stops at 975; the footer is
    // placed at -175, so its top is at 225.
    header->runAction(eng::MoveTo::create(seconds, {0, centre + 375 * detailScale}));
    footer->runAction(eng::MoveTo::create(seconds, {0, centre - 375 * detailScale - third}));
}

void KelGame::removeBlackMove(float seconds) {
    const eng::Size s = screen();
    const float third = s.height / 3;
    for (const char* name : {"blackHeader", "blackFooter"}) {
        eng::Node* band = getChildByName(name);
        if (!band) continue;
        // Index 5 is the first letter after "black", H or F, and sends each band back to where
        // showBlackMove started it.
        const eng::Vec2 to = name[5] == 'H' ? eng::Vec2{0, s.height} : eng::Vec2{0, -third};
        // The band removes itself only after the move, so it slides out fully before it
        // disappears.
        band->runAction(eng::Sequence::create({eng::MoveTo::create(seconds, to), eng::RemoveSelf::create()}));
    }
}
