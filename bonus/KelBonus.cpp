// The bonus walk: views, close-ups, tool buttons, room moves, music, coins, curtains
// and the movie guide dialog. The movies themselves are in Movies.cpp.
#include "bonus/KelBonus.h"

#include <algorithm>
#include <cstdio>

#include "bonus/BonusPlaces.h"
#include "engine/core/Actions.h"
#include "engine/core/Director.h"
#include "engine/core/Transition.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "escape/Navigation.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelSQLite.h"
#include "services/ModalGate.h"
#include "services/ScreenRegistry.h"

namespace {

constexpr float kRulerY = 350;  // main-view spots are measured from here up

eng::Size screen() { return eng::Director::shared().getVisibleSize(); }
float headerLine() { return screen().height - headerBannerMargin - safeHeader; }
float footerLine() { return footerBannerMargin + safeFooter; }

// Position keys may hold anything an older build or a hand edit left there.
int clampTo(int value, int lo, int hi) { return std::min(std::max(value, lo), hi); }

// Time 0 uses the bare name; at time 2, "00birds" becomes "2_00birds". Room moves go through here
// too, so they can arrive as "2_move30".
std::string timed(const std::string& name) {
    if (B_sceneID <= 0) return name;
    return std::to_string(B_sceneID) + "_" + name;
}

// Accepts "move30" as well as "1_move30". The size test must come before the second compare, which
// would throw on a name shorter than its start position.
bool isRoomMove(const std::string& name) {
    return name.compare(0, 4, "move") == 0 || (name.size() >= 6 && name.compare(2, 4, "move") == 0);
}

}  // namespace

eng::Scene* KelBonus::createScene() {
    eng::Scene* scene = eng::Scene::create();
    if (KelBonus* layer = create()) scene->addChild(layer);
    return scene;
}

KelBonus* KelBonus::create() {
    auto* b = eng::makeAuto<KelBonus>();
    return b->init() ? b : nullptr;
}

bool KelBonus::init() {
    setName("KelBonus");
    return true;
}

// The delay runs as an action of this layer, and several may be pending at once. A node that could
// be removed before fn runs has to be held by the caller, as moveRoom does with its black overlay.
void KelBonus::after(float seconds, std::function<void()> fn) {
    runAction(eng::Sequence::create({eng::DelayTime::create(seconds), eng::CallFunc::create(std::move(fn))}));
}

// Restores the saved position, then builds the tools, the view and the header in that order.
// Clearing NoTouch first matters: moveRoom sets it and then replaces the scene, so the new layer
// is what gives touch back.
void KelBonus::onEnter() {
    eng::Layer::onEnter();
    KelD::setIt("NoTouch", 0);
    B_dirID = clampTo(KelD::itKey("LastB_DirID"), 0, 3);
    B_roomID = clampTo(KelD::itKey("LastB_RroomID"), 0, 3);
    B_sceneID = clampTo(KelD::itKey("LastB_sceneID"), 0, 2);
    // Clamping alone is not enough, as not every room has all four directions. A saved room 2 with
    // direction 0 gives 20, which has no row, so the walk starts at view 0.
    if (!bonus::findPlace(B_roomID * 10 + B_dirID)) B_roomID = B_dirID = 0;
    KelD::setStr("lastPage", "KelBonus");
    // Entered without the title (the ending, the puzzle): the movie table may never have
    // been copied out yet, and nothing may be sold from an empty one.
    KelSQLite::sqliteCreateDataBase("puzzleMov");
    KelD::setIt("0_01upFast", 1);
    KelD::setIt("0_30downFast", 1);
    // Seeds both picture names when none are stored yet, since makeMainView copies the new name
    // into the past one.
    if (KelD::strKey("pastB_Room").empty()) {
        KelD::setStr("pastB_Room", "00.jpg");
        KelD::setStr("newB_Room", "00.jpg");
    }

    // Must come before makeMainView, which shows and hides these three buttons without a null
    // check.
    makeToolBtns();
    makeMainView(3);

    const eng::Size s = screen();
    auto handler = [this](eng::Ref* b, eng::ui::TouchEventType t) { touchEventTool(b, t); };
    for (eng::ui::Button* b : {navigation::toolButton("_btnGear.png", "btnGear", {0, 1}, {0, headerLine() + 49}, kGear),
                               navigation::toolButton("_btnPlay.png", "btnPlay", {1, 1}, {s.width, headerLine() + 49},
                                                      kPlay)}) {
        b->addTouchEventListener(handler);
        addChild(b, kZTools);
    }
    auto* coinBack = eng::Sprite::create("coinBack.png");
    coinBack->setPosition(s.width / 2, headerLine() - 50);
    addChild(coinBack, kZTools, "coinBack");

    showCoinLabel();

    // The back key is the down button, only while it shows: out of a close-up, or the
    // room move from a view whose only way on is down. Layers over the walk take it first.
    eng::TouchDispatcher::shared().addBackKeyHandler(this, [this, handler] { ModalGate::press(btnDown_, handler); });

    // The flag is set whether or not an overlay came back, so the attempt is made once.
    if (KelD::No("watchAboutBonusGame")) {
        if (eng::Node* about = ScreenRegistry::createOverlay("BlxAbout")) addChild(about, kZAbout);
        KelD::setIt("watchAboutBonusGame", 1);
    }
    scheduleUpdate();
}

