// The bonus walk in the headless harness: views, close-ups, purchases and movies, the
// movies streamed from a real kaloa-server on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bonus/BonusPlaces.h"
#include "bonus/KelBonus.h"
#include "bonus/MovieButton.h"
#include "engine/audio/AudioManager.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/media/VideoPlayer.h"
#include "engine/net/MediaProbe.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Settings.h"
#include "engine/text/Label.h"
#include "engine/ui/Button.h"
#include "services/Globals.h"
#include "services/KelD.h"
#include "services/KelNative.h"
#include "support/GameProgram.h"
#include "support/Harness.h"
#include "support/ServerProcess.h"

namespace {

using testing_support::HeadlessApp;

class Bonus : public ::testing::Test {
protected:
    explicit Bonus(eng::DeviceProfile device = {}) : app(device) {}
    HeadlessApp app;

    KelBonus* start(int room, int dir, int time, int coins = 0) {
        KelD::setIt("LastB_RroomID", room);
        KelD::setIt("LastB_DirID", dir);
        KelD::setIt("LastB_sceneID", time);
        KelD::setIt("coin", coins);
        KelD::setIt("watchAboutBonusGame", 1);
        eng::Director::shared().replaceScene(KelBonus::createScene());
        app.frames(1);
        return bonus();
    }
    static KelBonus* bonus() {
        eng::Scene* s = eng::Director::shared().getRunningScene();
        return s ? dynamic_cast<KelBonus*>(s->mainLayer()) : nullptr;
    }
    // A tap on the front-most visible node of that name.
    void press(const std::string& name) { ASSERT_TRUE(app.tapNode(name)) << name; }
    // The beach's spot and its movie button share the name "<time>_00beach": find the
    // spot on the picture itself.
    void pressSpot(const std::string& name) {
        eng::Node* spot = bonus()->mainPicture()->getChildByName(name);
        ASSERT_NE(spot, nullptr) << name;
        const eng::Rect b = spot->getWorldBoundingBox();
        app.tap(b.midX(), b.midY());
    }
    std::string view() const { return KelD::strKey("newB_Room"); }
};

// Every view and close-up of the walk is drawn at every time of day, and every movie
// button has its file on the movie server.
TEST_F(Bonus, EveryPictureAndMovieOfTheWalkExists) {
    auto& files = eng::FileUtils::shared();
    for (int t = 0; t < 3; ++t) {
        const std::string prefix = t == 0 ? "" : std::to_string(t) + "_";
        for (const char* view : {"00", "01", "02", "03", "10", "11", "12", "13-1", "23", "30"})
            EXPECT_NE(files.fullPathFor(prefix + view + ".jpg"), "") << prefix << view;
        for (const std::string& d : bonus::detailNames())
            EXPECT_NE(files.fullPathFor(prefix + d + ".jpg"), "") << prefix << d;
        for (const std::string& m : bonus::allMovies()) {
            const std::string file = std::string(KALOA_RESOURCES_DIR) + "/server/movies/" + std::to_string(t) + "_" + m + ".mp4";
            EXPECT_TRUE(std::filesystem::exists(file)) << file;
        }
    }
    EXPECT_EQ(bonus::allMovies().size(), 23u);
}

TEST_F(Bonus, TurningWrapsAndViewNamesFollowTheTimeOfDay) {
    struct Case {
        int room, dir, time;
        const char* tool;
        const char* picture;
    };
    for (const Case& c : {Case{0, 0, 0, "btnLeft", "03.jpg"}, Case{0, 3, 0, "btnRight", "00.jpg"},
                          Case{1, 2, 2, "btnRight", "2_13-1.jpg"}, Case{1, 0, 1, "btnLeft", "1_13-1.jpg"}}) {
        SCOPED_TRACE(c.picture);
        start(c.room, c.dir, c.time);
        press(c.tool);
        app.seconds(0.3);
        EXPECT_EQ(view(), c.picture);
        EXPECT_EQ(KelD::itKey("LastB_sceneID"), c.time);
    }
}

TEST_F(Bonus, CloseUpsCarryTheTimePrefixAndTheDownButtonStepsBack) {
    start(0, 0, 1);
    pressSpot("1_00beach");
    EXPECT_EQ(KelD::strKey("newDetailRoom").rfind("1_00beach.", 0), 0u);
    press("1_00birds");
    press("btnDown");  // a prefixed close-up closes straight to the main view
    EXPECT_FALSE(bonus()->isDetailOpen());
    EXPECT_EQ(view(), "1_00.jpg");

    start(0, 0, 0);
    pressSpot("00beach");
    press("00birds");
    press("btnDown");
    EXPECT_EQ(KelD::strKey("lastTag"), "00beach");
    EXPECT_TRUE(bonus()->isDetailOpen());
}

TEST_F(Bonus, RoomMoveKeepsTheTimeOfDay) {
    start(1, 2, 2);
    press("2_move30");
    app.seconds(1.3);
    ASSERT_NE(bonus(), nullptr);
    EXPECT_EQ(B_roomID * 10 + B_dirID, 30);
    EXPECT_EQ(B_sceneID, 2);
    EXPECT_EQ(view(), "2_30.jpg");
}

// The back key does what the down button does while it shows, and nothing otherwise;
// a dialog over the walk takes it first.
TEST_F(Bonus, TheBackKeyIsTheDownButtonWhileItShows) {
    auto back = [this] {
        eng::TouchDispatcher::shared().dispatchBackKey();
        app.frames(1);
    };
    start(0, 0, 0);
    pressSpot("00beach");
    press("00birds");
    back();  // a nested close-up steps back to its parent
    EXPECT_EQ(KelD::strKey("lastTag"), "00beach");
    EXPECT_TRUE(bonus()->isDetailOpen());
    back();
    EXPECT_FALSE(bonus()->isDetailOpen());
    EXPECT_EQ(view(), "00.jpg");
    KelBonus* walk = bonus();
    back();  // a main view that turns has no way back
    app.seconds(1.3);
    EXPECT_EQ(bonus(), walk);
    EXPECT_EQ(view(), "00.jpg");

    start(3, 0, 2);
    back();  // the gate's only way on is down: the room move
    app.seconds(1.3);
    ASSERT_NE(bonus(), nullptr);
    EXPECT_EQ(B_roomID * 10 + B_dirID, 12);
    EXPECT_EQ(view(), "2_12.jpg");

    KelD::setIt("0_00birds", 1);
    start(0, 0, 0);
    pressSpot("00beach");
    press("00birds");
    press("0_00birds");
    ASSERT_NE(app.findNode("guideFrame"), nullptr);
    back();  // the guide's stop, and the close-up beneath stays open
    EXPECT_EQ(app.findNode("guideFrame"), nullptr);
    EXPECT_FALSE(KelD::Yes("NoTouch"));
    EXPECT_TRUE(bonus()->isDetailOpen());
    EXPECT_EQ(KelD::strKey("lastTag"), "00birds");
}

TEST_F(Bonus, PurchasesPayOnlyWithEnoughCoinsAndUnlockWithThePayment) {
    start(0, 0, 0);
    const std::optional<int> priced = moviePrice("00beach", 0);
    ASSERT_TRUE(priced.has_value());
    const int price = *priced;
    start(0, 0, 0, price - 1);
    press("0_00beach");
    EXPECT_EQ(KelD::itKey("coin"), price - 1);
    EXPECT_EQ(KelD::itKey("0_00beach"), 0);

    start(0, 0, 0, price);
    press("0_00beach");
    // Stored with the payment, before any animation ran.
    EXPECT_EQ(KelD::itKey("coin"), 0);
    EXPECT_EQ(KelD::itKey("0_00beach"), 1);
    EXPECT_EQ(KelD::itKey("UnlockMovie"), 1);
    EXPECT_EQ(KelD::itKey("1_00beach"), 0);  // each time of day is bought on its own
    app.seconds(0.6);
    EXPECT_NE(app.findNode("0_00beach"), nullptr);
    EXPECT_EQ(KelD::Yes("NoTouch"), false);
}

TEST_F(Bonus, AMovieWithoutAPriceIsNotForSale) {
    start(0, 0, 0);
    for (const char* text : {"", "12x", "-5"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(moviePrice(std::string("no such movie") + text, 0).has_value());
    }
    start(0, 0, 0);
    EXPECT_EQ(moviePrice("01up", 2), 250);
}

TEST_F(Bonus, LongTitlesAreSmallerAndOnlyWideOnesTighter) {
    KelD::setStr("loc", "ja");
    start(0, 0, 0);
    struct Case {
        const char* movie;
        float size, kerning;
    };
    // "砂浜の波" is 12 bytes; the other two are 21 bytes and more.
    for (const Case& c : {Case{"00beach", 30, 0}, Case{"00beachTimeChange", 25, -6}, Case{"01upSlow", 25, -6}}) {
        SCOPED_TRACE(c.movie);
        eng::ui::Button* b = createMovieBtn(0, 0, c.movie);
        auto* title = dynamic_cast<eng::Label*>(b->getChildByName("movieTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->getFontSize(), c.size);
        EXPECT_EQ(title->getAdditionalKerning(), c.kerning);
    }
    KelD::setStr("loc", "en");
    eng::ui::Button* english = createMovieBtn(0, 0, "00beachTimeChange");
    auto* title = dynamic_cast<eng::Label*>(english->getChildByName("movieTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getFontSize(), 25);
    EXPECT_EQ(title->getAdditionalKerning(), 0);  // narrow letters would run together
}

TEST_F(Bonus, EveryTitleFitsItsButtonInEveryLanguage) {
    start(0, 0, 0);
    for (const char* lang : {"ja", "en", "ko", "fr", "it", "zh_cn", "zh_tw", "ru"}) {
        KelD::setStr("loc", lang);
        for (const std::string& movie : bonus::allMovies()) {
            SCOPED_TRACE(std::string(lang) + " " + movie);
            eng::ui::Button* b = createMovieBtn(0, 0, movie);
            auto* title = dynamic_cast<eng::Label*>(b->getChildByName("movieTitle"));
            ASSERT_NE(title, nullptr);
            // One line at the large size, at most two at the small one: more runs over the edge.
            EXPECT_LE(title->getStringNumLines(), title->getFontSize() > 25 ? 1 : 2);
            EXPECT_GE(title->getFontSize(), 16.f);
        }
    }
    KelD::setStr("loc", "en");
    eng::ui::Button* wrapped = createMovieBtn(0, 0, "00beachRound");  // "Around the beach"
    auto* title = dynamic_cast<eng::Label*>(wrapped->getChildByName("movieTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->getFontSize(), 25);
}

TEST_F(Bonus, TheGuideCheckBoxStopsTheDialogForLaterMovies) {
    start(0, 0, 0);
    KelD::setIt("0_00beach", 1);
    start(0, 0, 0);
    press("0_00beach");
    ASSERT_NE(app.findNode("btnNoMore"), nullptr);
    EXPECT_EQ(KelD::strKey("tmpTagName"), "0_00beach");
    press("btnNoMore");
    EXPECT_EQ(KelD::itKey("NoMoreDialog"), 1);
    press("btnGuideStop");
    EXPECT_FALSE(KelD::Yes("NoTouch"));
    press("0_00beach");
    EXPECT_EQ(app.findNode("btnNoMore"), nullptr);
    EXPECT_TRUE(KelD::Yes("NoTouch"));  // the curtains are closing
}

TEST_F(Bonus, MusicVolumeIsSetAtEveryTimeOfDay) {
    KelD::setIt("BgmVol", 80);
    start(1, 0, 1);
    app.seconds(0.2);
    EXPECT_NEAR(eng::AudioManager::shared().musicVolume(), 0.2f * 0.8f, 1e-4);
    start(1, 0, 0);
    app.seconds(0.2);
    EXPECT_NEAR(eng::AudioManager::shared().musicVolume(), 0.8f, 1e-4);
}

class BonusMovies : public Bonus {
protected:
    explicit BonusMovies(eng::DeviceProfile device = {}) : Bonus(device) {}
    ServerProcess server{"1.0.0"};
    void SetUp() override {
        ASSERT_TRUE(server.running());
        eng::Settings::shared().set("movie_server", server.url(""));
        KelD::setIt("NoMoreDialog", 1);
    }
    void TearDown() override { eng::Settings::shared().set("movie_server", ""); }
    // Waits until the curtains have opened again.
    void untilCurtainsOpen(double limit = 40) {
        for (double t = 0; t < limit && app.findNode("blackHeader"); t += 0.5) app.seconds(0.5);
    }
};

TEST_F(BonusMovies, TheLiftMovieCarriesThePlayerUpAndIsDrawnAboveTheCurtains) {
    start(0, 1, 0);
    press("01station");
    press("0_01upFast");
    app.seconds(1.5);
    eng::Node* player = app.findNode("videoPlayer");
    ASSERT_NE(player, nullptr);
    EXPECT_GT(player->getLocalZOrder(), bonus()->getChildByName("blackHeader")->getLocalZOrder());
    app.seconds(2);
    EXPECT_GT(static_cast<eng::VideoPlayer*>(player)->framesShown(), 10u);
    untilCurtainsOpen();
    EXPECT_EQ(app.findNode("bonusMessage"), nullptr);  // it ended, it did not fail
    EXPECT_EQ(app.findNode("videoPlayer"), nullptr);
    EXPECT_FALSE(KelD::Yes("NoTouch"));
    EXPECT_EQ(B_roomID * 10 + B_dirID, 10);
    EXPECT_FALSE(bonus()->isDetailOpen());
    EXPECT_EQ(view(), "10.jpg");
}

TEST_F(BonusMovies, TheTimeChangeMovieTurnsNightIntoDay) {
    KelD::setIt("2_00beachTimeChange", 1);
    start(0, 0, 2);
    press("2_00beachTimeChange");
    untilCurtainsOpen();
    EXPECT_EQ(B_sceneID, 0);
    EXPECT_EQ(view(), "00.jpg");
}

TEST_F(BonusMovies, AMovieThatCannotBeStreamedOpensTheCurtainsWithAMessage) {
    KelD::setIt("0_00beach", 1);
    start(0, 0, 0, 55);
    server.stop();
    press("0_00beach");
    untilCurtainsOpen();
    EXPECT_EQ(app.findNode("blackHeader"), nullptr);
    EXPECT_NE(app.findNode("bonusMessage"), nullptr);
    EXPECT_FALSE(KelD::Yes("NoTouch"));
    EXPECT_EQ(KelD::itKey("0_00beach"), 1);
    EXPECT_EQ(KelD::itKey("coin"), 55);
}

// Off Android the platform plays the movie and reports nothing: the curtains open once its
// length, read from the server off the main thread, has run.
class BonusMoviesOnThePlatformPlayer : public BonusMovies {
protected:
    BonusMoviesOnThePlatformPlayer() : BonusMovies({static_cast<int>(eng::Platform::IPhone), 1170, 2532}) {}
};

TEST_F(BonusMoviesOnThePlatformPlayer, TheCurtainsOpenWhenTheMoviesLengthHasRun) {
    const double length = eng::probeMediaDuration(server.url("/app/kaloa/0_01upFast.mp4"));
    ASSERT_GT(length, 1);
    start(0, 1, 0);
    press("01station");
    press("0_01upFast");
    const double pressed = eng::Application::shared().virtualTime();
    app.seconds(1.5);
    ASSERT_TRUE(KelNative::videoState().fromUrl);
    untilCurtainsOpen();
    const double open = eng::Application::shared().virtualTime() - pressed;
    // curtains closed at 1.3 s, the movie, 1.5 s more, then 0.5 s to open (in 0.5 s steps)
    EXPECT_GT(open, 1.3 + length + 1.5);
    EXPECT_LT(open, 1.3 + length + 1.5 + 1.5) << "not the watchdog's 20 s for an unknown length";
    EXPECT_EQ(app.findNode("bonusMessage"), nullptr);
    EXPECT_EQ(B_roomID * 10 + B_dirID, 10);
}

}  // namespace

namespace {

// The same walk as a player would make it, in the real program against a real server.
TEST(BonusReplay, BuysWatchesAndRidesByTaps) {
    ServerProcess server("1.0.0");
    ASSERT_TRUE(server.running());
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(KALOA_BINARY_DIR) / "test-bonus-replay";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "kaloa.conf") << "version_url = " << server.url("/app/kaloa/xmldata.xml") << "\n"
                                      << "movie_server = " << server.url("") << "\n";
    const int status = testing_support::runProgram(
        {KALOA_BEACH_BIN, "--headless", "--lang", "en", "--data-dir", (dir / "data").string(), "--config",
         (dir / "kaloa.conf").string(), "--replay", std::string(KALOA_SOURCE_DIR) + "/tests/bonus/replays/bonus_tour.replay"},
        dir);
    const std::string log = testing_support::readAll(dir / "stderr.txt");
    ASSERT_EQ(status, 0) << log;
    auto has = [](const std::string& json, const std::string& pair) { return json.find(pair) != std::string::npos; };
    const std::string bought = testing_support::readAll(dir / "bought.json");
    EXPECT_TRUE(has(bought, "\"2_00beachTimeChange\":1")) << bought;
    EXPECT_TRUE(has(bought, "\"coin\":0")) << bought;  // 700 coins, the night price
    const std::string watched = testing_support::readAll(dir / "after_movie.json");
    EXPECT_TRUE(has(watched, "\"LastB_sceneID\":0")) << watched;
    EXPECT_TRUE(has(watched, "\"NoTouch\":0")) << watched;
    const std::string lifted = testing_support::readAll(dir / "after_lift.json");
    EXPECT_TRUE(has(lifted, "\"LastB_RroomID\":1")) << lifted;
    EXPECT_TRUE(has(lifted, "\"LastB_DirID\":0")) << lifted;
    fs::remove_all(dir);
}

}  // namespace
