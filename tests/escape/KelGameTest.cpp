/*
 * Plays the escape game headless and checks what the player would see and what gets saved. A test
 * usually writes the saved keys, builds the game scene, hands buttons or spots straight to the
 * touch handlers, and then reads the node tree, the KelD keys and the globals roomID and dirID.
 * Slides, fades and messages need simulated time, and taps are refused while they run, so the
 * waits between steps matter. A room move or the end of the opening replaces the whole KelGame,
 * after which the game has to be looked up again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "escape/Catalogue.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/media/VideoPlayer.h"
#include "engine/platform/AssetAudit.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "escape/InventoryBar.h"
#include "escape/KelGame.h"
#include "escape/ViewPictures.h"
#include "engine/render/Texture.h"
#include "screens/KelHowTo.h"
#include "services/KelData.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/ScreenRegistry.h"
#include "support/Harness.h"

namespace {

using testing_support::HeadlessApp;

// Holds the running app and the lookups the tests share. The lookups start from the running scene
// at the moment of the call, so they keep working after a scene has been replaced.
class GameTest : public ::testing::Test {
protected:
    HeadlessApp app;

    // A continued game at the given view, after the opening has been seen.
    KelGame* start(int room, int dir, const std::vector<std::string>& flags = {}) {
        // These keys are written before the scene is created because the game picks its first view
        // from them. PlayedOnce skips the opening; room 1 with direction 3 opens view 13.
        KelD::setIt("PlayedOnce", 1);
        KelD::setIt("LastRroomID", room);
        KelD::setIt("LastDirID", dir);
        // Flags are set here but not cleared. A test that calls this repeatedly with different
        // flags has to reset the earlier ones itself.
        for (const auto& f : flags) KelD::setIt(f, 1);
        eng::Director::shared().replaceScene(KelGame::createScene());
        app.frames(1);
        return game();
    }

    // Gives null when another kind of screen is running, which the gear and hint test uses to see
    // that the game has been left.
    static KelGame* game() {
        eng::Scene* s = eng::Director::shared().getRunningScene();
        return s ? dynamic_cast<KelGame*>(s->mainLayer()) : nullptr;
    }

    // Accepts null, so a missing node counts as not shown. Visibility is asked through the tree,
    // so a hidden parent counts too.
    static bool shown(const eng::Node* n) { return n && n->isVisibleInTree(); }

    // Looks the picture up at each call, since a turn puts a new one in place. Needs a running
    // game; the result is null when the view does not offer that spot.
    eng::Node* onMain(const std::string& name) {
        eng::Node* pic = game()->mainPicture();
        return pic ? pic->getChildByName(name) : nullptr;
    }
};

TEST_F(GameTest, FirstLaunchPlaysTheOpeningWithTapsRefused) {
    eng::Director::shared().replaceScene(KelGame::createScene());
    app.frames(1);
    KelGame* g = game();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(KelD::itKey("LastRroomID"), 0);
    EXPECT_EQ(KelD::itKey("LastDirID"), 2);
    // Already 1 after the first frame, while the opening is still to run, so the flag marks that
    // it was started and not that it was watched to the end.
    EXPECT_EQ(KelD::itKey("PlayedOnce"), 1);
    EXPECT_EQ(g->eventLock, 1);
    EXPECT_EQ(KelD::strKey("newRoom"), "02.jpg");
    EXPECT_NE(app.findNode("KaloaOpening01"), nullptr);
    EXPECT_FALSE(shown(g->btnRight));

    app.seconds(1.0);
    EXPECT_NE(g->getChildByName("videoPlayer"), nullptr);
    // Taps at the arrows' places and on a spot do nothing while the opening runs.
    g->touchEventTool(g->btnRight, eng::ui::TouchEventType::BEGAN);
    g->touchEventMain(onMain("02bar"), eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(dirID, 2);
    EXPECT_EQ(g->detailOpen, 0);

    app.seconds(12.5);  // 13.5 s
    EXPECT_EQ(g->getChildByName("KaloaOpening01"), nullptr);
    app.seconds(1.0);  // 14.5 s
    EXPECT_EQ(g->getChildByName("videoPlayer"), nullptr);
    // The movie's decoder, pictures and texture went with it.
    EXPECT_EQ(eng::VideoPlayer::heldByAllPlayers().decoders, 0);
    EXPECT_EQ(eng::VideoPlayer::heldByAllPlayers().bytes, 0u);
    // Picture and movie are both gone by now, yet the arrow is still refused and the same game is
    // running. The lock lasts until the how-to page has been closed.
    g->touchEventTool(g->btnLeft, eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(dirID, 2);
    EXPECT_EQ(game(), g);
    EXPECT_EQ(g->getChildByName("howTo"), nullptr);

    app.seconds(1.6);  // 16.1 s: the how-to page, then a fresh scene once it is closed
    KelHowTo* howTo = nullptr;
    for (eng::Node* c : g->getChildren())
        if (auto* h = dynamic_cast<KelHowTo*>(c)) howTo = h;
    ASSERT_NE(howTo, nullptr);
    EXPECT_EQ(howTo->getLocalZOrder(), 1021);
    app.seconds(1.1);
    app.tap(375, 600);
    app.frames(1);
    KelGame* fresh = game();
    ASSERT_NE(fresh, nullptr);
    // From here on the old pointer is only compared and not followed, because the scene that held
    // it has been replaced.
    EXPECT_NE(fresh, g);
    EXPECT_EQ(fresh->eventLock, 0);
    // Room and direction are read as one two-digit view number: room 0 and direction 2 give 2, the
    // view whose picture is 02.jpg.
    EXPECT_EQ(roomID * 10 + dirID, 2);
    EXPECT_TRUE(shown(fresh->btnLeft));
    EXPECT_TRUE(shown(fresh->btnRight));
    EXPECT_TRUE(shown(fresh->btnHint));
    EXPECT_TRUE(shown(fresh->btnGear));
    EXPECT_EQ(app.findNode("KaloaOpening01"), nullptr);
}

TEST_F(GameTest, ContinuedGameStartsUnlockedAtTheSavedView) {
    // Leftovers as an earlier session could have saved them. The new scene must clear both, so
    // that no item starts out selected and no spot counts as the last one tapped.
    KelD::setStr("selectedParts", "p_bar.png");
    KelD::setStr("lastTag", "02bar");
    KelGame* g = start(1, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->eventLock, 0);
    EXPECT_EQ(g->viewMode, 0);
    EXPECT_EQ(KelD::strKey("selectedParts"), "");
    EXPECT_EQ(KelD::strKey("lastTag"), "");
    EXPECT_EQ(KelD::strKey("lastPage"), "KelGame");
    EXPECT_EQ(KelD::strKey("newRoom"), "11.jpg");
    EXPECT_TRUE(shown(g->btnLeft));
    EXPECT_TRUE(shown(g->btnRight));
    EXPECT_TRUE(shown(g->btnGear));
    EXPECT_FALSE(shown(g->btnBack));
    EXPECT_EQ(app.findNode("KaloaOpening01"), nullptr);
}

TEST_F(GameTest, TurningWrapsAroundAndSlidesFromTheSide) {
    struct Case {
        int from;
        KelGame::Tool button;
        int to;
        float startX;
    };
    // Directions run from 0 to 3 and wrap: right from 3 gives 0, left from 0 gives 3. The new
    // picture starts one width of 750 to the side of the button pressed and slides to 0.
    const Case cases[] = {{3, KelGame::kRight, 0, 750}, {0, KelGame::kLeft, 3, -750}, {1, KelGame::kRight, 2, 750}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from * 10 + c.button);
        KelGame* g = start(0, c.from);
        const std::string oldName = g->mainPicture()->getName();
        g->touchEventTool(c.button == KelGame::kRight ? g->btnRight : g->btnLeft, eng::ui::TouchEventType::BEGAN);
        EXPECT_EQ(dirID, c.to);
        eng::Node* pic = g->mainPicture();
        ASSERT_NE(pic, nullptr);
        EXPECT_EQ(pic->getName(), "0" + std::to_string(c.to) + ".jpg");
        EXPECT_FLOAT_EQ(pic->getPositionX(), c.startX);
        // Raised for the length of the slide. Once it has ended, the old picture must be gone, the
        // flag lowered and the new direction saved.
        EXPECT_EQ(KelD::itKey("NoTouch"), 1);
        app.seconds(0.3);
        EXPECT_FLOAT_EQ(pic->getPositionX(), 0);
        EXPECT_EQ(g->getChildByName(oldName), nullptr);
        EXPECT_EQ(KelD::itKey("NoTouch"), 0);
        EXPECT_EQ(KelD::itKey("LastDirID"), c.to);
    }
}

TEST_F(GameTest, MusicOfTheRoomGoesOnAcrossTurns) {
    KelGame* g = start(0, 0);
    app.seconds(0.2);
    auto& audio = eng::AudioManager::shared();
    EXPECT_EQ(audio.currentMusic(), "KaloaBeach01_1m");
    // Right on even rounds and left on odd ones, so the direction goes 1, 0, 1, 0, 1 and the room
    // stays 0. The track must neither change nor stop on the way.
    for (int i = 0; i < 5; ++i) {
        g->touchEventTool(i % 2 ? g->btnLeft : g->btnRight, eng::ui::TouchEventType::BEGAN);
        app.seconds(0.3);
        EXPECT_EQ(audio.currentMusic(), "KaloaBeach01_1m");
        EXPECT_TRUE(audio.isMusicPlaying());
    }
    start(1, 0);
    app.seconds(0.2);
    EXPECT_EQ(audio.currentMusic(), "BirdsAndBeach03");
}

TEST_F(GameTest, TapsDuringTheSlideAreIgnored) {
    KelGame* g = start(0, 1);
    g->touchEventTool(g->btnRight, eng::ui::TouchEventType::BEGAN);
    ASSERT_EQ(dirID, 2);
    // Five frames leave the slide unfinished, so both the arrow and the spot have to be refused.
    // The same spot works once the slide is over.
    app.frames(5);
    g->touchEventTool(g->btnRight, eng::ui::TouchEventType::BEGAN);
    g->touchEventMain(onMain("02bar"), eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(dirID, 2);
    EXPECT_EQ(g->detailOpen, 0);
    EXPECT_EQ(g->getChildByName("detailBack"), nullptr);
    app.seconds(0.3);
    g->touchEventMain(onMain("02bar"), eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(g->detailOpen, 1);
}

TEST_F(GameTest, BackFromTheDoorViewsMovesRoomAfterTheFade) {
    struct Case {
        int room, dir, backRoom, backDir;
    };
    // View 30 leads back to 12 and view 23 to 13. These views show the back button in place of the
    // arrows.
    for (const Case c : {Case{3, 0, 1, 2}, Case{2, 3, 1, 3}}) {
        SCOPED_TRACE(c.room * 10 + c.dir);
        KelGame* g = start(c.room, c.dir);
        EXPECT_TRUE(shown(g->btnBack));
        EXPECT_FALSE(shown(g->btnLeft));
        EXPECT_FALSE(shown(g->btnRight));
        g->touchEventTool(g->btnBack, eng::ui::TouchEventType::BEGAN);
        EXPECT_EQ(KelD::itKey("NoTouchMovingRoom"), 1);
        eng::Node* cover = g->getChildByName("moveRoomCover");
        ASSERT_NE(cover, nullptr);
        // At 0.45 s the cover is nearly opaque but the old game still runs, so the change of scene
        // stays hidden behind it. At 1.2 s the new game is in place and the move's lock is
        // released.
        app.seconds(0.45);
        EXPECT_GT(cover->getOpacity(), 200);
        EXPECT_EQ(game(), g);
        app.seconds(0.75);  // past 1.1 s
        KelGame* next = game();
        ASSERT_NE(next, nullptr);
        EXPECT_NE(next, g);
        EXPECT_EQ(roomID, c.backRoom);
        EXPECT_EQ(dirID, c.backDir);
        EXPECT_EQ(KelD::itKey("LastRroomID"), c.backRoom);
        EXPECT_EQ(KelD::itKey("NoTouchMovingRoom"), 0);
        EXPECT_TRUE(shown(next->btnLeft));
    }
}

TEST_F(GameTest, EscapeKeyIsBackOnlyWhileTheBackButtonShows) {
    KelGame* g = start(0, 2);
    // View 02 has no back button showing, so the key must change nothing here. With the close-up
    // open the button shows, and the same key closes it.
    eng::TouchDispatcher::shared().dispatchBackKey();
    EXPECT_EQ(g->viewMode, 0);
    g->makeDetailView("02bar");
    eng::TouchDispatcher::shared().dispatchBackKey();
    EXPECT_EQ(g->viewMode, 0);
    EXPECT_EQ(g->getChildByName("detailBack"), nullptr);
}

TEST_F(GameTest, View13FollowsTheDoor) {
    struct Case {
        int door;
        const char* picture;
        const char* spot;
        const char* absent;
    };
    for (const Case c : {Case{0, "13-0.jpg", "13door", "move23"}, Case{1, "13-1.jpg", "move23", "13door"}}) {
        SCOPED_TRACE(c.door);
        // One flag decides both the photo and the spot. Closed gives 13-0.jpg with the spot that
        // opens the close-up; open gives 13-1.jpg with the way on to view 23.
        KelD::setIt("13doorOpen", c.door);
        start(1, 3);
        EXPECT_EQ(KelD::strKey("newRoom"), c.picture);
        EXPECT_NE(onMain(c.spot), nullptr);
        EXPECT_EQ(onMain(c.absent), nullptr);
    }
}

TEST_F(GameTest, View12DrawsTheGlassOverTheGear) {
    struct Case {
        std::vector<std::string> flags;
        bool glass, gear;
    };
    // Either glass flag is enough to draw the glass, and the glass hides the gear: with both
    // 12glass_2_Put and 12gear_Put set, the gear must not be drawn. Without glass, the gear's own
    // flag draws it.
    const Case cases[] = {
        {{}, false, false},
        {{"12gear_Put"}, false, true},
        {{"12glass_2_Put", "12gear_Put"}, true, false},
        {{"12glass_4_Put"}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags.size());
        for (const char* f : {"12gear_Put", "12glass_2_Put", "12glass_4_Put"}) KelD::setIt(f, 0);
        start(1, 2, c.flags);
        EXPECT_EQ(onMain("12_glass") != nullptr, c.glass);
        EXPECT_EQ(onMain("12_gear") != nullptr, c.gear);
    }
}

TEST_F(GameTest, View03OffersOneRockSpotAndKeepsAMovedRockMoved) {
    struct Case {
        std::vector<std::string> flags;
        const char* spot;
        const char* part;  // nullptr: the rock of the main picture
    };
    const Case cases[] = {
        {{}, "03rock", nullptr},
        {{"03woodSet"}, "03rockWood", "03_woodLog"},
        {{"03woodSet", "03rockMoved"}, "03rockMoved", "03_rockMoved"},
        // the moved rock with the pit dug beside it
        {{"03woodSet", "03rockMoved", "03sandDigged"}, "03rockMovedDigged", "03_sandDigged"},
    };
    const char* const rockSpots[] = {"03rock", "03rockWood", "03rockMoved", "03rockMovedDigged"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spot);
        for (const char* f : {"03woodSet", "03rockMoved", "03sandDigged"}) KelD::setIt(f, 0);
        start(0, 3, c.flags);
        // Checks the four names against the one expected, so a spot left over from an earlier
        // stage fails as surely as a missing one.
        for (const char* s : rockSpots) EXPECT_EQ(onMain(s) != nullptr, std::string(s) == c.spot) << s;
        for (const char* p : {"03_woodLog", "03_rockMoved", "03_sandDigged"})
            EXPECT_EQ(onMain(p) != nullptr, c.part && std::string(c.part) == p) << p;
    }
}

// What the player sees where the cross was scratched: the sand before the dig, the dark pit after.
TEST_F(GameTest, DiggingTheSandShowsThePitInView03) {
    auto brightnessAtTheCross = [this] {
        const float pictureMiddle = game()->mainPicture()->getPosition().y;
        // The ruler's zero lies 350 above the lower edge of a picture 1622 high. The row sampled
        // is therefore pictureMiddle - 811 + 350 + 388, which is pictureMiddle - 73.
        const float rulerOrigin = pictureMiddle - 1622 / 2.f + 350;
        const auto c = app.pixelAt(577, rulerOrigin + 388);
        return c.r + c.g + c.b;
    };
    start(0, 3, {"03woodSet", "03rockMoved"});
    const int beforeTheDig = brightnessAtTheCross();
    KelD::setIt("03sandDigged", 1);
    // No flags are passed, but the wood and the moved rock are still set from the first start.
    // Only the dig differs between the two samples.
    start(0, 3);
    const int afterTheDig = brightnessAtTheCross();
    // The two limits lie well apart, so a slight change of shade cannot pass for the pit.
    EXPECT_GT(beforeTheDig, 400) << "sand";
    EXPECT_LT(afterTheDig, 250) << "the pit";
}

TEST_F(GameTest, SecondShortMessageIsClearedByTheFirstOnesEnd) {
    KelGame* g = start(0, 0);
    g->showTextShortTime("first");
    EXPECT_EQ(g->eventLock, 1);
    app.seconds(0.15);
    ASSERT_NE(g->textLabel, nullptr);
    EXPECT_EQ(g->textLabel->getString(), "first");
    // Calling the method directly is not held back by the event lock the first message set. The
    // first message's timer keeps running, and it is that timer which ends the second message
    // early.
    g->showTextShortTime("second");
    app.seconds(0.15);  // 0.3 s: the second box replaced the first
    ASSERT_NE(g->getChildByName("textBackLayer"), nullptr);
    EXPECT_EQ(g->textLabel->getString(), "second");
    int boxes = 0;
    for (eng::Node* c : g->getChildren()) boxes += c->getName() == "textBackLayer";
    EXPECT_EQ(boxes, 1);
    app.seconds(0.55);  // 0.85 s: the first message's end removes the second box too
    EXPECT_EQ(g->getChildByName("textBackLayer"), nullptr);
    EXPECT_EQ(g->textLock, 0);
    EXPECT_EQ(g->eventLock, 0);
}

TEST_F(GameTest, MessagesGoWhereThePlayerLooks) {
    KelGame* g = start(0, 2);
    g->showText("noname", "one");
    eng::Node* box = g->getChildByName("textBackLayer");
    ASSERT_NE(box, nullptr);
    const eng::Size s = eng::Director::shared().getVisibleSize();
    // Measured down from the top of the visible area: past the banner margin and the safe header,
    // then another 208.
    EXPECT_FLOAT_EQ(box->getPositionY(), s.height - headerBannerMargin - safeHeader - 2 * 104);
    EXPECT_EQ(g->textLock, 1);
    g->removeText();
    EXPECT_EQ(g->getChildByName("textBackLayer"), nullptr);
    EXPECT_EQ(g->textLock, 1);  // the caller clears it
    g->textLock = 0;

    g->makeDetailView("02bar");
    // With a close-up open, the box is attached to the close-up's picture instead of the game
    // layer, 10 below the top of that picture.
    g->showText("noname", "two");
    EXPECT_EQ(g->getChildByName("textBackLayer"), nullptr);
    eng::Node* pic = g->GetNewDetailRoom();
    ASSERT_NE(pic, nullptr);
    eng::Node* onDetail = pic->getChildByName("textBackLayer");
    ASSERT_NE(onDetail, nullptr);
    EXPECT_FLOAT_EQ(onDetail->getPositionY(), pic->getContentSize().height - 10);
    // Spots refuse while the message is up; back still leaves and clears the lock.
    g->touchEventDetail(pic->getChildByName("02barCounter"), eng::ui::TouchEventType::BEGAN);
    // lastTag changes when a spot is accepted. Still reading 02bar, it shows that the tap on the
    // counter was refused.
    EXPECT_EQ(KelD::strKey("lastTag"), "02bar");
    g->touchEventTool(g->btnBack, eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(g->textLock, 0);
    EXPECT_EQ(g->getChildByName("detailBack"), nullptr);
}

TEST_F(GameTest, LongMessageWrapsInsideTheBox) {
    KelGame* g = start(0, 0);
    g->showText("noname",
                "A message of several sentences. It is far too long for one line of the box. "
                "So it has to wrap onto further lines.");
    eng::Node* box = g->getChildByName("textBackLayer");
    ASSERT_NE(box, nullptr);
    ASSERT_NE(g->textLabel, nullptr);
    // The label may use nine tenths of the box width. The half unit allowed below absorbs rounding
    // in the measured text.
    const float limit = box->getContentSize().width * 0.9f;
    EXPECT_FLOAT_EQ(g->textLabel->getDimensions().width, limit);
    EXPECT_GT(g->textLabel->getStringNumLines(), 1);
    EXPECT_LE(g->textLabel->getContentSize().width, limit + 0.5f);

    // The two bytes are the UTF-8 form of the yen sign, which the game treats as a line break. The
    // literal is split because the d of "down" is a hex digit and would otherwise be read as part
    // of the escape.
    g->showText("noname", "up\xC2\xA5" "down");
    EXPECT_EQ(g->textLabel->getLines(), (std::vector<std::string>{"up", "down"}));
}

TEST_F(GameTest, DetailFrameStaysWhileGoingDeeperAndBack) {
    KelGame* g = start(0, 2);
    g->touchEventMain(onMain("02bar"), eng::ui::TouchEventType::BEGAN);
    // Kept so that later lookups can be compared with it: going deeper and back must swap the
    // picture inside this very frame and not build a second one.
    eng::Node* frame = g->getChildByName("detailBack");
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(g->detailOpen, 1);
    EXPECT_EQ(g->viewMode, 2);
    EXPECT_FALSE(shown(g->btnLeft));
    EXPECT_TRUE(shown(g->btnBack));
    EXPECT_EQ(KelD::strKey("newDetailRoom"), "02bar.jpg");

    // A main-view spot under the open frame does nothing.
    g->touchEventMain(onMain("02drum"), eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(KelD::strKey("lastTag"), "02bar");

    // Going one level deeper makes 02barCounter.jpg the current picture and remembers 02bar.jpg as
    // the past one, which is where the first press of back returns. The second press closes the
    // frame.
    g->touchEventDetail(g->GetNewDetailRoom()->getChildByName("02barCounter"), eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(g->getChildByName("detailBack"), frame);
    EXPECT_EQ(KelD::strKey("newDetailRoom"), "02barCounter.jpg");
    EXPECT_EQ(KelD::strKey("pastDetailRoom"), "02bar.jpg");
    EXPECT_EQ(frame->getChildByName("02bar.jpg"), nullptr);
    EXPECT_NE(g->GetNewDetailRoom()->getChildByName("02barChairUp1"), nullptr);

    g->touchEventTool(g->btnBack, eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(g->getChildByName("detailBack"), frame);
    EXPECT_EQ(KelD::strKey("newDetailRoom"), "02bar.jpg");
    EXPECT_EQ(KelD::strKey("lastTag"), "02bar");

    g->touchEventTool(g->btnBack, eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(g->getChildByName("detailBack"), nullptr);
    EXPECT_EQ(g->detailOpen, 0);
    EXPECT_EQ(g->viewMode, 0);
    EXPECT_TRUE(shown(g->btnLeft));
    EXPECT_TRUE(shown(g->btnRight));
    EXPECT_FALSE(shown(g->btnBack));
    ASSERT_NE(g->mainPicture(), nullptr);
    EXPECT_EQ(g->mainPicture()->getLocalZOrder(), 1003);
    // One main picture only, with its spots back.
    int pictures = 0;
    for (eng::Node* c : g->getChildren()) pictures += c->getName() == "02.jpg";
    EXPECT_EQ(pictures, 1);
    EXPECT_NE(onMain("02bar"), nullptr);
}

TEST_F(GameTest, TheViewsCloseUpsAreDecodedBeforeTheTap) {
    KelGame* g = start(0, 2);
    auto& cache = eng::TextureCache::shared();
    // Decoding happens on a worker thread in real time, so stepping simulated frames alone would
    // not wait for it. The limit of 400 rounds makes a picture that never arrives fail the check
    // below instead of hanging the test.
    for (int i = 0; i < 400 && !(cache.find("02bar.jpg") && cache.find("detailBack.png")); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the decoding worker
        app.frames(1);
    }
    ASSERT_NE(cache.find("02bar.jpg"), nullptr);
    // Taken just before the tap, so any picture decoded because of it would raise the count.
    const size_t decodes = cache.decodeCount();
    g->touchEventMain(onMain("02bar"), eng::ui::TouchEventType::BEGAN);
    app.frames(1);
    EXPECT_EQ(KelD::strKey("newDetailRoom"), "02bar.jpg");
    EXPECT_EQ(cache.decodeCount(), decodes) << "the close-up decoded a picture on the tap";

    // Moves, pick-ups and actions open no close-up; the budget counts close-ups.
    const std::vector<std::string> picked = picturesOfCloseUps({"move30", "02bar", "02drum"}, 1);
    ASSERT_FALSE(picked.empty());
    EXPECT_EQ(picked.front(), "02bar.jpg");
    EXPECT_EQ(picked.back(), "detailBack.png");
    // With a budget of 1, move30 is passed over without using it up, 02bar takes it and 02drum is
    // left out. The frame's own picture is added after the close-ups and is not counted.
    EXPECT_EQ(std::count_if(picked.begin(), picked.end(), [](const std::string& n) { return n.ends_with(".jpg"); }), 1);
    // When no close-up is chosen, the frame's picture is not asked for either.
    EXPECT_TRUE(picturesOfCloseUps({"move30"}, 3).empty());
    EXPECT_TRUE(picturesOfCloseUps({"02bar"}, 0).empty());
}

TEST_F(GameTest, EveryCloseUpOfTheCatalogueHasItsPicture) {
    // Cleared first so that the report read at the end covers this loop alone.
    eng::AssetAudit::clear();
    for (const auto* room : catalogue::roomTables())
        for (const catalogue::Entry& e : *room) {
            if (e.isAction || e.isForward) continue;  // no picture of their own
            for (const std::string& name : e.names) {
                // The close-up is opened by name, so its spot need not be in sight. Starting again
                // in view 02 for each name keeps one close-up from affecting the next.
                start(0, 2)->makeDetailView(name);
                EXPECT_NE(game()->GetNewDetailRoom(), nullptr) << name;
            }
        }
    EXPECT_EQ(eng::AssetAudit::report(), "");
}

TEST_F(GameTest, UnknownEntryAndRoomMoveRunThePreamble) {
    KelGame* g = start(1, 2);
    // A name found in no table still switches to the detail mode and shows the back button, but
    // opens no frame. The name is recorded as a missing close-up, and back must lead out again.
    g->makeDetailView("12nothingHere");
    EXPECT_EQ(g->viewMode, 2);
    EXPECT_FALSE(shown(g->btnLeft));
    EXPECT_TRUE(shown(g->btnBack));
    EXPECT_EQ(g->getChildByName("detailBack"), nullptr);
    const auto missing = eng::AssetAudit::missing();
    EXPECT_NE(std::find(missing.begin(), missing.end(), std::pair<std::string, std::string>("close-up", "12nothingHere")),
              missing.end());
    g->touchEventTool(g->btnBack, eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(g->viewMode, 0);
    EXPECT_TRUE(shown(g->btnLeft));

    g->touchEventMain(onMain("move30"), eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(KelD::strKey("lastTag"), "move30");
    EXPECT_EQ(KelD::itKey("NoTouchMovingRoom"), 1);
    // The move is already under way, so this spot is refused and lastTag keeps the name of the
    // move.
    g->touchEventMain(onMain("12step"), eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(KelD::strKey("lastTag"), "move30");
    app.seconds(1.2);
    EXPECT_EQ(roomID * 10 + dirID, 30);
    ASSERT_NE(game(), nullptr);
    EXPECT_TRUE(shown(game()->btnBack));
}

TEST_F(GameTest, BandsFrameTheDetailSquare) {
    for (float scale : {1.0f, 0.9f}) {
        SCOPED_TRACE(scale);
        // The bands take their distance from this global, so it is set before they are shown. At
        // 0.9 the gap is 675 and the header sits 337.5 above the centre.
        detailScale = scale;
        KelGame* g = start(0, 2);
        g->showBlackMove(0.5);
        app.seconds(0.6);
        eng::Node* header = g->getChildByName("blackHeader");
        eng::Node* footer = g->getChildByName("blackFooter");
        ASSERT_NE(header, nullptr);
        ASSERT_NE(footer, nullptr);
        // From the header's position down to the top of the footer, which is the footer's position
        // plus its height.
        const float gap = header->getPositionY() - (footer->getPositionY() + footer->getContentSize().height);
        EXPECT_NEAR(gap, 750 * scale, 0.01);
        const float centre = eng::Director::shared().getVisibleSize().height * detailY_rate;
        EXPECT_NEAR(header->getPositionY(), centre + 375 * scale, 0.01);
        g->removeBlackMove(0.5);
        app.seconds(0.6);
        EXPECT_EQ(g->getChildByName("blackHeader"), nullptr);
        EXPECT_EQ(g->getChildByName("blackFooter"), nullptr);
    }
    // Put back because the global outlives the test and later close-ups would use it.
    detailScale = 1.0f;
}

TEST_F(GameTest, ItemSpotPicksTheItemUpAndTheViewForgetsIt) {
    KelGame* g = start(0, 2);
    // The same item appears as 02_bar in the main picture and as _bar and p_bar in the close-up.
    // Picking it up must remove it from both places.
    EXPECT_NE(onMain("02_bar"), nullptr);
    g->touchEventMain(onMain("02help"), eng::ui::TouchEventType::BEGAN);
    eng::Node* pic = g->GetNewDetailRoom();
    ASSERT_NE(pic, nullptr);
    ASSERT_NE(pic->getChildByName("_bar"), nullptr);
    ASSERT_NE(pic->getChildByName("p_bar"), nullptr);
    // One tap sets the item's flag, adds its picture to the inventory, removes the spot and the
    // drawing from the close-up and opens the enlarged view.
    g->touchEventDetail(pic->getChildByName("_bar"), eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(KelD::itKey("_bar"), 1);
    EXPECT_EQ(KelData::shared()->getPartsArray(), (std::vector<std::string>{InventoryBar::pictureOf("_bar")}));
    EXPECT_EQ(pic->getChildByName("_bar"), nullptr);
    EXPECT_EQ(pic->getChildByName("p_bar"), nullptr);
    EXPECT_NE(g->inventory().modalView(), nullptr);  // the new item is shown enlarged

    // Back on the main view the bar is gone from the picture, and the close-up stays empty.
    g->inventory().deleteModalPartsView();
    g->touchEventTool(g->btnBack, eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(onMain("02_bar"), nullptr);
    g->touchEventMain(onMain("02help"), eng::ui::TouchEventType::BEGAN);
    EXPECT_EQ(g->GetNewDetailRoom()->getChildByName("_bar"), nullptr);
}

TEST_F(GameTest, ActionTakesTheFirstMatchingItemElseRefuses) {
    KelGame* g = start(0, 2);
    g->makeDetailView("02floor");
    KelD::setStr("selectedParts", "p_pencil.png");
    // This name is an action, so it acts on the selected item instead of opening a close-up. The
    // pencil does not fit: the flag stays 0 and a timed message holds the event lock, which has to
    // run out before the bar is tried.
    g->makeDetailView("02floorOperate");
    EXPECT_EQ(KelD::itKey("02floorOpen"), 0);
    EXPECT_EQ(g->eventLock, 1);  // the refusal message runs
    app.seconds(0.3);
    ASSERT_NE(g->textLabel, nullptr);
    app.seconds(0.6);
    EXPECT_EQ(g->eventLock, 0);
    KelD::setStr("selectedParts", "p_bar.png");
    g->makeDetailView("02floorOperate");
    EXPECT_EQ(KelD::itKey("02floorOpen"), 1);
}

TEST_F(GameTest, GearAndHintLeaveUnlessAMessageIsUp) {
    int opened = 0;
    // Stands in for both screens. It counts the openings and returns an empty scene, so the
    // running game is null one frame later.
    auto counting = [&opened] {
        ++opened;
        return eng::Scene::create();
    };
    ScreenRegistry::add(KelGame::kSettingsScreen, counting);
    ScreenRegistry::add(KelGame::kHintScreen, counting);
    for (KelGame::Tool tool : {KelGame::kGear, KelGame::kHint}) {
        SCOPED_TRACE(tool);
        opened = 0;
        KelGame* g = start(0, 0);
        eng::ui::Button* b = tool == KelGame::kGear ? g->btnGear : g->btnHint;
        g->showText("noname", "wait");
        g->touchEventTool(b, eng::ui::TouchEventType::BEGAN);
        EXPECT_EQ(opened, 0);
        g->removeText();
        // Removing the text leaves the lock set, so it is released here by hand. Otherwise the
        // second press would be refused like the first.
        g->textLock = 0;
        g->touchEventTool(b, eng::ui::TouchEventType::BEGAN);
        EXPECT_EQ(opened, 1);
        app.frames(1);
        EXPECT_EQ(game(), nullptr);
    }
    // The registered function refers to a local counter of this test, so it must not stay in the
    // registry after the test returns.
    ScreenRegistry::remove(KelGame::kSettingsScreen);
    ScreenRegistry::remove(KelGame::kHintScreen);
}

TEST_F(GameTest, CombinedFlagsNeedBothHalves) {
    KelGame* g = start(0, 0);
    // One half alone must not set the combined flag. Balls 1 and 4 together give _ball_14, while
    // ball 3 without its partner leaves _ball_23 at 0.
    KelD::setIt("_ball1", 1);
    g->CheckFlags();
    EXPECT_EQ(KelD::itKey("_ball_14"), 0);
    KelD::setIt("_ball4", 1);
    KelD::setIt("_ball3", 1);
    g->CheckFlags();
    EXPECT_EQ(KelD::itKey("_ball_14"), 1);
    EXPECT_EQ(KelD::itKey("_ball_23"), 0);
    // The combined scale flag is checked with its four parts set, listed out of number order.
    for (const char* f : {"23scaleKey2", "23scaleKey1", "23scalePlier", "23scaleGlass"}) KelD::setIt(f, 1);
    g->CheckFlags();
    EXPECT_EQ(KelD::itKey("23scaleAll"), 1);
}

TEST_F(GameTest, HintButtonGoesOnceTheGateIsOpen) {
    KelGame* g = start(0, 0);
    EXPECT_TRUE(shown(g->btnHint));
    KelD::setIt("30gateOpen", 1);
    // The flag was written behind the scene's back, so the game needs this time to notice it and
    // hide the button. The turn that follows refreshes the view and must not bring the button
    // back.
    app.seconds(5.1);
    EXPECT_FALSE(shown(g->btnHint));
    g->touchEventTool(g->btnRight, eng::ui::TouchEventType::BEGAN);
    EXPECT_FALSE(shown(g->btnHint));
}

}  // namespace