void KelBonus::onExit() {
    // The handler captures this layer, so it must not stay registered after the layer has left.
    eng::TouchDispatcher::shared().removeBackKeyHandlers(this);
    eng::Layer::onExit();
}

// The three buttons are made once and afterwards only shown or hidden, as the view or close-up
// requires.
void KelBonus::makeToolBtns() {
    const eng::Size s = screen();
    const float y = footerLine() + 10;
    auto handler = [this](eng::Ref* b, eng::ui::TouchEventType t) { touchEventTool(b, t); };
    auto make = [&](const char* picture, const char* name, eng::Vec2 anchor, float x, int tag) {
        eng::ui::Button* b = navigation::toolButton(picture, name, anchor, {x, y}, tag);
        b->addTouchEventListener(handler);
        addChild(b, kZTools);
        return b;
    };
    btnLeft_ = make("_btnLeft.png", "btnLeft", {0, 0}, 0, kLeft);
    btnRight_ = make("_btnRight.png", "btnRight", {1, 0}, s.width, kRight);
    btnDown_ = make("_btnDown.png", "btnDown", {0.5f, 0}, s.width / 2, kDown);
    btnDown_->setVisible(false);
}

// Finds the picture through the stored file name, so the result changes as soon as newB_Room is
// rewritten. Gives nullptr if no name is stored or no child carries it.
eng::Node* KelBonus::mainPicture() const {
    const std::string name = KelD::strKey("newB_Room");
    return name.empty() ? nullptr : getChildByName(name);
}

// Swaps in the picture for the current room, direction and time, which callers set beforehand. The
// type selects the change: a turn slides the old and new pictures, while 4 drops the old one at
// once, as after a close-up or during a room move.
void KelBonus::makeMainView(int type) {
    if (purgeCach) eng::TextureCache::shared().removeUnusedTextures();
    removeMovieMainBack();
    // Held by pointer: the new picture may carry the same name as the old one.
    eng::Node* old = mainPicture();
    const std::string file = KelD::viewNameAtRoomDirBonus() + ".jpg";
    eng::Sprite* pic = navigation::mainPicture(file, type);
    addChild(pic, kZMain);
    // The old node had to be fetched before this point, because mainPicture() looks it up by the
    // key being overwritten here.
    KelD::setStr("pastB_Room", KelD::strKey("newB_Room"));
    KelD::setStr("newB_Room", file);

    // The tool handler passes its button tag as the type, so kRight and kLeft have to agree with
    // the navigation turn values.
    if (type == navigation::kTurnFromRight || type == navigation::kTurnFromLeft) {
        navigation::slideTurn(this, pic, old, type);
    } else if (type == 4 && old && old != pic) {
        old->removeFromParent();
    }

    makeOrUpdateMainViewBtnAndParts();
    // Saved after each change of view. onEnter reads these keys back, and moveRoom depends on that
    // when it opens a fresh scene.
    KelD::setIt("LastB_DirID", B_dirID);
    KelD::setIt("LastB_RroomID", B_roomID);
    KelD::setIt("LastB_sceneID", B_sceneID);
}

