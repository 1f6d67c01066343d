// The locks of room 0: what each button does, when a state wraps, and what an enter does.
#include <algorithm>

#include "Room0Fixture.h"
#include "escape/Catalogue.h"
#include "engine/render/Sprite.h"
#include "engine/text/Label.h"

namespace {

// Gives "" while no message label exists, so a comparison with an expected text fails instead of
// crashing. A game scene must be running.
std::string message() {
    KelGame* g = Room0::game();
    return g->textLabel ? g->textLabel->getString() : "";
}

// Compares whole file names against the bar, so the .png ending must be given.
bool holds(const std::string& picture) {
    const auto parts = Room0::held();
    return std::find(parts.begin(), parts.end(), picture) != parts.end();
}

}  // namespace

// 5063 cannot be typed on buttons 1 to 6; the memo's front and the wood mark give 1246.
TEST_F(Room0, SixButtonLockOpensOnlyOn1246AfterMemoA) {
    // A null says means that no message is checked. The first two rows differ only in memoRead:
    // the same right digits are refused until the memo flag is set.
    struct Case {
        std::vector<int> digits;
        bool memoRead;
        bool opens;
        const char* says;
    } cases[] = {
        {{1, 2, 4, 6}, true, true, nullptr},
        {{1, 2, 4, 6}, false, false, "まだやることがあるようだ"},
        {{3, 1, 2, 4, 6}, true, false, "違うようだ。"},  // five presses ending in 1246
        {{1, 2, 4}, true, false, "違うようだ。"},
        {{6, 4, 2, 1}, true, false, "違うようだ。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.digits));
        std::vector<std::string> flags;
        if (c.memoRead) flags.push_back("watchMemoA_omote");
        KelGame* g = start(0, flags);
        give("p01woodMark.png");
        g->makeDetailView("var6");
        // Digits 1 to 6 sit on tags 2003 to 2008, so digit 4 presses 2006. The default wait of
        // 0.15 s outlasts the button's flash, which would otherwise swallow the next press.
        for (int d : c.digits) ASSERT_TRUE(press(2002 + d));
        // 2009 is the enter button. After 0.3 s the flag and the message can be read, while the
        // picture is checked only after another 1.5 s.
        ASSERT_TRUE(press(2009, 0.3));
        EXPECT_EQ(KelD::itKey("00boxOpen"), c.opens ? 1 : 0);
        if (c.says) {
            EXPECT_EQ(message(), KelD::localizeText(c.says));
        }
        // Every enter starts the entry again from nothing.
        EXPECT_EQ(g->codeValue, 0);
        EXPECT_EQ(g->codeCount, 0);
        app.seconds(1.5);
        EXPECT_EQ(shownPicture(), c.opens ? "00boxOpen.jpg" : "var6.jpg");
        EXPECT_EQ(holds("p01woodMark.png"), !c.opens);  // the photograph has served
        // Stored flags outlive the scene, and start only adds to them. Left in place, the memo
        // flag of the first row would let the second row open the lock.
        KelD::deleteValue("00boxOpen");
        KelD::deleteValue("watchMemoA_omote");
    }
}

TEST_F(Room0, EveryDialStepsUpAndWrapsToZero) {
    struct Case {
        const char* view;
        int tag;
        int top;
        const char* part;  // the part that shows dial 0, or "" for a number label
        int label;
    } cases[] = {
        {"hor3_numWithMark", 2010, 9, "", 2013},
        {"hor3", 2017, 2, "hor3_dir0", 0},
        {"02boxUpSet", 2021, 5, "02box0", 0},
        {"hor4", 2025, 4, "hor4_sz0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        KelGame* g = start(1);
        g->makeDetailView(c.view);
        const locks::Lock* lock = catalogue::findLock(c.view);
        ASSERT_NE(lock, nullptr);
        // Looks the child up afresh on each call and gives false when it is absent. A picture dial
        // keeps its child name and changes its file: hor3_dir0 at value 2 must show
        // hor3_dir02.png. A number dial is found by its label tag and compared as text.
        auto shows = [&](int v) {
            eng::Node* pic = g->GetNewDetailRoom();
            if (*c.part) {
                auto* s = dynamic_cast<eng::Sprite*>(pic->getChildByName(c.part));
                return s && s->getFileName().find(std::string(c.part) + std::to_string(v) + ".png") !=
                                std::string::npos;
            }
            auto* l = dynamic_cast<eng::Label*>(pic->getChildByTag(c.label));
            return l && l->getString() == std::to_string(v);
        };
        for (int v = 1; v <= c.top; ++v) {
            ASSERT_TRUE(press(c.tag));
            // The stored value and the drawn one are checked separately, since either could change
            // without the other.
            EXPECT_EQ(g->lockValue(*lock, 0), v);
            EXPECT_TRUE(shows(v)) << v;
        }
        // One press past the top: hor3 has gone 1, 2 and must now be back at 0.
        ASSERT_TRUE(press(c.tag));
        EXPECT_EQ(g->lockValue(*lock, 0), 0);
        EXPECT_TRUE(shows(0));
    }
}

TEST_F(Room0, FittingTheButtonSetsTheBoxToThreeThreeThree) {
    KelGame* g = start(2);
    // The item has to be in the bar before select runs, because select reports a failure for an
    // item that is not held.
    give("p_button.png");
    g->makeDetailView("02boxUp");
    select("p_button.png");
    ASSERT_TRUE(tapSpot("02boxUpOperate"));
    EXPECT_EQ(shownPicture(), "02boxUpSet.jpg");
    EXPECT_EQ(KelD::itKey("02boxBtnSet"), 1);
    EXPECT_FALSE(holds("p_button.png"));
    for (int i = 0; i < 3; ++i) {
        // The box's three dials occupy entries 3 to 5 of digitDial.
        EXPECT_EQ(g->digitDial[3 + i], 3);
        auto* s = dynamic_cast<eng::Sprite*>(onDetail("02box" + std::to_string(i)));
        ASSERT_NE(s, nullptr);
        EXPECT_NE(s->getFileName().find("02box" + std::to_string(i) + "3.png"), std::string::npos);
    }
    // Without the button the box refuses and nothing changes.
    start(2);
    // start has replaced the scene, so the game is fetched again instead of using g. The tap still
    // finds its spot; only its effect is refused.
    game()->makeDetailView("02boxUp");
    ASSERT_TRUE(tapSpot("02boxUpOperate"));
    EXPECT_EQ(KelD::itKey("02boxBtnSet"), 1);  // from before, not cleared
    EXPECT_EQ(game()->digitDial[3], 0);
}

TEST_F(Room0, RightAnswersSetTheirFlagThenOpenWhatTheyGuard) {
    // From zero, the hor3 presses leave 1, 1, 2 and the hor4 presses 3, 1, 2, 4. The box starts at
    // 3, 3, 3: four presses take its middle dial through 4, 5, 0 to 1 and one takes the last to 4,
    // giving 3, 1, 4.
    struct Case {
        const char* view;
        std::vector<std::string> flags;
        std::vector<int> presses;  // tags, the enter last
        const char* flag;
        double after;
        const char* shows;
    } cases[] = {
        {"hor3", {}, {2017, 2018, 2019, 2019, 2020}, "01shelfUnlock", 1.6, "01shelfOpen.jpg"},
        {"02boxUpSet", {}, {2022, 2022, 2022, 2022, 2023, 2024}, "02boxUnLock", 1.1, "02boxUpOpen.jpg"},
        {"hor4", {"_memoA_Ura1"}, {2025, 2025, 2025, 2026, 2027, 2027, 2028, 2028, 2028, 2028, 2029},
         "03shelfOpen", 1.6, "03shelfOpen.jpg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        KelGame* g = start(1, c.flags);
        // Stands in for fitting the button, which this test skips. From 0 the four presses of 2022
        // would end on 4 instead of 1.
        if (std::string(c.view) == "02boxUpSet") g->setLockValues(*catalogue::findLock(c.view), 3);
        g->makeDetailView(c.view);
        for (int tag : c.presses) ASSERT_TRUE(press(tag));
        // The flag is written before anything is shown, so a view opened later is open.
        EXPECT_EQ(KelD::itKey(c.flag), 1);
        // The lock stays held until the open picture is shown, so taps in between are ignored.
        EXPECT_EQ(g->eventLock, 1);
        app.seconds(c.after);
        EXPECT_EQ(shownPicture(), c.shows);
        EXPECT_EQ(g->eventLock, 0);
    }
}

TEST_F(Room0, AWrongAnswerChangesNoFlagAndKeepsTheDials) {
    KelGame* g = start(1);
    g->makeDetailView("hor3");
    ASSERT_TRUE(press(2017));
    ASSERT_TRUE(press(2020, 0.3));
    EXPECT_EQ(KelD::itKey("01shelfUnlock"), 0);
    EXPECT_EQ(message(), KelD::localizeText("違うようだ。"));
    // The dial keeps its value after a wrong enter, unlike the six-button lock, whose entry is
    // cleared.
    EXPECT_EQ(g->dirDial[0], 1);
    EXPECT_EQ(shownPicture(), "hor3.jpg");
    // The right dials without the clue's prerequisite: the shape lock refuses.
    start(3);
    game()->makeDetailView("hor4");
    // The same presses that open hor4 above, but start was given no _memoA_Ura1 flag.
    for (int tag : {2025, 2025, 2025, 2026, 2027, 2027, 2028, 2028, 2028, 2028}) ASSERT_TRUE(press(tag));
    ASSERT_TRUE(press(2029, 0.3));
    EXPECT_EQ(KelD::itKey("03shelfOpen"), 0);
    EXPECT_EQ(message(), KelD::localizeText("まだやることがあるようだ"));
}

TEST_F(Room0, TapsDuringAFlashOrAnEventAreLost) {
    KelGame* g = start(0);
    g->makeDetailView("var6");
    // A wait of 0.0 advances no time, so the next press falls inside this button's flash.
    ASSERT_TRUE(press(2003, 0.0));  // its 0.1 s flash holds the lock
    // press returns true because the button exists, not because the tap counted. Its own wait then
    // lets the flash run out.
    ASSERT_TRUE(press(2004, 0.15));
    EXPECT_EQ(g->codeCount, 1);
    EXPECT_EQ(g->codeValue, 1);
    g->eventLock = 1;
    ASSERT_TRUE(press(2004));
    EXPECT_EQ(g->codeCount, 1);
    g->eventLock = 0;
    ASSERT_TRUE(press(2004));
    // A counted digit is appended in decimal: 1 followed by 2 gives 12.
    EXPECT_EQ(g->codeValue, 12);
    // Opening the lock again starts it from nothing.
    g->makeDetailView("var6");
    EXPECT_EQ(g->codeCount, 0);
}
