// Room 0's close-ups and events: the edges where a row or a timeline is easy to get wrong.
#include <algorithm>

#include "Room0Fixture.h"
#include "engine/audio/AudioManager.h"
#include "engine/text/Label.h"
#include "escape/InventoryBar.h"

namespace {

// Asks the audio manager for the effects running at this moment, so the answer depends on how far
// the test has advanced the clock.
bool playing(const std::string& effect) {
    const auto names = eng::AudioManager::shared().playingEffects();
    return std::find(names.begin(), names.end(), effect) != names.end();
}

bool holds(const std::string& picture) {
    const auto parts = Room0::held();
    return std::find(parts.begin(), parts.end(), picture) != parts.end();
}

// Sends the same touch as a finger on the back button. It looks the game up on each call, so it
// also works after a scene change.
void back() { Room0::game()->touchEventTool(Room0::game()->btnBack, eng::ui::TouchEventType::BEGAN); }

}  // namespace

TEST_F(Room0, TheWaterBoxNeedsTheGlassToBeSeen) {
    // The row with open set comes last because nothing deletes 00boxOpen afterwards; placed
    // earlier, it would change what the rows after it show.
    struct Case {
        bool glass, open;
        const char* shows;
        const char* spot;  // "" for none
    } cases[] = {
        {false, false, "00box0.jpg", ""},
        {true, false, "00box1.jpg", "var6"},
        {true, true, "00box1.jpg", "00boxOpen"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shows + std::string(c.spot));
        KelGame* g = start(0, c.open ? std::vector<std::string>{"00boxOpen"} : std::vector<std::string>{});
        give("p_waterGlass.png");
        g->makeDetailView("00boxOutWater");
        if (c.glass) select("p_waterGlass.png");
        ASSERT_TRUE(tapSpot("00boxOutWaterOperate"));
        EXPECT_EQ(shownPicture(), c.shows);
        // Tests both spots in each case, so the wrong one being present fails too. With "" neither
        // may be there.
        for (const char* s : {"var6", "00boxOpen"}) EXPECT_EQ(onDetail(s) != nullptr, std::string(c.spot) == s) << s;
        EXPECT_TRUE(holds("p_waterGlass.png"));  // looking through it does not use it up
        // One step back leads to the view of the box in the water, not out to the room.
        back();
        EXPECT_EQ(shownPicture(), "00boxOutWater.jpg");
    }
}

TEST_F(Room0, TheBonfireIsLitWithoutFootstepsAndBackSilencesIt) {
    KelGame* g = start(2, {"02envelopeSet"});
    // Silences whatever is already playing, so the footsteps checked next can only come from
    // opening the view.
    eng::AudioManager::shared().stopAll();
    // The Re name shows the bonfire without the sound of walking up to it; the plain name below
    // plays the footsteps.
    g->makeDetailView("02fireRe");
    EXPECT_FALSE(playing("bootsWalk_03"));
    EXPECT_NE(onDetail("02firePaperSet"), nullptr);
    g->makeDetailView("02fire");
    EXPECT_TRUE(playing("bootsWalk_03"));

    g = start(2, {"02MakeFired"});
    g->makeDetailView("02fire");
    EXPECT_TRUE(playing("Bonfire"));
    EXPECT_NE(onDetail("fireC_big.plist"), nullptr);
    ASSERT_TRUE(tapSpot("02fireOperateMemo"));  // nothing selected: nothing happens
    back();
    EXPECT_FALSE(playing("Bonfire"));
    // viewMode 0 and no detailBack node together mean that the close-up is gone and the room is
    // showing.
    EXPECT_EQ(g->viewMode, 0);
    EXPECT_EQ(g->getChildByName("detailBack"), nullptr);
}