// Returns the layer to its main-view state and fills the new picture. The ruler and spots are
// children of the picture, so they move with it and go when it goes.
void KelBonus::makeOrUpdateMainViewBtnAndParts() {
    eng::Node* pic = mainPicture();
    if (!pic) return;
    auto* ruler = eng::Sprite::create("ruler0.png");
    ruler->setAnchorPoint({0, 0});
    ruler->setPosition(0, kRulerY);
    pic->addChild(ruler, 1002, "ruler");
    insideDetail_ = false;
    // Sets the usual buttons first; addPlaceButtons then reverses them for a view whose only way
    // on is down.
    btnLeft_->setVisible(true);
    btnRight_->setVisible(true);
    btnDown_->setVisible(false);
    // Room and time are read when the delay ends, not now.
    after(0.1f, [this] { setBgmAndVolume(); });
    addPlaceButtons();
}

// Spots get the name for the current time, whereas movie buttons get the bare movie name and their
// slot index. A view without a row gets no buttons.
void KelBonus::addPlaceButtons() {
    const bonus::Place* place = bonus::findPlace(B_roomID * 10 + B_dirID);
    if (!place) return;
    for (const bonus::Spot& s : place->spots) setBtnAtMain(s.x1, s.y1, s.x2, s.y2, timed(s.target));
    for (size_t i = 0; i < place->movies.size(); ++i) setMovieBtnAtMain(static_cast<int>(i), place->movies[i]);
    if (place->downOnly) {
        btnLeft_->setVisible(false);
        btnRight_->setVisible(false);
        btnDown_->setVisible(true);
    }
}

// Turns two corners into a size and a lower left position: 200, 300, 600, 600 gives a 400 by 300
// button at (200, 300). The second corner must therefore be above and to the right of the first.
// The button's name is its target, which the touch handlers read back.
eng::ui::Button* KelBonus::makeSpot(float x1, float y1, float x2, float y2, const std::string& name) {
    auto* b = eng::ui::Button::create("_btnTr30.png");
    b->setScale9Enabled(true);
    b->setContentSize({x2 - x1, y2 - y1});
    b->setAnchorPoint({0, 0});
    b->setPosition(x1, y1);
    b->setPressedActionEnabled(false);
    b->setName(name);
    return b;
}

// Both heights are raised by kRulerY, so the size is unchanged: a spot from 300 to 650 lies at 650
// to 1000 on the picture.
void KelBonus::setBtnAtMain(float x1, float y1, float x2, float y2, const std::string& name) {
    eng::Node* pic = mainPicture();
    if (!pic) return;
    eng::ui::Button* b = makeSpot(x1, y1 + kRulerY, x2, y2 + kRulerY, name);
    b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEventMain(s, t); });
    pic->addChild(b, kZSpot);
}

void KelBonus::touchEventMain(eng::Ref* sender, eng::ui::TouchEventType type) {
    // Main spots remain in place under an open close-up; detailOpen_ keeps them from reacting
    // there.
    if (type != eng::ui::TouchEventType::BEGAN || KelD::Yes("NoTouch") || detailOpen_) return;
    if (auto* node = dynamic_cast<eng::Node*>(sender)) makeDetailView(node->getName());
}

