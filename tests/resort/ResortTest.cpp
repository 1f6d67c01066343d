// Rooms 1 to 3: the safe, the door, the telescope, the radio, the ball slots, the letter
// wheels, a restart, and the gate into the ending: where a row or a timeline is easy to get wrong.
#include <algorithm>

#include "content/Room0Fixture.h"
#include "engine/text/Label.h"
#include "escape/InventoryBar.h"
#include "services/Globals.h"
#include "escape/Catalogue.h"
#include "content/ContentCheck.h"
#include "escape/ScreenStandIn.h"
#include "services/ScreenRegistry.h"
#include "support/Harness.h"

namespace {

// Plays the game through its own scene: a test writes flags to the store, builds a game from them
// with startAt, opens a close-up by name, then taps spots by name or presses buttons by tag. It
// reads the result back from the store, the inventory, the shown picture and the labels. Timelines
// move on by the seconds a test asks for, so a check before a wait covers an instant effect and
// one after it a delayed effect. The store outlives a scene, so a second startAt in a test still
// sees what was set before it.
class Resort : public Room0 {
public:
    // Adds flags to the store and clears none. The values must be there before the scene is
    // created, and the frame lets the new scene take over before game() looks for it. Go on with
    // the returned pointer, as the game from an earlier call has been replaced.
    KelGame* startAt(int room, int dir, const std::vector<std::string>& flags = {}) {
        KelD::setIt("LastRroomID", room);
        KelD::setIt("PlayedOnce", 1);
        KelD::setIt("LastDirID", dir);
        for (const auto& f : flags) KelD::setIt(f, 1);
        eng::Director::shared().replaceScene(KelGame::createScene());
        app.frames(1);
        return game();
    }

    static bool holds(const std::string& picture) {
        const auto parts = held();
        return std::find(parts.begin(), parts.end(), picture) != parts.end();
    }

    // The button acts when the touch begins, so no end of the touch is sent.
    static void back() { game()->touchEventTool(game()->btnBack, eng::ui::TouchEventType::BEGAN); }

    // The placeholder text tells a missing label or close-up from a label that is there but empty,
    // which some tests expect.
    static std::string label(int tag) {
        eng::Node* pic = game()->GetNewDetailRoom();
        auto* l = pic ? dynamic_cast<eng::Label*>(pic->getChildByTag(tag)) : nullptr;
        return l ? l->getString() : "<no label>";
    }

    // Counts the direct children that are buttons. Without a close-up the result is 0 as well, so
    // tests that expect 0 also check what is shown.
    static int spotsOnDetail() {
        eng::Node* pic = game()->GetNewDetailRoom();
        int n = 0;
        if (pic)
            for (eng::Node* c : pic->getChildren()) n += dynamic_cast<eng::ui::Button*>(c) != nullptr;
        return n;
    }

    // Keys of the radio by the character they type.
    bool type(const std::string& text, int firstTag) {
        // A key's tag is firstTag plus the place of its character in this string. From 2051,
        // "a370" presses 2051, 2056, 2062 and 2053; the message stage uses the same layout from
        // 2067. The text may hold only these characters, and typing stops at the first key that
        // cannot be pressed.
        static const std::string keys = "ab01234cd56789";
        for (char ch : text)
            if (!press(firstTag + static_cast<int>(keys.find(ch)), 0.05)) return false;
        return true;
    }
};

TEST_F(Resort, TheSafeHeadTakesGlassesOnlyAfterTheGearAndKeepsGlassThree) {
    // A glass before the gear has ever been in the head: nothing happens.
    KelGame* g = startAt(1, 2);
    give("p_glass_3.png");
    g->makeDetailView("12safeHead");
    select("p_glass_3.png");
    ASSERT_TRUE(tapSpot("12safeHeadOperate"));
    app.seconds(1);
    EXPECT_TRUE(holds("p_glass_3.png"));
    EXPECT_EQ(KelD::itKey("12glass_3_Put"), 0);
    EXPECT_EQ(shownPicture(), "12safeHead.jpg");

    // Once the gear has been in, glass 3 stays for good: no return spot, the shutter open.
    g = startAt(1, 2, {"12gear_PutOnce"});
    g->makeDetailView("12safeHead");
    select("p_glass_3.png");
    ASSERT_TRUE(tapSpot("12safeHeadOperate"));
    // The glass leaves the bar with the tap, before the shutter has run.
    EXPECT_FALSE(holds("p_glass_3.png"));
    app.seconds(7.6);
    EXPECT_EQ(shownPicture(), "12safeDoorS_close.jpg");
    EXPECT_NE(onDetail("12safeHead"), nullptr);
    tapSpot("12safeHead");
    EXPECT_NE(onDetail("12safeHeadGlass3"), nullptr);
    EXPECT_EQ(spotsOnDetail(), 0);
    back();
    // After the shutter has opened, the main view offers the safe's door in place of the whole
    // safe.
    g->makeMainView();
    eng::Node* main = g->mainPicture();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->getChildByName("12safeDoorS_close"), nullptr);
    EXPECT_EQ(main->getChildByName("12safe"), nullptr);
}

