/*
 * Drives leaderboards, the interstitial, web views and start-up through a headless application,
 * and judges them by the nodes on the scene, the text these show and the touches that get past
 * them. Tests with panels build a Stage first, since a panel needs a running scene, and step
 * frames before they look for a closed panel. The services are singletons that outlive a test, so
 * the leaderboard fixture and the browser recorder undo their changes at the end. The last test
 * compares the project's version with the places that announce it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "app/GameIdentity.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/Touch.h"
#include "engine/media/WebView.h"
#include "engine/platform/Bridge.h"
#include "engine/platform/Settings.h"
#include "engine/services/Interstitial.h"
#include "engine/services/Leaderboards.h"
#include "server/ServerConfig.h"
#include "store/TempDir.h"
#include "support/Harness.h"

using eng::Leaderboards;

namespace {

// Every text shown under a node, joined by newlines.
std::string textsUnder(const eng::Node* n) {
    // The node's own text comes before its children's, depth first: "A" with children "B" and "C"
    // gives "A\nB\nC". The node must not be null.
    std::string out = n->displayedText();
    for (auto* c : n->getChildren()) out += "\n" + textsUnder(c);
    return out;
}

// A running scene whose full-screen listener counts the touches that reach it.
struct Stage {
    // Declared first, so the application is up before the scene is created and is destroyed after
    // the other members.
    testing_support::HeadlessApp app;
    eng::Scene* scene = eng::Scene::create();
    int below = 0;
    explicit Stage(const eng::AppIdentity& identity = gameIdentity()) : app(identity) {
        auto* layer = eng::Layer::create();
        layer->setContentSize({750, 1334});
        scene->addChild(layer);
        auto* l = eng::TouchListener::create();
        // The lambda holds a pointer to this Stage, so the Stage must not move while the listener
        // is registered.
        l->onTouchBegan = [this](eng::Touch&) {
            ++below;
            return true;
        };
        // Priority follows the layer's place in the scene, so a panel added over it can take a
        // touch first and leave `below` unchanged.
        eng::TouchDispatcher::shared().addListenerWithSceneGraphPriority(l, layer);
        eng::Director::shared().runWithScene(scene);
        app.frames(1);
    }
    // Null when there is no such child; the tests use this to see that a panel is gone.
    eng::Node* child(const std::string& name) const { return scene->getChildByName(name); }
};

class LeaderboardsTest : public ::testing::Test {
protected:
    TempDir dir;
    // gtest builds a new fixture for each test, so each one starts with a new directory. TearDown
    // runs before `dir` is destroyed, so the singleton leaves the file while its directory still
    // exists.
    void SetUp() override { Leaderboards::shared().setDatabasePath(dir / "boards.db"); }
    void TearDown() override { Leaderboards::shared().setDatabasePath(""); }
};

TEST_F(LeaderboardsTest, KeepsEachBoardsBestAndLastAcrossReopening) {
    struct Step {
        const char* board;
        long long value, best, last;
    };
    // The rows build on each other. BestScore receives 120, 80, 300, 300: its best goes 120, 120,
    // 300, 300 while last follows every value. MaxBlocks takes 5 and then -2, which keeps best at
    // 5 but still becomes last.
    const Step steps[] = {
        {"BestScore", 120, 120, 120}, {"BestScore", 80, 120, 80},  {"MaxBlocks", 5, 5, 5},
        {"BestScore", 300, 300, 300}, {"MaxBlocks", -2, 5, -2},   {"BestScore", 300, 300, 300},
    };
    auto& lb = Leaderboards::shared();
    for (const auto& s : steps) {
        SCOPED_TRACE(std::string(s.board) + " " + std::to_string(s.value));
        ASSERT_TRUE(lb.submitScore(s.board, s.value));
        auto b = lb.board(s.board);
        ASSERT_TRUE(b.has_value());
        EXPECT_EQ(b->best, s.best);
        EXPECT_EQ(b->last, s.last);
    }
    lb.setDatabasePath(dir / "boards.db");  // closes; the next call opens the file again
    auto all = lb.boards();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].name, "BestScore");
    EXPECT_EQ(all[0].best, 300);
    // Four of the six steps went to BestScore; the repeated 300 counts although it changes neither
    // best nor last.
    EXPECT_EQ(all[0].submissions, 4);
    EXPECT_EQ(all[1].name, "MaxBlocks");
    EXPECT_EQ(all[1].best, 5);
}

TEST_F(LeaderboardsTest, RefusesWhatItCannotRecordWithoutFailingTheGame) {
    auto& lb = Leaderboards::shared();
    EXPECT_FALSE(lb.submitScore("", 10));
    // A name with quotes is data, not SQL.
    EXPECT_TRUE(lb.submitScore("a'); DROP TABLE board; --", 1));
    // One board, not two: the refused empty name left no entry.
    EXPECT_EQ(lb.boards().size(), 1u);
    // The parent directory does not exist, so no file can be created there. The calls must then
    // answer false and an empty list.
    lb.setDatabasePath(dir / "no-such-dir/boards.db");
    EXPECT_FALSE(lb.submitScore("BestScore", 10));
    EXPECT_TRUE(lb.boards().empty());
}

TEST_F(LeaderboardsTest, ShowAllListsEveryBoardOverTheSceneUntilClosed) {
    Stage st;
    auto& lb = Leaderboards::shared();
    lb.submitScore("BestStage", 7);
    lb.submitScore("TotalScore", 4200);
    // A lower score after 4200 makes last differ from best, so the text shows which of the two the
    // panel prints.
    lb.submitScore("TotalScore", 10);
    ASSERT_TRUE(lb.showAll());
    st.app.frames(1);
    eng::Node* overlay = st.child("leaderboards");
    ASSERT_NE(overlay, nullptr);
    std::string shown = textsUnder(overlay);
    EXPECT_NE(shown.find("BestStage"), std::string::npos);
    EXPECT_NE(shown.find("4200"), std::string::npos);
    // The newlines match 10 only as a whole line, not as digits inside another number.
    EXPECT_EQ(shown.find("\n10\n"), std::string::npos) << "the last value is not the best";

    st.app.tap(375, 200);  // outside the panel: swallowed, nothing happens
    EXPECT_EQ(st.below, 0);
    EXPECT_NE(st.child("leaderboards"), nullptr);

    ASSERT_TRUE(st.app.tapNode("leaderboardsClose"));
    st.app.frames(1);
    EXPECT_EQ(st.child("leaderboards"), nullptr);
    // The same point as before now raises the count from 0 to 1, so it was the panel that
    // swallowed the earlier tap.
    st.app.tap(375, 200);
    EXPECT_EQ(st.below, 1);
}

TEST(AppIdentityTest, TheEngineTakesTheApplicationsNamesFromItsOptions) {
    eng::AppIdentity id;
    id.activityClass = "org/example/Main";
    id.interstitialCaption = "Sample Game";
    // The identity must be complete here, because the Stage constructor hands it to the
    // application.
    Stage st(id);
    eng::Bridge& bridge = eng::Bridge::shared();
    eng::Bridge::MethodInfo mi;
    EXPECT_TRUE(bridge.getStaticMethodInfo(mi, "org/example/Main", "openUrl", "(Ljava/lang/String;)V"));
    EXPECT_FALSE(bridge.getStaticMethodInfo(mi, "com/kaloabeach/game/AppActivity", "openUrl", "(Ljava/lang/String;)V"))
        << "the methods moved, they were not copied";
    eng::Settings::shared().set("ads", "on");
    ASSERT_TRUE(eng::Interstitial::show("interstitial"));
    EXPECT_NE(textsUnder(st.child("interstitial")).find("Sample Game\n(interstitial)"), std::string::npos);
}

TEST(InterstitialTest, CloseTakesTapsOnlyAfterOneSecondAndAdsOffShowsNothing) {
    Stage st;
    auto& settings = eng::Settings::shared();
    settings.set("ads", "off");
    EXPECT_FALSE(eng::Interstitial::show("interstitial"));
    EXPECT_EQ(st.child("interstitial"), nullptr);

    settings.set("ads", "on");
    ASSERT_TRUE(eng::Interstitial::show("interstitial"));
    EXPECT_FALSE(eng::Interstitial::show("interstitial")) << "one at a time";
    st.app.seconds(0.5);
    // tapNode succeeds even though the button ignores the tap, so only the node's presence tells
    // whether the panel closed.
    ASSERT_TRUE(st.app.tapNode("interstitialClose"));
    EXPECT_NE(st.child("interstitial"), nullptr) << "closed before one second";
    EXPECT_EQ(st.below, 0);
    // 0.5 and 0.6 seconds add up to 1.1, just past the one-second threshold.
    st.app.seconds(0.6);
    ASSERT_TRUE(st.app.tapNode("interstitialClose"));
    st.app.frames(1);
    EXPECT_EQ(st.child("interstitial"), nullptr);
    // The settings are shared by the process; clearing them keeps "ads" from reaching later tests.
    settings.clear();
}

// The system browser is replaced by a recorder for these tests.
struct BrowserSpy {
    std::vector<std::string> opened;
    BrowserSpy() {
        // Registering under the same class, name and signature takes the place of the built-in
        // openUrl. The lambda keeps a pointer to this object.
        eng::Bridge::shared().registerStaticMethod(
            eng::Bridge::shared().activityClass(), "openUrl", "(Ljava/lang/String;)V",
            [this](const std::vector<eng::Bridge::Value>& a) { opened.push_back(std::get<std::string>(a[0])); });
    }
    // Registers the activity's own methods again, so the bridge no longer calls a lambda whose
    // object is gone.
    ~BrowserSpy() {
        eng::Bridge::shared().setWebViewHooks(nullptr, nullptr);
        eng::Bridge::shared().registerActivityMethods();
    }
};

TEST(WebViewTest, LoadingOpensTheBrowserAndShowsTheNoticeWithTheAddress) {
    Stage st;
    // Declared after the Stage, so it is destroyed first, while the application still exists.
    BrowserSpy spy;
    auto* w = eng::WebView::create("La page est ouverte dans le navigateur.");
    w->setContentSize({600, 500});
    st.scene->addChild(w, 10, "web");
    w->loadURL("https://example.org/answers/3");
    // Comparing the whole list also catches an address opened twice.
    ASSERT_EQ(spy.opened, std::vector<std::string>{"https://example.org/answers/3"});
    std::string shown = textsUnder(w);
    EXPECT_NE(shown.find("La page est ouverte"), std::string::npos);
    EXPECT_NE(shown.find("https://example.org/answers/3"), std::string::npos);
    // Loading must release each local reference it makes for the bridge call.
    EXPECT_EQ(eng::Bridge::shared().liveLocalRefs(), 0u);
    w->removeFromParent();
    st.app.frames(1);
    EXPECT_EQ(st.child("web"), nullptr);
}

TEST(WebViewTest, BridgeShowAndRemoveWebViewPutThePanelOverTheSceneAndTakeItAway) {
    Stage st;
    BrowserSpy spy;
    // The hooks must be in place before showWebView is called, since they are what puts the panel
    // on the scene.
    eng::WebView::installBridgeHooks("Open in the browser");
    auto& b = eng::Bridge::shared();
    eng::Bridge::MethodInfo mi;
    ASSERT_TRUE(b.getStaticMethodInfo(mi, eng::Bridge::shared().activityClass(), "showWebView", "(Ljava/lang/String;FF)V"));
    auto url = b.newStringUTF("https://example.org/hint");
    ASSERT_TRUE(b.callStaticVoidMethod(mi, {url, 1000.f, 134.f}));
    b.deleteLocalRef(url);
    // mi is filled again by the next lookup, so its class reference is released first.
    b.deleteLocalRef(mi.classRef);

    eng::Node* panel = st.child("webView");
    ASSERT_NE(panel, nullptr);
    eng::Rect box = panel->getWorldBoundingBox();
    // Of the two numbers passed, 1000 is the height and 134 the gap below the top edge: on a stage
    // 1334 high the panel's top lies at 1200.
    EXPECT_FLOAT_EQ(box.maxY(), 1334 - 134);
    EXPECT_FLOAT_EQ(box.size.height, 1000);
    EXPECT_EQ(spy.opened, std::vector<std::string>{"https://example.org/hint"});

    ASSERT_TRUE(b.getStaticMethodInfo(mi, eng::Bridge::shared().activityClass(), "removeWebView", "()V"));
    ASSERT_TRUE(b.callStaticVoidMethod(mi, {}));
    b.deleteLocalRef(mi.classRef);
    st.app.frames(1);
    EXPECT_EQ(st.child("webView"), nullptr);
}

}  // namespace

// The version is the project's, wherever it is announced; the game services start
// with the game, as analytics does.
TEST(LaunchTest, VersionComesFromTheProjectAndGameServicesStartAtLaunch) {
    std::ifstream cmake(std::string(KALOA_SOURCE_DIR) + "/CMakeLists.txt");
    const std::string text((std::istreambuf_iterator<char>(cmake)), {});
    // A match holds iterators into the searched string, not copies, so `text` has to be a named
    // variable that outlives it. Group 1 takes digits and dots: "project(x VERSION 1.2.3" yields
    // "1.2.3".
    const std::smatch m = [&] {
        std::smatch r;
        std::regex_search(text, r, std::regex(R"(project\(\w+ VERSION ([0-9.]+))"));
        return r;
    }();
    ASSERT_FALSE(m.empty());
    const std::string version = m[1];

    std::ifstream conf(std::string(KALOA_BINARY_DIR) + "/kaloa.conf");
    const std::string settings((std::istreambuf_iterator<char>(conf)), {});
    // The closing newline makes the match exact: with version 1.2, a line ending in 1.2.3 would
    // not pass.
    EXPECT_NE(settings.find("app_version = " + version + "\n"), std::string::npos);
    EXPECT_EQ(ksrv::ServerConfig{}.version, version);

    // The test starts no service itself, so whatever is initialized below was started by launching
    // the application.
    testing_support::HeadlessApp app;
    EXPECT_EQ(eng::Application::shared().getVersion(), version);
    EXPECT_TRUE(eng::Analytics::isInitialized());
    EXPECT_TRUE(Leaderboards::shared().isInitialized());
}