void KelBonus::touchEventTool(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::BEGAN || KelD::Yes("NoTouch")) return;
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    auto& director = eng::Director::shared();
    switch (node->getTag()) {
        case kRight:
        case kLeft:
            KelD::PlaySE("bootsWalk_03");
            // Adding 3 modulo 4 is one step left without going negative: from 0 to 3. A right turn
            // from 3 wraps to 0.
            B_dirID = (B_dirID + (node->getTag() == kRight ? 1 : 3)) % 4;
            makeMainView(node->getTag());
            break;
        case kDown: {
            KelD::PlaySE("buttonBack");
            const int u = B_roomID * 10 + B_dirID;
            // On a main view, down works only from 30 and 23. These moves reverse the spots
            // "move30" in view 12 and "move23" in view 13, since moveRoom takes its target from
            // the last two digits.
            if (!insideDetail_) {
                if (u == 30) moveRoom("room12");
                else if (u == 23) moveRoom("room13");
                break;
            }
            // At time 0, "02barCounter" steps back to "02bar". That call stores "02bar" as
            // lastTag, and as its row has no parent, the next press closes the frame.
            // "1_02barCounter" closes at the first press.
            const std::string last = KelD::strKey("lastTag");
            const bonus::Detail* d = bonus::findDetail(last);
            // Only the plain names step back to their parent; prefixed ones close.
            if (d && d->backTo && bonus::withoutTimePrefix(last) == last) {
                makeDetailView(d->backTo);
            } else {
                removeDetailBack();
                makeMainView(4);
            }
            break;
        }
        case kGear:
            KelD::PlaySE("fClick_01");
            // The walk stays on screen if no scene could be created.
            if (eng::Scene* next = ScreenRegistry::create("BlxSet")) director.replaceScene(next);
            break;
        case kPlay:
            KelD::PlaySE("fClick_01");
            KelD::setIt("lastCoinNum", KelD::itKey("coin"));
            if (eng::Scene* next = ScreenRegistry::create("BlxGame"))
                director.replaceScene(eng::TransitionSlide::create(0.2, next, eng::TransitionSlide::From::Right));
            break;
        default:
            break;
    }
}

// Opens a close-up, or starts a room move when the name is one. The row is found without the time
// prefix but the picture is loaded with it, so one row serves all times of day.
void KelBonus::makeDetailView(const std::string& name) {
    btnLeft_->setVisible(false);
    btnRight_->setVisible(false);
    btnDown_->setVisible(true);
    removeMovieMainBack();
    insideDetail_ = true;
    // The down button reads this to decide between stepping back and closing.
    KelD::setStr("lastTag", name);
    if (isRoomMove(name)) {
        moveRoom(name);
        return;
    }
    const bonus::Detail* d = bonus::findDetail(name);
    if (!d) return;
    // The picture must be in place before the buttons, which attach to whatever GetNewDetailRoom()
    // finds.
    AddOrUpdateBaseView(name);
    KelD::PlaySE(d->sound);
    addDetailButtons(name);
}

// Targets in the row are bare, so they get the prefix for the current time here; movie names are
// passed on bare with their slot index.
void KelBonus::addDetailButtons(const std::string& name) {
    const bonus::Detail* d = bonus::findDetail(name);
    if (!d) return;
    for (const bonus::Spot& s : d->spots) setBtnAtDetail(s.x1, s.y1, s.x2, s.y2, timed(s.target));
    for (size_t i = 0; i < d->movies.size(); ++i) setMovieBtnAtDetail(static_cast<int>(i), d->movies[i]);
}

