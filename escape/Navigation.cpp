// Turning, the tool buttons, room moves and the music of each room.
#include <cctype>

#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "escape/KelGame.h"
#include "escape/Navigation.h"
#include "escape/Pictures.h"
#include "escape/ViewPictures.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/ScreenRegistry.h"

using kelgame::screen;

namespace {

// Two separate flags, so that the end of a turn, which clears "NoTouch", cannot lift the lock of a
// room move.
bool roomLocked() { return KelD::Yes("NoTouch") || KelD::Yes("NoTouchMovingRoom"); }

constexpr float kTurnSeconds = 0.25f;
constexpr float kViewWidth = 750;

}  // namespace

namespace navigation {

eng::ui::Button* toolButton(const char* picture, const char* name, eng::Vec2 anchor, eng::Vec2 at, int tag) {
    eng::ui::Button* b = eng::ui::Button::create(picture);
    b->setName(name);
    b->setAnchorPoint(anchor);
    b->setPosition(at);
    b->setTag(tag);
    return b;
}

eng::Sprite* mainPicture(const std::string& file, int turn) {
    // The anchor is on the left edge, so x 750 starts the picture just past the right side of the
    // view, and -750 puts its right side at the view's left.
    const float x = turn == kTurnFromRight ? kViewWidth : turn == kTurnFromLeft ? -kViewWidth : 0.f;
    eng::Sprite* pic = eng::Sprite::create(file);
    pic->setAnchorPoint({0, 0.5f});
    pic->setPosition(x, screen().height / 2);
    // KelGame::mainPicture finds the picture again by this name.
    pic->setName(file);
    return pic;
}

void slideTurn(eng::Node* host, eng::Node* incoming, eng::Node* leaving, int turn) {
    KelD::setIt("NoTouch", 1);
    const float y = screen().height / 2;
    incoming->runAction(eng::MoveTo::create(kTurnSeconds, {0, y}));
    // The old picture leaves on the side opposite to the new one: in a turn from the right it goes
    // from 0 to -750 while the other comes from 750 to 0.
    if (leaving) leaving->runAction(eng::MoveTo::create(kTurnSeconds, {turn == kTurnFromRight ? -kViewWidth : kViewWidth, y}));
    // Held by the step, so a rebuild in between cannot free it under us.
    eng::RefPtr<eng::Node> held(leaving);
    host->runAction(eng::Sequence::create({eng::DelayTime::create(kTurnSeconds), eng::CallFunc::create([held] {
                                               if (held) held->removeFromParent();
                                               KelD::setIt("NoTouch", 0);
                                           })}));
}

}  // namespace navigation

void KelGame::touchEventTool(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::BEGAN) return;
    if (roomLocked() || eventLock == 1) return;
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    switch (node->getTag()) {
        case kRight:
        case kLeft: {
            KelD::PlaySE("bootsWalk_03");
            const bool right = node->getTag() == kRight;
            // Directions form a ring from 0 to 3. Adding 3 steps back by one without going
            // negative: left from 0 gives 3, right from 3 gives 0.
            dirID = (dirID + (right ? 1 : 3)) % 4;
            makeMainView(right ? 1 : 2);
            break;
        }
        case kBack:
            KelD::PlaySE("buttonBack");
            handleBack();
            break;
        case kGear:
        case kHint: {
            // Of the tool buttons, a message on screen blocks just these two; turning and going
            // back do not check textLock.
            if (textLock == 1) return;
            const char* name = node->getTag() == kGear ? kSettingsScreen : kHintScreen;
            if (!ScreenRegistry::has(name)) return;  // no screen to go to: keep the music playing
            KelD::StopAllSE();
            KelD::PlaySE("fClick_01");
            if (eng::Scene* next = ScreenRegistry::create(name)) eng::Director::shared().replaceScene(next);
            break;
        }
        default:
            break;
    }
}

// On a main view the button is a room move, if backMoveOf has one for this room and direction. In
// a close-up the row for "lastTag" decides: a target opens that close-up instead, while no row or
// an empty target leads to the main view, built anew.
void KelGame::handleBack() {
    if (viewMode == 0) {
        if (const char* target = backMoveOf(roomID * 10 + dirID)) moveRoom(target);
        return;
    }
    const catalogue::BackRow* row = catalogue::findBack(KelD::strKey("lastTag"));
    if (row && !row->target.empty()) {
        makeDetailView(row->target);
        return;
    }
    if (row && row->stopSounds) KelD::StopAllSE();
    removeDetailBack();
    makeMainView();
}

void KelGame::touchEventMain(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::BEGAN) return;
    if (roomLocked() || detailOpen == 1 || eventLock == 1 || enterLock == 1 || textLock == 1) return;
    // The spot's name is also the name of the close-up it opens.
    if (auto* node = dynamic_cast<eng::Node*>(sender)) makeDetailView(node->getName());
}

// The last two characters of the name must be digits: a name ending in 32 leads to room 3,
// direction 2. Other names are ignored before any lock is set.
void KelGame::moveRoom(const std::string& name) {
    const size_t n = name.size();
    if (n < 2 || !std::isdigit(static_cast<unsigned char>(name[n - 2])) ||
        !std::isdigit(static_cast<unsigned char>(name[n - 1])))
        return;
    KelD::setIt("NoTouchMovingRoom", 1);
    if (btnBack) btnBack->setVisible(false);

    const eng::Size s = screen();
    eng::LayerColor* cover = eng::LayerColor::create({0, 0, 0, 255}, s.width, s.height);
    cover->setOpacity(0);
    addChild(cover, 1022, "moveRoomCover");
    KelD::PlaySE("bootsMoveRoom1");
    // A wait of 0.2 s and a fade of 0.3 s make the cover fully black just as the 0.5 s timer below
    // swaps the scenes.
    cover->runAction(eng::Sequence::create({eng::DelayTime::create(0.2), eng::FadeIn::create(0.3)}));

    const int room = name[name.size() - 2] - '0';
    const int dir = name[name.size() - 1] - '0';
    // The new view is built once, by the new scene, which takes over the black cover's
    // fade-out and the lock until the move's end at 1.1 s.
    after(0.5f, [this, room, dir] {
        roomID = room;
        dirID = dir;
        detailOpen = 0;
        KelD::setIt("LastDirID", dir);
        KelD::setIt("LastRroomID", room);
        KelD::PlaySE("bootsMoveRoom2");
        eng::Director::shared().replaceScene(KelGame::createSceneAfterRoomMove());
    });
}

// The second half of a move: it starts under a black cover that clears in 0.3 s and holds the lock
// for 0.6 s, which with the 0.5 s before the swap makes 1.1 s.
void KelGame::finishRoomMove() {
    const eng::Size s = screen();
    eng::LayerColor* cover = eng::LayerColor::create({0, 0, 0, 255}, s.width, s.height);
    addChild(cover, 1022, "moveRoomCover");
    cover->runAction(eng::FadeOut::create(0.3));
    KelD::setIt("NoTouchMovingRoom", 1);
    after(0.6f, [this, cover] {
        cover->removeFromParent();
        KelD::deleteValue("NoTouchMovingRoom");
    });
}

void KelGame::setBgmVolume() {
    KelD::setBgmVolume(static_cast<float>(KelD::itKey("BgmVol")));
    // The track is chosen now and copied into the timer, so a later change of roomID does not
    // affect it.
    const std::string track = catalogue::musicForRoom(roomID);
    after(0.1f, [track] { KelD::PlayBGM(track, 1.0f); });
}
