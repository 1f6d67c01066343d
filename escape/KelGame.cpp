/*
 * Brings the game scene to life: init seeds a first run's position, onEnter copies the stored
 * position and puzzle values into members and then builds the view, tools and inventory from them.
 * A first run goes on to the opening, a timed sequence under the event lock. A scene made for a
 * room move ends onEnter by finishing that move.
 */
#include "escape/KelGame.h"

#include "services/KelNative.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/Application.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "escape/Pictures.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/ScreenRegistry.h"

using kelgame::screen;

namespace {

// Store keys that only mean something while one game scene runs.
const char* const kSceneKeys[] = {"showingParts", "selectedParts",     "pastRoom", "newRoom", "isModalPartsShow",
                                  "NoTouch",      "NoTouchMovingRoom", "lastTag",  "itemName"};

// The main views there are: rooms 0 and 1 in four directions, 23 and 30 behind doors.
// A stored position outside them (a damaged or hand-edited store) starts at the beach.
bool isMainView(int room, int dir) {
    if (room == 0 || room == 1) return dir >= 0 && dir <= 3;
    // Rooms 2 and 3 have one direction each, so 2 with 3 passes while 2 with 0 is refused.
    return (room == 2 && dir == 3) || (room == 3 && dir == 0);
}

}  // namespace

KelGame::KelGame() = default;

eng::Scene* KelGame::createScene() { return eng::createSceneWith<KelGame>(); }

eng::Scene* KelGame::createSceneAfterRoomMove() {
    eng::Scene* scene = eng::Scene::create();
    KelGame* layer = create();
    if (layer) {
        // Set before the scene can enter, because onEnter reads it to decide whether to finish a
        // move.
        layer->arrivingByRoomMove = true;
        scene->addChild(layer);
    }
    return scene;
}

KelGame* KelGame::create() { return eng::createInitialized<KelGame>(); }

bool KelGame::init() {
    // PlayedOnce is written only when the opening starts, so on a first run this test and the one
    // in onEnter both hold.
    if (KelD::No("PlayedOnce")) {
        KelD::setIt("LastRroomID", 0);
        KelD::setIt("LastDirID", 2);
    }
    scheduleOnce([this](float) { scheduleUpdate(); }, 5.0f, "startUpdate");
    return true;
}

void KelGame::after(float seconds, std::function<void()> fn) {
    // Each call starts its own action on this layer, so delays count from the call and several run
    // side by side instead of queueing.
    runAction(eng::Sequence::create({eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(fn))}));
}

void KelGame::onEnter() {
    eng::Layer::onEnter();

    // Leftovers of an earlier scene go first, before the views and the bar are built.
    for (const char* key : kSceneKeys) KelD::deleteValue(key);
    eventLock = 0;
    detailOpen = 0;
    KelD::setStr("lastPage", "KelGame");
    roomID = KelD::itKey("LastRroomID");
    dirID = KelD::itKey("LastDirID");
    // The fallback changes only the members; the stored position is not rewritten here.
    if (!isMainView(roomID, dirID)) {
        roomID = 0;
        dirID = 2;
    }
    fadeTime = 0.5f;
    EndingFlag = 0;
    d23[0] = KelD::itKey("d23[0]");
    d23[1] = KelD::itKey("d23[1]");
    d23[2] = KelD::itKey("d23[2]");
    loadStoredLockValues();

    makeToolBtns();
    makeMainView(3);

    const eng::Size s = screen();
    btnGear = eng::ui::Button::create("_btnGear.png");
    btnGear->setAnchorPoint({0, 1});
    // The anchor makes this the button's top left corner, so larger margins push it down.
    btnGear->setPosition(0, s.height - headerBannerMargin - safeHeader + 49);
    btnGear->setTag(kGear);
    btnGear->setName("btnGear");
    btnGear->addTouchEventListener([this](eng::Ref* b, eng::ui::TouchEventType t) { touchEventTool(b, t); });
    addChild(btnGear, 1014);

    initPartsIcons();
    // Has to come before playOpening, which sets the lock to 1 for the opening.
    eventLock = 0;

    // The desktop's Escape key stands for the back button, only while it shows.
    eng::TouchDispatcher::shared().addBackKeyHandler(this, [this] {
        if (btnBack && btnBack->isVisible()) touchEventTool(btnBack, eng::ui::TouchEventType::BEGAN);
    });

    if (KelD::No("PlayedOnce")) playOpening();
    if (arrivingByRoomMove) finishRoomMove();
}

void KelGame::onExit() {
    // The handler captures this layer, so it must be gone once the layer leaves the scene.
    eng::TouchDispatcher::shared().removeBackKeyHandlers(this);
    eng::Layer::onExit();
}

void KelGame::playOpening() {
    // Stored at the start, so an opening that is cut short does not play again.
    KelD::setIt("PlayedOnce", 1);
    eventLock = 1;
    // Buttons that were not built are null and skipped. Nothing in this routine shows the buttons
    // again or frees the lock; onEnter is what sets the lock back to 0.
    for (eng::Node* b : {static_cast<eng::Node*>(btnLeft), static_cast<eng::Node*>(btnRight),
                         static_cast<eng::Node*>(btnBack), static_cast<eng::Node*>(btnGear),
                         static_cast<eng::Node*>(btnHint)})
        if (b) b->setVisible(false);

    const eng::Size s = screen();
    eng::Sprite* picture = eng::Sprite::create("KaloaOpening01.jpg");
    picture->setPosition(s.width / 2, s.height / 2);
    addChild(picture, 1002, "KaloaOpening01");

    const bool android = eng::Application::shared().getTargetPlatform() == static_cast<int>(eng::Platform::Android);
    // All times count from the start of the opening: movie at 0.5 s, still picture gone at 13 s
    // behind it, movie gone at 14 s, KelHowTo at 16 s.
    after(0.5f, [this, android, s] {
        if (android) {
            if (getChildByName("videoPlayer")) return;
            eng::VideoPlayer* video = eng::VideoPlayer::create();
            video->setFileName("KaloaOpening02.mp4");
            video->setContentSize({750, 1622});
            video->setAnchorPoint({0.5f, 0.5f});
            video->setScale(1);
            video->setPosition(s.width / 2, s.height / 2);
            video->setKeepAspectRatioEnabled(true);
            video->setUserInputEnabled(false);
            // On the phone the movie is a platform view over the whole game; here it is a
            // node, so it has to sit in front of the opening picture to be seen.
            addChild(video, 1020, "videoPlayer");
            video->play();
        } else {
            KelNative::playVideo("KaloaOpening02.mp4", 1622, s.height / 2);
        }
    });
    after(13.0f, [this] { removeChildByName("KaloaOpening01"); });
    after(14.0f, [this, android] {
        if (android) {
            // The cast gives null for a missing node or another type, so stop is called only on a
            // real player.
            if (auto* v = dynamic_cast<eng::VideoPlayer*>(getChildByName("videoPlayer"))) v->stop();
            removeChildByName("videoPlayer");
        } else {
            KelNative::removeVideo();
        }
    });
    after(16.0f, [this] {
        // With no overlay returned, the opening simply ends without one.
        if (eng::Node* howTo = ScreenRegistry::createOverlay("KelHowTo")) addChild(howTo, 1021);
    });
}

void KelGame::update(float) {
    // Repeated on every update, so a margin set elsewhere lasts only until the next one. Updates
    // begin five seconds after init.
    headerBannerMargin = 0;
    footerBannerMargin = 0;
    if (KelD::Yes("30gateOpen") && btnHint) btnHint->setVisible(false);
}