// Shows a picture in the close-up frame, making the frame for the first close-up and reusing it
// for those opened from there. A .png is used if no .jpg of that name is found.
void KelBonus::AddOrUpdateBaseView(const std::string& name) {
    KelD::setStr("AddOrUpdatedTag", name);
    std::string file = name + ".jpg";
    if (eng::FileUtils::shared().fullPathFor(file).empty()) file = name + ".png";

    eng::Node* frame = getChildByName("detailBack");
    eng::Node* old = nullptr;
    if (!frame) {
        frame = eng::Sprite::create("detailBack.png");
        frame->setPosition(screen().width / 2, detailY_rate * screen().height);
        addChild(frame, kZDetail, "detailBack");
    } else {
        // Fetched before newDetailRoom changes below, since the lookup goes by that key.
        old = GetNewDetailRoom();
        KelD::setStr("pastDetailRoom", KelD::strKey("newDetailRoom"));
    }
    auto* pic = eng::Sprite::create(file);
    const eng::Size fs = frame->getContentSize();
    pic->setPosition(fs.width / 2, fs.height / 2);
    // The child is named after the file, extension included, because GetNewDetailRoom compares
    // against exactly that string.
    frame->addChild(pic, kZDetail, file);
    KelD::setStr("newDetailRoom", file);
    if (old && old != pic) old->removeFromParent();  // its spots and buttons go with it
    detailOpen_ = true;
}

// Gives nullptr while no frame is open or no child has the stored name.
eng::Node* KelBonus::GetNewDetailRoom() {
    eng::Node* frame = getChildByName("detailBack");
    if (!frame) return nullptr;
    const std::string name = KelD::strKey("newDetailRoom");
    // The newest child of that name: an old picture may share it for a moment.
    eng::Node* found = nullptr;
    for (eng::Node* c : frame->getChildren())
        if (c->getName() == name) found = c;
    return found;
}

// Close-up spots are measured from the bottom of their own picture, so unlike main-view spots they
// get no kRulerY.
void KelBonus::setBtnAtDetail(float x1, float y1, float x2, float y2, const std::string& name) {
    eng::Node* pic = GetNewDetailRoom();
    if (!pic) return;
    eng::ui::Button* b = makeSpot(x1, y1, x2, y2, name);
    b->addTouchEventListener([this](eng::Ref* s, eng::ui::TouchEventType t) { touchEventDetail(s, t); });
    pic->addChild(b, kZSpot);
}

// No detailOpen_ test here: these spots exist only inside an open close-up.
void KelBonus::touchEventDetail(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type != eng::ui::TouchEventType::BEGAN || KelD::Yes("NoTouch")) return;
    if (auto* node = dynamic_cast<eng::Node*>(sender)) makeDetailView(node->getName());
}

// Removes the frame with its picture and buttons. The side buttons and insideDetail_ are left
// alone, so makeMainView has to follow, as it does in the down button's case.
void KelBonus::removeDetailBack() {
    removeChildByName("detailBack");
    btnDown_->setVisible(false);
    detailOpen_ = false;
}

// Takes room and direction from the last two characters, so "move30", "1_move30" and "room12" all
// work: the first two give room 3, direction 0. The screen darkens from 0.2 to 0.5 seconds, the
// view changes at 0.5, the black fades until 0.8, and a fresh scene opens at 1.1.
void KelBonus::moveRoom(const std::string& target) {
    if (target.size() < 2) return;
    const int room = target[target.size() - 2] - '0';
    const int dir = target[target.size() - 1] - '0';
    // Other characters fall outside 0 to 3 as well, so a name without two fitting digits stops
    // here, before touch is locked.
    if (room < 0 || room > 3 || dir < 0 || dir > 3) return;
    btnDown_->setVisible(false);
    // A second tap during the move would start another one over it.
    KelD::setIt("NoTouch", 1);
    const eng::Size s = screen();
    auto* black = eng::LayerColor::create({0, 0, 0, 255}, s.width, s.height);
    black->setOpacity(0);
    addChild(black, kZMovieBack, "blackMove");
    KelD::PlaySE("bootsMoveRoom1");
    black->runAction(eng::Sequence::create({eng::DelayTime::create(0.2), eng::FadeIn::create(0.3)}));
    // Keeps the overlay alive until the delayed step has used it.
    eng::RefPtr<eng::Node> hold(black);
    after(0.5f, [this, room, dir, hold] {
        B_roomID = room;
        B_dirID = dir;
        detailOpen_ = false;
        removeChildByName("detailBack");
        makeMainView(4);
        KelD::PlaySE("bootsMoveRoom2");
        hold->runAction(eng::FadeOut::create(0.3));
    });
    // Captures nothing: the new scene finds its position in the keys that makeMainView saved at
    // 0.5 seconds. NoTouch stays set until its onEnter.
    after(1.1f, [] { eng::Director::shared().replaceScene(KelBonus::createScene()); });
}

