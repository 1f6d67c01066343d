// Boot, title and dialogs headless, with a real kaloa-server on loopback.
#include <gtest/gtest.h>

#include <memory>

#include "ScreenFixture.h"
#include "support/ServerProcess.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Director.h"
#include "engine/platform/Store.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "screens/KelTop.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelData.h"

namespace {

// Caption of a title button: its first label child.
std::string captionOf(eng::Node* button) {
    // A missing button gives an empty caption, so a comparison fails with a readable message
    // instead of a crash.
    if (!button) return {};
    for (eng::Node* c : button->getChildren())
        if (auto* l = dynamic_cast<eng::Label*>(c)) return l->getString();
    return {};
}

// Leaves the start of the game to each test, which can then bring up a server and set the version
// address before the boot scene runs.
class Boot : public ScreenFixture {
protected:
    void SetUp() override {
        // Must come before the base SetUp, which reads it at its end to decide whether to start
        // the game.
        autoStart = false;
        ScreenFixture::SetUp();
    }
    // The game goes first: its open connection would hold up the server's stop.
    void TearDown() override {
        ScreenFixture::TearDown();
        server.reset();
    }
    ServerProcess& serve(const char* version) {
        // The fixture owns the server, so it outlives the test body and is stopped in TearDown
        // after the game has gone.
        server = std::make_unique<ServerProcess>(version);
        return *server;
    }
    std::unique_ptr<ServerProcess> server;
    // Frames until the title runs; false after `limit` seconds.
    bool untilTitle(double limit) {
        for (int i = 0; i < limit * 60; ++i) {
            if (app->runningLayerClass() == "KelTop") return true;
            app->frames(1);
        }
        return app->runningLayerClass() == "KelTop";
    }
};

// Samples the boot at about 1.4 s, where its scene still runs, and at about 1.7 s, where the title
// has taken over. The delay of 1.5 s lies between the two.
TEST_F(Boot, CurrentVersionOpensTheTitleAfterOneAndAHalfSeconds) {
    ServerProcess& server = serve("1.0.0");
    ASSERT_TRUE(server.running());
    setVersionUrl(server.url("/app/kaloa/xmldata.xml"));
    start();
    EXPECT_EQ(app->runningLayerClass(), "KelD");
    EXPECT_EQ(textOf("bootCaption"), "Loading data ...");
    EXPECT_EQ(FromKelDFlag, 1);
    EXPECT_EQ(KelD::itKey("SeVol"), 50);
    EXPECT_EQ(KelD::itKey("BgmVol"), 50);
    app->seconds(0.2);
    EXPECT_EQ(eng::AudioManager::shared().currentMusic(), "KaloaBeach01_1m");
    app->seconds(1.2);
    EXPECT_EQ(app->runningLayerClass(), "KelD");
    app->seconds(0.3);
    EXPECT_EQ(app->runningLayerClass(), "KelTop");
    // The same track as during the boot, so the change of scene has not switched the music.
    EXPECT_EQ(eng::AudioManager::shared().currentMusic(), "KaloaBeach01_1m");
    EXPECT_EQ(missingAssets(), "");
}

// Each volume has its own marker that says whether the player has set it. Here only BgmVolSet is
// stored, so the music volume of 0 is kept, while the effect volume of 80 falls back to 50.
TEST_F(Boot, StoredVolumesSurviveOnceThePlayerSetThem) {
    start();
    KelD::setIt("BgmVolSet", 1);
    KelD::setIt("BgmVol", 0);
    KelD::setIt("SeVol", 80);  // effect slider never moved: back to 50
    // Running the boot scene a second time makes it read the values just stored, without
    // restarting the whole program.
    eng::Director::shared().replaceScene(KelD::createScene());
    app->frames(2);
    EXPECT_EQ(KelD::itKey("BgmVol"), 0);
    EXPECT_EQ(KelD::itKey("SeVol"), 50);
    EXPECT_FLOAT_EQ(eng::AudioManager::shared().musicVolume(), 0.f);
}

// One row of the boot table: what the server offers, and what the player must see after the given
// delay.
struct Outcome {
    const char* name;
    const char* serverVersion;  // nullptr: a server that was stopped before the start
    const char* path;
    double delay;               // seconds from the reply to the outcome
    const char* reason;         // nullptr: the title opens
    const char* text;           // part of the dialog's message (English)
};

void PrintTo(const Outcome& o, std::ostream* os) { *os << o.name; }

// Adds the table parameter to the Boot fixture, so the rows share its late start and its teardown
// order.
class BootOutcome : public Boot, public ::testing::WithParamInterface<Outcome> {};

// Looks at the screen shortly before and shortly after the row's delay, so an outcome that comes
// too early fails as well as one that comes too late.
TEST_P(BootOutcome, EndsInTheRightScreen) {
    const Outcome& o = GetParam();
    ServerProcess& server = serve(o.serverVersion ? o.serverVersion : "1.0.0");
    ASSERT_TRUE(server.running());
    setVersionUrl(server.url(o.path));
    // The server has to run first so that the address holds a real port. Stopping it afterwards
    // leaves an address where nobody answers.
    if (!o.serverVersion) server.stop();
    start();
    // With a delay of 1.5 s the checks fall at 1.3 s and 1.7 s, and with 2.0 s at 1.8 s and 2.2 s.
    app->seconds(o.delay - 0.2);
    EXPECT_EQ(app->runningLayerClass(), "KelD");
    EXPECT_FALSE(shown("cannotPlayMessage"));
    app->seconds(0.4);
    // A row without a reason has no text either, so it must return before the message is searched
    // for one.
    if (!o.reason) {
        EXPECT_EQ(app->runningLayerClass(), "KelTop");
        return;
    }
    EXPECT_EQ(cannotPlayReason, o.reason);
    ASSERT_TRUE(shown("cannotPlayMessage"));
    EXPECT_NE(textOf("cannotPlayMessage").find(o.text), std::string::npos) << textOf("cannotPlayMessage");
    // The game goes no further, and taps anywhere change nothing.
    app->tap(375, 600);
    // Longer than any delay in the table, so a title that opened late behind the dialog would be
    // noticed.
    app->seconds(3);
    EXPECT_EQ(app->runningLayerClass(), "KelD");
    EXPECT_EQ(missingAssets(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, BootOutcome,
    ::testing::Values(
        Outcome{"Outdated", "1.0.1", "/app/kaloa/xmldata.xml", 1.5, "OldVersion", "A new version has been released."},
        Outcome{"NewerMajor", "2.0.0", "/app/kaloa/xmldata.xml", 1.5, "OldVersion", "A new version"},
        Outcome{"OlderMajor", "0.9.9", "/app/kaloa/xmldata.xml", 1.5, nullptr, nullptr},
        Outcome{"ServerStopped", nullptr, "/app/kaloa/xmldata.xml", 2.0, "NoInternet", "No connection"},
        Outcome{"NotFound", "1.0.0", "/app/kaloa/missing.xml", 2.0, "NoInternet", "Please connect"},
        Outcome{"NotTheVersionDocument", "1.0.0", "/", 2.0, "NoInternet", "No connection"}),
    [](const auto& info) { return std::string(info.param.name); });

// Keeps the automatic start, so the boot scene is already running against a closed address when a
// test replaces it with the title.
class Title : public ScreenFixture {
protected:
    // Opens the title the way the boot scene does (first visit) or as a later visit.
    void openTitle(bool firstVisit) {
        // The title tells a first visit by this flag: with 1 it fades its buttons in and holds
        // taps back, with 0 it is usable at once.
        FromKelDFlag = firstVisit ? 1 : 0;
        eng::Director::shared().replaceScene(KelTop::createScene());
        app->frames(1);
        ASSERT_EQ(app->runningLayerClass(), "KelTop");
    }
    eng::ui::Button* button(const std::string& name) {
        // Gives null both when no such node is found and when the node is not a button.
        return dynamic_cast<eng::ui::Button*>(app->findNode(name));
    }
};

TEST_F(Title, ShowsTheLocalisedCaptionsAndVersion) {
    openTitle(false);
    EXPECT_EQ(captionOf(button("newGame")), "New Game");
    EXPECT_EQ(captionOf(button("continue")), "Continue");
    EXPECT_EQ(captionOf(button("bugReport")), "BugReport");
    EXPECT_EQ(textOf("version"), "ver.1.0.0");
    EXPECT_EQ(KelD::strKey("lastPage"), "KelTop");
    EXPECT_TRUE(purgeCach);
    // Waits until the fade-ins are over, so that the opacities below can be compared with full
    // strength.
    app->seconds(3.1);
    EXPECT_EQ(app->findNode("title")->getOpacity(), 255);
    EXPECT_EQ(app->findNode("chatLink")->getOpacity(), 255);
    EXPECT_EQ(missingAssets(), "");
}

TEST_F(Title, FirstVisitHoldsTapsForTwoSecondsAndHidesContinueOnAFreshStore) {
    openTitle(true);
    EXPECT_EQ(button("newGame")->getOpacity(), 0);
    app->seconds(1.0);
    app->tapNode("newGame");
    app->tapNode("chatLink");
    // A new game tap sets this flag to 0, as the end of this test shows, so the 1 proves that the
    // early taps were dropped.
    EXPECT_EQ(FromKelDFlag, 1);  // no tap got through
    // Brings the visit to about 2.1 s, just past the two seconds during which taps are held.
    app->seconds(1.1);
    EXPECT_EQ(button("newGame")->getOpacity(), 255);
    auto* cont = button("continue");
    EXPECT_EQ(cont->getOpacity(), 0);
    EXPECT_FALSE(cont->isEnabled());
    // The hidden button is tapped on purpose: with no game to continue, the title must stay and
    // the flag must keep its value.
    app->tapNode("continue");
    EXPECT_EQ(app->runningLayerClass(), "KelTop");
    EXPECT_EQ(FromKelDFlag, 1);

    EXPECT_EQ(missingAssets(), "");
    app->tapNode("newGame");  // fresh store: straight into a new game through a white fade
    EXPECT_EQ(FromKelDFlag, 0);
    EXPECT_EQ(STAGE, 1);
    // With nothing played yet there is nothing to lose, so no question is asked before the new
    // game.
    EXPECT_EQ(app->findNode("confirmYes"), nullptr);
    app->frames(2);
    EXPECT_NE(app->runningLayerClass(), "KelGame");  // still fading
    app->seconds(2.1);
    EXPECT_EQ(app->runningLayerClass(), "KelGame");
}

TEST_F(Title, FirstVisitShowsContinueOnceAGameWasPlayed) {
    // Stored before the title opens, so that it is in place when the screen decides whether to
    // offer Continue.
    KelD::setIt("PlayedOnce", 1);
    openTitle(true);
    app->seconds(2.1);
    EXPECT_EQ(button("continue")->getOpacity(), 255);
    EXPECT_TRUE(button("continue")->isEnabled());
}

TEST_F(Title, LaterVisitAcceptsTapsAtOnceAndShowsContinue) {
    openTitle(false);
    EXPECT_EQ(button("continue")->getOpacity(), 255);
    app->tapNode("continue");
    app->frames(1);
    EXPECT_EQ(app->runningLayerClass(), "KelGame");  // no transition
}

TEST_F(Title, BonusButtonOnlyOnceTheGateIsOpen) {
    // The closed gate comes first, because the second pass leaves the title for the bonus screen.
    for (int gate : {0, 1}) {
        KelD::setIt("30gateOpen", gate);
        openTitle(false);
        // Not through findNode: that finds visible nodes only.
        eng::Node* bonus = eng::Director::shared().getRunningScene()->mainLayer()->getChildByName("bonusGame");
        ASSERT_NE(bonus, nullptr);
        EXPECT_EQ(bonus->isVisible(), gate == 1);
        // Taps the button's place instead of its name, so the pass with the closed gate also shows
        // that an invisible button takes no touches.
        app->tap(0.5f * winSize.width, 0.24f * winSize.height);
        app->frames(1);
        EXPECT_EQ(app->runningLayerClass(), gate == 1 ? "KelBonus" : "KelTop");
    }
}

// Fills the store with traces of an old game, then checks that No leaves them alone and that Yes
// removes them while the player's settings stay.
TEST_F(Title, NewGameAfterAPlayAsksFirstAndYesClearsTheGame) {
    KelData::shared()->addPartsToPartsArray("p_glass.png");
    KelData::shared()->addPartsToPartsArray("p_saw.png");
    // A value no new game writes, so what the new game scene sets up again is told apart.
    constexpr int kOld = 7777;
    for (const std::string& k : KelData::newGameKeys()) KelD::setIt(k, kOld);
    // Written after the loop, so that the 1 stands even if the loop has just stored 7777 under the
    // same key.
    KelD::setIt("PlayedOnce", 1);
    KelD::setIt("BgmVolSet", 1);
    KelD::setStr("loc", "en");
    openTitle(false);

    app->tapNode("newGame");
    ASSERT_TRUE(shown("confirmYes"));
    EXPECT_EQ(captionOf(app->findNode("confirmYes")), "Yes");
    EXPECT_EQ(captionOf(app->findNode("confirmNo")), "No");
    // The title under the dialog gets nothing.
    app->tap(0.5f * winSize.width, 0.33f * winSize.height);
    app->frames(1);
    EXPECT_EQ(app->runningLayerClass(), "KelTop");

    app->tapNode("confirmNo");
    app->frames(1);
    EXPECT_FALSE(shown("confirmYes"));
    EXPECT_EQ(app->runningLayerClass(), "KelTop");
    // Both parts added at the start are still held, so No has not begun to clear anything.
    EXPECT_EQ(KelData::shared()->getPartsArrayCount(), 2);
    EXPECT_EQ(KelD::itKey("PlayedOnce"), 1);

    app->tapNode("newGame");
    EXPECT_EQ(missingAssets(), "");
    ASSERT_TRUE(app->tapNode("confirmYes"));
    app->frames(1);
    EXPECT_EQ(app->runningLayerClass(), "KelGame");
    EXPECT_EQ(KelData::shared()->getPartsArrayCount(), 0);
    // Checks that the stored entries are gone for every slot, not just that the count in memory is
    // zero.
    for (int i = 0; i < KelData::kMaxParts; ++i) EXPECT_FALSE(eng::Store::shared().has(KelData::partsKey(i)));
    // Not equal is enough here: a key may have been removed or given a new start value, but the
    // 7777 must not survive.
    for (const std::string& k : KelData::newGameKeys()) EXPECT_NE(KelD::itKey(k), kOld) << k;
    // The volume marker and the language belong to the player and not to the game, so they must
    // outlast the clearing.
    EXPECT_EQ(KelD::itKey("BgmVolSet"), 1);
    EXPECT_EQ(KelD::strKey("loc"), "en");
}

}  // namespace