TEST_F(Room0, TheFireGrowsFromThePaperToWhereTheLitViewDrawsIt) {
    KelGame* g = start(2, {"02envelopeSet"});
    give("p_lenzA.png");
    g->makeDetailView("02fire");
    select("p_lenzA.png");
    ASSERT_TRUE(tapSpot("02fireOperateLenz"));
    // The flag is already set at the tap, before the animation has run.
    EXPECT_EQ(KelD::itKey("02MakeFired"), 1);
    app.seconds(0.1);
    eng::Node* fire = onDetail("fireC_big.plist");
    ASSERT_NE(fire, nullptr);
    EXPECT_FLOAT_EQ(fire->getPositionX(), 480);
    EXPECT_FLOAT_EQ(fire->getPositionY(), 363);
    // Now 7.3 s after the tap, the fire has moved from 480, 363 to 350, 300 and grown to scale 3.
    // The checks allow a small difference because these values are reached by animation.
    app.seconds(7.2);
    fire = onDetail("fireC_big.plist");
    ASSERT_NE(fire, nullptr);
    EXPECT_NEAR(fire->getPositionX(), 350, 0.5);
    EXPECT_NEAR(fire->getPositionY(), 300, 0.5);
    EXPECT_NEAR(fire->getScale(), 3, 0.01);
    EXPECT_EQ(g->eventLock, 1);
    app.seconds(2.3);  // past 9.5 s: the lit view is open and the lock released
    // The lit view is a new close-up with a fire node of its own, so the node is looked up again.
    // It must have the position and scale the animation ended on, or the fire would jump.
    fire = onDetail("fireC_big.plist");
    ASSERT_NE(fire, nullptr);
    EXPECT_FLOAT_EQ(fire->getPositionX(), 350);
    EXPECT_FLOAT_EQ(fire->getScale(), 3);
    EXPECT_TRUE(playing("Bonfire"));
    EXPECT_EQ(g->eventLock, 0);
    EXPECT_TRUE(holds("p_lenzA.png"));
}

TEST_F(Room0, BackFromTheBoxBehindTheDoorReturnsByTheDoor) {
    KelGame* g = start(3, {"03doorOpen", "_waterGlass"});
    g->makeDetailView("03doorOpen");
    ASSERT_TRUE(tapSpot("03box"));
    ASSERT_TRUE(tapSpot("03boxOperate"));  // nothing selected: it will not open
    app.seconds(1);
    EXPECT_EQ(KelD::itKey("03boxOpen"), 0);
    back();
    // Back goes through the Re name of the door view, which shows the same picture as 03doorOpen.
    EXPECT_EQ(KelD::strKey("lastTag"), "03doorOpenRe");
    EXPECT_EQ(shownPicture(), "03doorOpen.jpg");
    // The door view was opened from the room, so a second back leaves the close-ups altogether.
    back();
    EXPECT_EQ(g->getChildByName("detailBack"), nullptr);
    EXPECT_EQ(g->viewMode, 0);
}

TEST_F(Room0, TheBarThePencilAndTheLensAreNotUsedUp) {
    // flags holds what must already be true for the item to work, such as the wood being set
    // before the bar can move the rock; sets is the flag that proves the item was used.
    struct Case {
        int dir;
        const char* view;
        const char* spot;
        const char* item;
        std::vector<std::string> flags;
        const char* sets;
    } cases[] = {
        {2, "02floor", "02floorOperate", "p_bar.png", {}, "02floorOpen"},
        {3, "03box", "03boxOperate", "p_bar.png", {}, "03boxOpen"},
        {3, "03rockWood", "03rockWoodOperate", "p_bar.png", {"03woodSet"}, "03rockMoved"},
        {3, "03doorUp", "03doorUpOperate", "p_pencil.png", {}, "03doorOpen"},
        {2, "02fire", "02fireOperateLenz", "p_lenzA.png", {"02envelopeSet"}, "02MakeFired"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spot);
        KelGame* g = start(c.dir, c.flags);
        give(c.item);
        g->makeDetailView(c.view);
        select(c.item);
        ASSERT_TRUE(tapSpot(c.spot));
        EXPECT_EQ(KelD::itKey(c.sets), 1);
        EXPECT_TRUE(holds(c.item));
        // Ten seconds outlast the longest sequence here, the fire's 9.5 s, so nothing is still
        // running when the next case replaces the scene.
        app.seconds(10);
        KelD::deleteValue(c.sets);
    }
}