// Room 0 plays the beach track at the set volume at any time of day. The other rooms have their
// own track at time 0; at times 1 and 2 they play the beach track at a fifth, so a BgmVol of 1
// becomes 0.2.
void KelBonus::setBgmAndVolume() {
    const float volume = static_cast<float>(KelD::itKey("BgmVol"));
    if (B_roomID == 0) {
        KelD::setBgmVolume(volume);
        KelD::PlayBGM("KaloaBeach01_1m", 1.0f);
    } else if (B_sceneID == 0) {
        // Also at time 0, or the lowered evening volume would stay after a time change.
        KelD::setBgmVolume(volume);
        KelD::PlayBGM("BirdsAndBeach03", 1.0f);
    } else {
        KelD::setBgmVolume(0.2f * volume);
        KelD::PlayBGM("KaloaBeach01_1m", 1.0f);
    }
}

// The first call creates the label and returns. Later calls lock touch for half a second, swell
// the label, and then write the new amount.
void KelBonus::showCoinLabel() {
    const std::string coins = std::to_string(KelD::itKey("coin"));
    auto* label = dynamic_cast<eng::Label*>(getChildByName("coinLabel"));
    if (!label) {
        label = KelD::createPuzzleNumLabel(coins, 50, eng::Color3B::white());
        label->setPosition(0.71f * screen().width, headerLine() - 38);
        addChild(label, kZCoinLabel, "coinLabel");
        return;
    }
    KelD::setIt("NoTouch", 1);
    label->runAction(eng::Sequence::create({eng::ScaleTo::create(0.5, 1.5f), eng::ScaleTo::create(0, 1.0f)}));
    eng::RefPtr<eng::Label> hold(label);
    after(0.5f, [hold] {
        KelD::PlaySE("GetCoin");
        // Reads the coins again, so a change made during the swell is included.
        hold->setString(std::to_string(KelD::itKey("coin")));
        KelD::setIt("NoTouch", 0);
    });
}

// Two black halves slide in from above and below and meet at mid-height. Touch is locked from the
// start and stays so until removeBlackMove releases it.
void KelBonus::showBlackMove(float t) {
    KelD::setIt("NoTouch", 1);
    const eng::Size s = screen();
    auto* header = eng::LayerColor::create({0, 0, 0, 255}, s.width, s.height / 2);
    header->setPosition(0, s.height);
    addChild(header, kZCurtain, "blackHeader");
    header->runAction(eng::MoveTo::create(t, {0, s.height / 2}));
    auto* footer = eng::LayerColor::create({0, 0, 0, 255}, s.width, s.height / 2);
    footer->setPosition(0, -s.height / 2);
    addChild(footer, kZCurtain, "blackFooter");
    footer->runAction(eng::MoveTo::create(t, {0, 0}));

    after(t, [this, s, t] {
        eng::Label* loading = KelD::createLabel("Loading data ...", 50);
        loading->setPosition(s.width / 2, 0.3f * s.height);
        addChild(loading, kZCurtain, "loadingLabel");
        auto* spinner = eng::Sprite::create("Loading.png");
        spinner->setPosition(s.width / 2, s.height / 2);
        spinner->runAction(eng::RepeatForever::create(eng::RotateBy::create(0.8, 360)));
        addChild(spinner, kZCurtain, "loadingSpinner");
        (void)t;
    });
    // The loading text and spinner show for two seconds, however long the wait is: with t at 0.5
    // they appear at 0.5 and go at 2.5.
    after(t + 2.f, [this] {
        removeChildByName("loadingLabel");
        removeChildByName("loadingSpinner");
    });
}