TEST_F(Resort, TakingTheGearBackRunsTheShutterDownAndEndsOnTheClosedSafe) {
    // Together these flags mean that the gear sits in the head and the shutter is up.
    KelGame* g = startAt(1, 2, {"12gear_Put", "12gear_PutOnce", "12safeShutterOpen"});
    g->makeDetailView("12safeHead");
    ASSERT_TRUE(tapSpot("12safeHeadGear"));
    EXPECT_TRUE(holds("p_gear.png"));
    EXPECT_EQ(KelD::itKey("12gear_Put"), 0);
    EXPECT_EQ(KelD::itKey("12safeShutterOpen"), 0);
    // This flag survives the gear's removal, and it is what lets the head accept glasses
    // afterwards.
    EXPECT_EQ(KelD::itKey("12gear_PutOnce"), 1);
    std::vector<std::string> frames;
    // Samples fall at 1.6, 2.6, 3.6 and 4.6 seconds, one for each shutter picture, and the closed
    // safe is expected at 5.6. A timeline that skips a picture or holds one too long shows up in
    // the list.
    app.seconds(1.6);
    for (int k = 0; k < 4; ++k) {
        frames.push_back(KelD::strKey("newDetailRoom"));
        app.seconds(1.0);
    }
    EXPECT_EQ(frames, (std::vector<std::string>{"12SafeShutter0.jpg", "12SafeShutter1.jpg", "12SafeShutter2.jpg",
                                                "12SafeShutter3.jpg"}));
    EXPECT_EQ(shownPicture(), "12safe.jpg");
    app.seconds(2);
    EXPECT_EQ(g->eventLock, 0);
}

TEST_F(Resort, AGlassComesBackOutOfTheHeadOnlyWithRoomInTheBar) {
    KelGame* g = startAt(1, 2, {"12gear_PutOnce", "12glass_1_Put"});
    // Ten parts fill the bar, and the same part may be in it more than once.
    for (int i = 0; i < 10; ++i) give("p_pet.png");
    g->makeDetailView("12safeHead");
    ASSERT_TRUE(tapSpot("12safeHeadGlass1"));
    app.seconds(0.3);
    EXPECT_EQ(KelD::itKey("12glass_1_Put"), 1);
    EXPECT_EQ(held().size(), 10u);
    EXPECT_NE(g->textLabel, nullptr);  // says the bar is full
    app.seconds(1);

    // One free place is enough: the same tap now empties the head and brings back the spot for
    // putting something in.
    KelData::shared()->removePartsAtIndex(0);
    ASSERT_TRUE(tapSpot("12safeHeadGlass1"));
    EXPECT_EQ(KelD::itKey("12glass_1_Put"), 0);
    EXPECT_TRUE(holds("p_glass_1.png"));
    EXPECT_NE(onDetail("12safeHeadOperate"), nullptr);
}

TEST_F(Resort, TheBrokenKeyViewHidesBackAndOnlyTheDoorLeadsOn) {
    KelGame* g = startAt(1, 3);
    give("p_keyRoom.png");
    g->makeDetailView("13doorUp");
    select("p_keyRoom.png");
    ASSERT_TRUE(tapSpot("13doorUpOperate"));
    // By now the key has broken, the back button is hidden and the remaining piece is already in
    // the bar; the locks are only checked two seconds later.
    app.seconds(2.7);
    EXPECT_EQ(shownPicture(), "13doorUpKeyIn90-cut.jpg");
    EXPECT_FALSE(g->btnBack->isVisible());
    EXPECT_TRUE(holds("p_keyRoomCut2.png"));
    app.seconds(2);
    EXPECT_EQ(g->eventLock, 0);
    EXPECT_EQ(g->textLock, 0);
    // The modal parts view is closed first, so that the tap on the door meets the close-up itself.
    g->inventory().deleteModalPartsView();
    ASSERT_TRUE(tapSpot("13doorOpen"));
    app.seconds(4);
    EXPECT_EQ(roomID, 2);
    EXPECT_EQ(dirID, 3);
}