TEST_F(Room0, ACameraSpotOnceUsedDoesNotComeBack) {
    // The spot's name is also its flag and part of its photograph's name: 00grass1 sets the flag
    // 00grass1 and adds p00grass1.png.
    struct Case {
        int dir;
        const char* view;
        const char* spot;
    } cases[] = {{0, "00grass1-", "00grass1"}, {1, "01woodMark", "01woodMark"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.spot);
        KelGame* g = start(c.dir);
        g->makeDetailView(c.view);
        ASSERT_NE(onDetail("p_camera"), nullptr);
        ASSERT_TRUE(tapSpot(c.spot));
        EXPECT_EQ(KelD::itKey(c.spot), 1);
        EXPECT_TRUE(holds(std::string("p") + c.spot + ".png"));
        // The spot must vanish from the view still open, or a second tap could take the photograph
        // again. The checks after reopening cover the other path, where the stored flag keeps it
        // away.
        EXPECT_EQ(onDetail(c.spot), nullptr);
        app.seconds(1);
        // Closes the item's modal view before the close-up is opened again.
        g->inventory().deleteModalPartsView();
        g->makeDetailView(c.view);
        EXPECT_EQ(onDetail("p_camera"), nullptr);
        EXPECT_EQ(onDetail(c.spot), nullptr);
    }
    // The wood mark is only worth a photograph while the crate is shut.
    start(1, {"00boxOpen"})->makeDetailView("01woodMark");
    EXPECT_EQ(onDetail("p_camera"), nullptr);
}

// With ten items held a photograph or a glass given back would be lost: nothing changes.
TEST_F(Room0, AFullBarRefusesEveryRuleThatAddsAnItem) {
    KelGame* g = start(0);
    // Fills ten slots from four names, so balls 1 and 2 are held three times and balls 3 and 4
    // twice. Repeated items take a slot each.
    for (int i = 0; i < 10; ++i) give("p_ball" + std::to_string(i % 4 + 1) + ".png");
    const auto before = held();
    g->makeDetailView("00grass1-");
    ASSERT_TRUE(tapSpot("00grass1"));
    EXPECT_EQ(KelD::itKey("00grass1"), 0);
    // The spot stays, so the player can come back for the photograph once there is room.
    EXPECT_NE(onDetail("00grass1"), nullptr);
    app.seconds(0.3);
    ASSERT_NE(g->textLabel, nullptr);
    EXPECT_EQ(g->textLabel->getString(), KelD::localizeText("もうこれ以上アイテムを持てないようだ。"));
    EXPECT_EQ(held(), before);
    app.seconds(1);

    // The safe head's give-back spot runs through the same check.
    KelD::setIt("12glass_0_Put", 1);
    // Places the safe's spot by hand on the close-up that is open, so the rule can be tried
    // without leaving room 0.
    g->setBtnAtDetail(0, 0, 100, 100, "12safeHeadGlass0");
    ASSERT_TRUE(tapSpot("12safeHeadGlass0"));
    // A flag still at 1 means the glass was not taken out, so it is neither in the bar nor lost.
    EXPECT_EQ(KelD::itKey("12glass_0_Put"), 1);
    EXPECT_EQ(held(), before);
    app.seconds(1);

    // An item lying in a close-up stays there.
    g->makeDetailView("02help");
    ASSERT_TRUE(tapSpot("_bar"));
    EXPECT_EQ(KelD::itKey("_bar"), 0);
    EXPECT_NE(onDetail("_bar"), nullptr);
}

TEST_F(Room0, TheRideLeavesOnlyLensAAndArrivesFacingView10) {
    KelGame* g = start(1, {"01stationEqOpen", "_boxCover"});
    for (const char* p : {"p_bar.png", "p_boxCover.png", "p_lenzA.png", "p_scop.png"}) give(p);
    g->makeDetailView("hor3_numWithMark");
    // The presses set the three dials to 5, 3 and 2, and 2016 enters them.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(press(2010));
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(press(2011));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(press(2012));
    ASSERT_TRUE(press(2016, 0.2));
    EXPECT_EQ(KelD::itKey("01stationUnlock"), 1);
    app.seconds(5);  // 5.3 s: the video plays over the close-up
    EXPECT_NE(g->getChildByName("videoPlayer"), nullptr);
    app.seconds(10.5);  // 15.8 s: gone again
    EXPECT_EQ(g->getChildByName("videoPlayer"), nullptr);
    // The bar is still complete just after the video; the items go only with the change of room
    // that follows.
    EXPECT_EQ(held().size(), 4u);
    app.seconds(2.5);
    EXPECT_EQ(held(), std::vector<std::string>{"p_lenzA.png"});
    // The ride has replaced the scene, so g may no longer be used and the running game is fetched
    // again.
    KelGame* resort = game();
    ASSERT_NE(resort, nullptr);
    app.seconds(1.5);
    EXPECT_EQ(KelD::itKey("LastRroomID"), 1);
    EXPECT_EQ(KelD::itKey("LastDirID"), 0);
}