// Touch returns as the curtains begin to open, not when they are gone. If no curtains are closed,
// that release is all that happens.
void KelBonus::removeBlackMove(float t) {
    KelD::setIt("NoTouch", 0);
    const eng::Size s = screen();
    if (eng::Node* header = getChildByName("blackHeader")) {
        header->setName("");  // a new pair may close before this one has gone
        header->runAction(eng::Sequence::create({eng::MoveTo::create(t, {0, s.height}), eng::RemoveSelf::create()}));
    }
    if (eng::Node* footer = getChildByName("blackFooter")) {
        footer->setName("");
        footer->runAction(
            eng::Sequence::create({eng::MoveTo::create(t, {0, -s.height / 2}), eng::RemoveSelf::create()}));
    }
}

// Asks before a movie plays. The caller leaves the movie's name in tmpTagName, and
// touchEventGuideModal picks it up if the user agrees.
void KelBonus::showGuideModal() {
    // Stops the walk's own handlers; the dialog's buttons still respond because their handler does
    // not check this flag.
    KelD::setIt("NoTouch", 1);
    const eng::Size s = screen();
    eng::Sprite* back = KelD::createBonusBack();
    back->setName("BackgroundGuide");
    addChild(back, kZDialog);

    // Both sides follow the screen width, so the frame keeps its 2 to 3 shape: a width of 750
    // gives 675 by 1012.5. They are kept as members because the checkbox is laid out again after
    // each tap.
    guideWidth_ = 0.9f * s.width;
    guideHeight_ = 1.35f * s.width;
    const float W = guideWidth_, H = guideHeight_;
    eng::ui::Button* frame = KelD::createFlexSprite(W, H, "_frame7.png");
    frame->setName("guideFrame");
    frame->setPosition(s.width / 2, s.height / 2);
    addChild(frame, kZDialog);
    guideFrame_ = frame;

    eng::Label* title = KelD::createLabel(KelD::localizeText("ご案内"), 60);
    title->setTextColor({255, 229, 91, 255});
    title->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    title->setWidth(0.89f * W);
    title->setPosition(0.5f * W, 0.92f * H);
    frame->addChild(title);

    const std::string guideText = KelD::localizeText("この動画はより映像に没頭していただけるようにスキップボタンは表示されません。¥¥動画再生終了まで"
                           "リラックスしてご覧ください。¥¥また、通信状態により再生されるまでしばらく時間がかかる場合がござい"
                           "ます。ご了承下さい。");
    eng::Label* text = KelD::createLabel(guideText, 36);
    text->setAdditionalKerning(KelD::kerningFor(guideText, -7));
    text->setTextColor({219, 255, 255, 255});
    text->setHorizontalAlignment(eng::TextHAlignment::LEFT);
    text->setWidth(0.89f * W);
    text->setPosition(0.5f * W, 0.6f * H);
    frame->addChild(text);

    auto handler = [this](eng::Ref* b, eng::ui::TouchEventType t) { touchEventGuideModal(b, t); };
    struct Row {
        const char* text;
        float x;
        int tag;
        const char* name;
    };
    for (const Row& r : {Row{"再生中止", 0.5f * W - 0.22f * W, kGuideStop, "btnGuideStop"},
                         Row{"了解して再生", 0.5f * W + 0.22f * W, kGuidePlay, "btnGuidePlay"}}) {
        eng::ui::Button* b = KelD::createBtn(KelD::localizeText(r.text), r.x, 0.23f * H, 0.4f * W, 0.2f * W, r.tag, 45);
        b->setName(r.name);
        b->addTouchEventListener(handler);
        frame->addChild(b);
        // The back key stops, as the dialog's cancel does; the movie beneath never sees it.
        if (r.tag == kGuideStop)
            eng::TouchDispatcher::shared().addBackKeyHandler(frame, [b, handler] { ModalGate::press(b, handler); });
    }
    eng::Label* noMore = KelD::createLabel(KelD::localizeText("今後このメッセージを表示しない"), 30);
    noMore->setHorizontalAlignment(eng::TextHAlignment::LEFT);
    noMore->setWidth(0.7f * W);
    noMore->setAnchorPoint({0, 0.5f});
    noMore->setPosition(0.25f * W, 0.08f * H);
    frame->addChild(noMore);
    createOrUpdateNoMoreBtn();
}