TEST_F(Resort, TheTelescopeShowsPicturesWithoutSpotsAndBackReturnsToTheBeach) {
    // The rows share one store. The row with radioClear sets 23radioClear and nothing resets it,
    // so the tree's SOS row has to come before the one showing 202.
    struct Case {
        const char* spot;
        bool radioClear;
        const char* shows;
    } cases[] = {
        {"10beachSeaOperate", false, "10beach_sea.jpg"},    {"10beachTreeOperate", false, "10beach_flag_sos.jpg"},
        {"10beachTreeOperate", true, "10beach_flag_202.jpg"}, {"10beachOperate", false, "10beachUp.jpg"},
        {"10beachFlowerOperate", false, "10beach_flower.jpg"}, {"10beachBirdOperate", false, "10beach_birds.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows);
        KelGame* g = startAt(1, 0, c.radioClear ? std::vector<std::string>{"23radioClear"} : std::vector<std::string>{});
        give("p_telescopeA.png");
        g->makeDetailView("10beach");
        ASSERT_TRUE(tapSpot(c.spot));  // nothing selected: nothing happens
        EXPECT_EQ(shownPicture(), "10beach.jpg");
        select("p_telescopeA.png");
        ASSERT_TRUE(tapSpot(c.spot));
        EXPECT_EQ(shownPicture(), c.shows);
        EXPECT_EQ(spotsOnDetail(), 0);
        back();
        EXPECT_EQ(shownPicture(), "10beach.jpg");
    }
    // Set by one of the views above. The radio depends on it: without it the right passcode is
    // answered with "Do" and not accepted.
    EXPECT_EQ(KelD::itKey("10watchBeachUp"), 1);
}

TEST_F(Resort, TheRadioChecksAfterFourKeysThenThreeAndTheKeypadCanTypeThePasscode) {
    // The passcode must be typeable on a, b, c, d and 0-9: "z370" never could be.
    const locks::Lock* pass = catalogue::findLock("23radioPasscode");
    ASSERT_NE(pass, nullptr);
    EXPECT_EQ(pass->textAnswer, "a370");
    EXPECT_TRUE(contentcheck::answerCanBeEntered(*pass));
    // A changed copy shows that the check can also say no, since no key types a z.
    locks::Lock old = *pass;
    old.textAnswer = "z370";
    EXPECT_FALSE(contentcheck::answerCanBeEntered(old));

    KelGame* g = startAt(2, 3);
    g->makeDetailView("23radio");
    app.seconds(0.1);
    EXPECT_EQ(label(2066), "To");
    ASSERT_TRUE(press(2051, 0));  // typing waits for the greeting
    EXPECT_EQ(label(2066), "To");
    app.seconds(4.7);
    EXPECT_EQ(label(2066), "");

    // Each row breaks one condition: a wrong code after the beach has been watched, then the right
    // code before it has. The time in after is when the answer is on the label.
    struct Case {
        const char* typed;
        bool watched;
        double after;
        const char* says;
    } cases[] = {{"a371", true, 0.6, "wrong"}, {"a370", false, 1.1, "Do"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        KelD::setIt("10watchBeachUp", c.watched ? 1 : 0);
        ASSERT_TRUE(type(std::string(c.typed).substr(0, 3), 2051));
        EXPECT_EQ(label(2066), std::string(c.typed).substr(0, 3));  // three keys: no check yet
        ASSERT_TRUE(type(std::string(c.typed).substr(3), 2051));
        app.seconds(c.after);
        EXPECT_EQ(label(2066), c.says);
        // Long enough for the answer to go and the lock to be released, so the next row can type
        // from an empty label.
        app.seconds(2.2);
        EXPECT_EQ(KelD::itKey("23radioClear"), 0);
        EXPECT_EQ(g->eventLock, 0);
        EXPECT_NE(onDetail("pass2051"), nullptr);  // still the passcode stage
    }

    KelD::setIt("10watchBeachUp", 1);
    ASSERT_TRUE(type("a370", 2051));
    // Set by the fourth key itself; the wait that follows is for the change to the message stage.
    EXPECT_EQ(KelD::itKey("23radioClear"), 1);
    app.seconds(1.6 + 3.7);  // reopened in the message stage, which asks what is wanted
    ASSERT_NE(onDetail("pass2067"), nullptr);
    EXPECT_EQ(onDetail("pass2051"), nullptr);
    ASSERT_TRUE(type("20", 2067));
    // Two keys do not trigger a check here; the third does, and completes 202, the number in the
    // name of the flag picture seen through the telescope.
    EXPECT_EQ(label(2082), "20");
    EXPECT_EQ(KelD::itKey("23inputSOS"), 0);
    ASSERT_TRUE(type("2", 2067));
    EXPECT_EQ(KelD::itKey("23inputSOS"), 1);
    app.seconds(1.1);
    EXPECT_EQ(label(2066), "OK");
    EXPECT_EQ(label(2082), "");
}

TEST_F(Resort, ABallGoesOnlyIntoAnEmptySlotAndComesBackOut) {
    // The value is the number of the ball in the slot, and 0 means an empty slot: 3 here is
    // p_ball3.png. Slot n has the button tag 2043 + n.
    KelD::setIt("12stU0", 3);
    KelGame* g = startAt(1, 2);
    give("p_ball1.png");
    g->makeDetailView("12stoneUp");
    select("p_ball1.png");
    ASSERT_TRUE(press(2043, 0.05));
    EXPECT_TRUE(holds("p_ball1.png"));
    EXPECT_EQ(KelD::itKey("12stU0"), 3);

    // Undoes the selection in both places that hold it. The index 100 lies beyond the ten places
    // of the bar, so no part counts as selected, and a press on a full slot takes its ball out.
    KelD::setStr("selectedParts", "");
    g->selectedIndex = 100;
    ASSERT_TRUE(press(2043, 0.05));
    EXPECT_EQ(KelD::itKey("12stU0"), 0);
    EXPECT_TRUE(holds("p_ball3.png"));
    EXPECT_EQ(shownPicture(), "12stoneUp.jpg");

    // The right arrangement opens the stone, with no enter button.
    const int order[] = {3, 2, 4, 1};
    // Balls 1 and 3 are in the bar already, one given at the start and one taken from slot 0, so
    // only 2 and 4 are missing.
    for (int n : {2, 4}) give("p_ball" + std::to_string(n) + ".png");
    for (int slot = 0; slot < 4; ++slot) {
        select("p_ball" + std::to_string(order[slot]) + ".png");
        ASSERT_TRUE(press(2043 + slot, 0.05));
    }
    EXPECT_EQ(KelD::itKey("12stoneOpen"), 1);
    app.seconds(1.6);
    EXPECT_EQ(shownPicture(), "12stoneOpen.jpg");
    EXPECT_NE(onDetail("_driver"), nullptr);
}

TEST_F(Resort, TheLetterWheelsStartAtAAfterEveryVisitWhileTheClockKeepsItsHands) {
    // The order of the letters fixes how many presses each one takes from A: N is at index 8, E at
    // 4 and W at 12, which gives the presses 0, 8, 4, 12 below.
    EXPECT_EQ(catalogue::findLock("hor4_al")->symbols, "ATMLEPYKNHSBWX");
    KelGame* g = startAt(2, 3);
    g->makeDetailView("23clockUp");
    for (int i = 0; i < 3; ++i) press(2047);
    EXPECT_EQ(KelD::itKey("d23[0]"), 3);

    g = startAt(3, 0);
    g->makeDetailView("hor4_al");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(label(2087 + i), "A");
    const int presses[] = {0, 8, 4, 12};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < presses[i]; ++k) press(2083 + i, 0);
    EXPECT_EQ(label(2087) + label(2088) + label(2089) + label(2090), "ANEW");
    press(2086, 0);
    EXPECT_EQ(label(2090), "X");
    press(2086, 0);
    EXPECT_EQ(label(2090), "A");  // after the last letter, the first
    // Leaves the last wheel on T, index 1, so eleven more presses bring it to W, index 12.
    press(2086, 0);

    // The right letters before the radio is connected say there is more to do.
    for (int k = 0; k < 11; ++k) press(2086, 0);
    ASSERT_EQ(label(2090), "W");
    press(2091, 0.3);
    // The letters are right, but 23radioClear is not set, so the gate stays shut and a text
    // appears instead.
    EXPECT_EQ(KelD::itKey("30gateOpen"), 0);
    EXPECT_NE(g->textLabel, nullptr);

    // Each startAt builds a new game on the same store, so only what was stored comes back: the
    // clock's 3 does, the wheels return to A.
    g = startAt(2, 3);  // out of room 3 and back
    g = startAt(3, 0);
    g->makeDetailView("hor4_al");
    for (int i = 0; i < 4; ++i) EXPECT_EQ(label(2087 + i), "A");
    // The clock's first value, stored as d23[0], is kept in digitDial at index 18, and the hand is
    // drawn from it.
    EXPECT_EQ(g->digitDial[18], 3);
    g->makeDetailView("23clockUp");
    eng::Node* hour = onDetail("23clockUp_h");
    ASSERT_NE(hour, nullptr);
    EXPECT_FLOAT_EQ(hour->getRotation(), 135.f);
}

TEST_F(Resort, ARestartInRoomOneShowsEveryViewFromTheStore) {
    for (const char* key : {"10boxOpen", "10tableOpen", "11frigeOpen", "12safeShutterOpen", "12gear_Put",
                            "12gear_PutOnce", "12stoneOpen", "13doorOpen", "_pole", "_keyRoom"})
        KelD::setIt(key, 1);
    // Ball 3 in the first slot and ball 2 in the second; the table below looks for the first as
    // 12st0.
    KelD::setIt("12stU0", 3);
    KelD::setIt("12stU1", 2);
    KelGame* g = startAt(1, 2);
    eng::Node* main = g->mainPicture();
    ASSERT_NE(main, nullptr);
    EXPECT_NE(main->getChildByName("12safeDoorS_close"), nullptr);
    // Each row opens a close-up by its entry and expects a child that depends on the stored state.
    // The stone has two rows, one for its open part and one for a ball.
    struct Case {
        const char* entry;
        const char* spotOrPart;
    } cases[] = {{"10box", "10boxOpen"},         {"10table", "10tableOpen"}, {"11frige", "11frigeOpen"},
                 {"12stone", "12stoneOpen"},      {"12stone", "12st0"},      {"12safeDoorS_close", "12safeDoorS_open"},
                 {"12safeHead", "12safeHeadGear"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        g->makeDetailView(c.entry);
        EXPECT_NE(onDetail(c.spotOrPart), nullptr) << c.spotOrPart;
        back();
    }
    // Dials start again from nothing.
    g->makeDetailView("ver5");
    // This lock's five digits sit at index 10 to 14 and are not restored from the store.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g->digitDial[10 + i], 0);
    startAt(1, 3);
    // The spot to the next room is there because 13doorOpen was stored above.
    EXPECT_NE(game()->mainPicture()->getChildByName("move23"), nullptr);
}

TEST_F(Resort, TheOpenGateRidesOutIntoTheEndingOrAStandInWithoutIt) {
    // The registered case must run first, because removing the screen also holds for the passes
    // after it.
    for (bool registered : {true, false}) {
        SCOPED_TRACE(registered ? "KelEnd" : "stand-in");
        if (!registered) ScreenRegistry::remove("KelEnd");
        KelGame* g = startAt(3, 0, {"30gateOpen", "23radioClear"});
        g->makeDetailView("30gate");
        ASSERT_TRUE(tapSpot("30gateOpen"));
        app.seconds(2.6);
        EXPECT_EQ(shownPicture(), "30ride.jpg");
        app.seconds(1.0 + 1.2);  // the lock released, then a second through black
        const std::string running = app.runningLayerClass();
        if (registered) {
            EXPECT_EQ(running, "KelEnd");
        } else {
            auto* standIn = dynamic_cast<ScreenStandIn*>(eng::Director::shared().getRunningScene()->mainLayer());
            ASSERT_NE(standIn, nullptr) << running;
            EXPECT_EQ(standIn->wanted(), "KelEnd");
        }
    }
}

}  // namespace