// Replaces the checkbox instead of editing it, so its mark matches the stored NoMoreDialog value.
// Does nothing once the dialog is closed.
void KelBonus::createOrUpdateNoMoreBtn() {
    if (!guideFrame_) return;
    guideFrame_->removeChildByName("btnNoMore");
    const float W = guideWidth_, H = guideHeight_;
    eng::ui::Button* box = KelD::createBtn(KelD::Yes("NoMoreDialog") ? "x" : "", 0.15f * W, 0.08f * H, 0.1f * W,
                                           0.1f * W, kGuideNoMore, 60);
    box->setName("btnNoMore");
    box->addTouchEventListener([this](eng::Ref* b, eng::ui::TouchEventType t) { touchEventGuideModal(b, t); });
    guideFrame_->addChild(box);
}

// Clicks on the press but acts on the release, unlike the walk's buttons, which act on the press.
// A touch that ends in another way changes nothing.
void KelBonus::touchEventGuideModal(eng::Ref* sender, eng::ui::TouchEventType type) {
    if (type == eng::ui::TouchEventType::BEGAN) {
        KelD::PlaySE("fClick_01");
        return;
    }
    if (type != eng::ui::TouchEventType::ENDED) return;
    auto* node = dynamic_cast<eng::Node*>(sender);
    if (!node) return;
    // Copied now, because removing the frame below takes the pressed button with it.
    const int tag = node->getTag();
    if (tag == kGuideNoMore) {
        KelD::setIt("NoMoreDialog", KelD::Yes("NoMoreDialog") ? 0 : 1);
        createOrUpdateNoMoreBtn();  // frees the pressed box: touch nothing after this
        return;
    }
    if (tag != kGuideStop && tag != kGuidePlay) return;
    // Touch is released and the dialog removed before playMovie, so nothing here can undo a lock
    // taken while the movie starts.
    KelD::setIt("NoTouch", 0);
    removeChildByName("BackgroundGuide");
    if (guideFrame_) {
        guideFrame_->removeFromParent();
        // createOrUpdateNoMoreBtn tests this pointer, so it must not outlive the frame.
        guideFrame_ = nullptr;
    }
    if (tag == kGuidePlay) {
        const std::string movie = KelD::strKey("tmpTagName");
        // Cleared before playing, so one request cannot start the movie twice. With no name
        // stored, the dialog just closes.
        KelD::setStr("tmpTagName", "");
        if (!movie.empty()) playMovie(movie);
    }
}

// A new message replaces the one still showing, so they never overlap; each goes by itself after
// 2.5 seconds. The Japanese text is what localizeText looks up.
void KelBonus::showShortMessage(const std::string& japanese) {
    removeChildByName("bonusMessage");
    eng::Label* label = KelD::createLabel(KelD::localizeText(japanese), 40);
    label->setHorizontalAlignment(eng::TextHAlignment::CENTER);
    label->setWidth(0.9f * screen().width);
    label->setPosition(screen().width / 2, 0.4f * screen().height);
    label->runAction(eng::Sequence::create({eng::DelayTime::create(2.5), eng::RemoveSelf::create()}));
    addChild(label, kZDialog, "bonusMessage");
}
