/*
 * Drives the bridge between game code and the platform activity from the game's side: calls go in
 * through KelNative or Bridge, and the tests look at what comes out in an opener process, a
 * registered method, a hook or a timer callback. Bridge::shared() and the KelNative video hooks
 * are process-wide, so a test that alters them puts them back before it ends. The video length
 * tests need a running scene, because the answer arrives only while frames run. Counts of live
 * local references show that the strings and classes taken for a call were released again.
 */
#include "services/KelNative.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/platform/Bridge.h"
#include "support/Harness.h"
#include "../audio/WavFile.h"
#include "../net/LoopbackServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using eng::Bridge;

namespace {

using Clock = std::chrono::steady_clock;

// A file that cannot be opened reads as an empty string, with no error. Text mode leaves bytes
// unchanged on POSIX, which the WAV served further down relies on.
std::string readAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// A URL opener that writes its argument count and each argument, bracketed, to
// $KALOA_TEST_ARGV_OUT (written aside and renamed, so a reader never sees half).
class OpenerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name together keep tests that run at the same time from sharing a
        // record file.
        dir = fs::temp_directory_path() /
              ("kaloa-bridge-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
        const fs::path script = dir / "opener.sh";
        // One argument u is recorded as "1\n[u]\n", so a split or dropped argument shows in the
        // count. The unnamed stream closes at the end of the statement, so the script is complete
        // on disk before it is made executable and run.
        std::ofstream(script) << "#!/bin/sh\n"
                                 "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; }"
                                 " > \"$KALOA_TEST_ARGV_OUT.tmp\" && mv \"$KALOA_TEST_ARGV_OUT.tmp\" \"$KALOA_TEST_ARGV_OUT\"\n";
        fs::permissions(script, fs::perms::owner_all);
        // Only the path is set here; the file's existence is the signal that the opener ran.
        out = dir / "argv.txt";
        ::setenv("KALOA_URL_OPENER", script.c_str(), 1);
        ::setenv("KALOA_TEST_ARGV_OUT", out.c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KALOA_URL_OPENER");
        ::unsetenv("KALOA_TEST_ARGV_OUT");
        // The error_code overload keeps a failed removal from throwing out of the teardown.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    // The opener's record, or "" when it did not run within maxMs.
    std::string opened(int maxMs = 5000) {
        // Polling ends as soon as the record appears, so maxMs is spent in full only when no
        // opener ran.
        const auto deadline = Clock::now() + std::chrono::milliseconds(maxMs);
        while (!fs::exists(out) && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return fs::exists(out) ? readAll(out) : "";
    }

    fs::path dir, out;
};

TEST_F(OpenerTest, OnlyHttpAddressesReachTheOpener) {
    // Covers other schemes, a missing scheme, a scheme with no host, an option-like word, and a
    // valid start followed by a line break.
    const char* refused[] = {
        "", "file:///etc/passwd", "javascript:alert(1)", "ftp://example.com/", "-h",
        "http://", "example.com", "https://example.com/\nrm -rf ~", "mailto:a@example.com",
    };
    for (const char* url : refused) {
        SCOPED_TRACE(url);
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(Bridge::openExternalUrl(url));
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("refused"), std::string::npos);
    }
    // One wait after the loop covers every refused address, since they would all write the same
    // record.
    EXPECT_EQ(opened(100), "");
}

TEST_F(OpenerTest, AddressWithShellCharactersArrivesAsOneArgument) {
    // The upper-case scheme must be accepted too, and must reach the opener with its case
    // unchanged.
    const std::string url = "HTTPS://example.com/a b?q=1&x=$(touch pwned);`id`|cat>'f'\"*";
    ASSERT_TRUE(Bridge::openExternalUrl(url));
    EXPECT_EQ(opened(), "1\n[" + url + "]\n");
    EXPECT_FALSE(fs::exists(dir / "pwned"));
}

TEST_F(OpenerTest, KelNativeOpenUrlAndReviewGoThroughTheActivity) {
    for (const std::string& url : std::vector<std::string>{"https://example.com/store", "http://example.com/review"}) {
        SCOPED_TRACE(url);
        // The record of the previous round has to go first, or opened() would return it at once.
        fs::remove(out);
        if (url.find("review") != std::string::npos)
            KelNative::showReview(url);
        else
            KelNative::openUrl(url);
        EXPECT_EQ(opened(), "1\n[" + url + "]\n");
        EXPECT_EQ(Bridge::shared().liveLocalRefs(), 0u);
    }
}

TEST_F(OpenerTest, MissingOpenerIsReportedNotFatal) {
    ::setenv("KALOA_URL_OPENER", (dir / "no-such-opener").c_str(), 1);
    ::testing::internal::CaptureStderr();
    // The failure to start is known before the call returns, so the caller gets false and not a
    // silent loss.
    EXPECT_FALSE(Bridge::openExternalUrl("https://example.com/"));
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("cannot start"), std::string::npos);
}

TEST(BridgeCalls, SignaturesAndArgumentsMustMatch) {
    struct Case {
        const char* signature;
        bool callable;
        const char* kinds;
    };
    // Callable signatures return void and take only strings and floats; kinds gets one letter per
    // argument, so (Ljava/lang/String;FF)V gives "SFF". An int argument, an int result, a cut-off
    // signature and an empty one are refused.
    const Case cases[] = {
        {"()V", true, ""},
        {"(Ljava/lang/String;)V", true, "S"},
        {"(Ljava/lang/String;FF)V", true, "SFF"},
        {"(I)V", false, ""},
        {"(Ljava/lang/String;)I", false, ""},
        {"(Ljava/lang/Strin", false, ""},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature);
        std::string kinds;
        EXPECT_EQ(Bridge::parseSignature(c.signature, kinds), c.callable);
        if (c.callable) {
            EXPECT_EQ(kinds, c.kinds);
        }
    }

    // A bridge of its own keeps this registration out of the shared one.
    Bridge bridge;
    std::vector<Bridge::Value> got;
    int calls = 0;
    bridge.registerStaticMethod("t/C", "m", "(Ljava/lang/String;F)V", [&](const std::vector<Bridge::Value>& a) {
        got = a;
        ++calls;
    });
    Bridge::MethodInfo info;
    // Class, name and signature must all match the registration; a different argument list is a
    // different method.
    EXPECT_FALSE(bridge.getStaticMethodInfo(info, "t/C", "m", "(Ljava/lang/String;)V"));
    EXPECT_FALSE(bridge.getStaticMethodInfo(info, "t/Other", "m", "(Ljava/lang/String;F)V"));
    ASSERT_TRUE(bridge.getStaticMethodInfo(info, "t/C", "m", "(Ljava/lang/String;F)V"));

    const Bridge::StringRef s = bridge.newStringUTF("hello");
    EXPECT_FALSE(bridge.callStaticVoidMethod(info, {2.f, s}));        // wrong order
    EXPECT_FALSE(bridge.callStaticVoidMethod(info, {s}));             // too few
    EXPECT_FALSE(bridge.callStaticVoidMethod(info, {s, 1.f, 1.f}));   // too many
    // Mismatched calls are turned away before the handler, not passed on with missing or converted
    // values.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(bridge.callStaticVoidMethod(info, {s, 2.5f}));
    EXPECT_EQ(calls, 1);
    // The handler receives the text itself, not the reference that was passed in.
    EXPECT_EQ(got, (std::vector<Bridge::Value>{std::string("hello"), 2.5f}));

    bridge.deleteLocalRef(s);
    EXPECT_FALSE(bridge.callStaticVoidMethod(info, {s, 2.5f}));  // released string
    // A successful lookup hands out a class reference that the caller must release. The zero count
    // also shows that the two failed lookups left none behind.
    bridge.deleteLocalRef(info.classRef);
    EXPECT_EQ(bridge.liveLocalRefs(), 0u);
    EXPECT_EQ(calls, 1);
}

TEST(BridgeCalls, UnknownMethodMakesKelNativeDoNothing) {
    Bridge& bridge = Bridge::shared();
    bridge.unregisterStaticMethod(Bridge::shared().activityClass(), "showWebView", "(Ljava/lang/String;FF)V");
    KelNative::showWebView("https://example.com/answer", 900.f, 120.f);
    EXPECT_FALSE(bridge.webViewState().shown);
    // The path that finds no method must release its references as well.
    EXPECT_EQ(bridge.liveLocalRefs(), 0u);
    bridge.registerActivityMethods();  // back for the other tests
    KelNative::showWebView("https://example.com/answer", 900.f, 120.f);
    EXPECT_TRUE(bridge.webViewState().shown);
    KelNative::removeWebView();
}

TEST(BridgeCalls, WebViewShowsOverTheGameUntilRemoved) {
    Bridge& bridge = Bridge::shared();
    std::vector<std::string> events;
    bridge.setWebViewHooks(
        [&](const std::string& url, float h, float top) {
            events.push_back("show " + url + " " + std::to_string(int(h)) + " " + std::to_string(int(top)));
        },
        [&] { events.push_back("remove"); });
    KelNative::showWebView("https://example.com/answer?id=3", 1200.f, 150.f);
    EXPECT_TRUE(bridge.webViewState().shown);
    EXPECT_EQ(bridge.webViewState().url, "https://example.com/answer?id=3");
    KelNative::removeWebView();
    EXPECT_FALSE(bridge.webViewState().shown);
    // Height comes before top in the hook's arguments, hence 1200 and then 150.
    EXPECT_EQ(events, (std::vector<std::string>{"show https://example.com/answer?id=3 1200 150", "remove"}));
    EXPECT_EQ(bridge.liveLocalRefs(), 0u);
    // The hooks capture this function's locals by reference, so they must be cleared before it
    // returns.
    bridge.setWebViewHooks(nullptr, nullptr);
}

TEST(KelNativeVideo, RequestsReachTheRegisteredPlayer) {
    std::vector<std::string> events;
    // Height and y are recorded as a sum: 400 + 600 gives the 1000 expected below.
    KelNative::setVideoHooks({
        [&] { events.push_back("default"); },
        [&](const std::string& n, float h, float y) { events.push_back("file " + n + " " + std::to_string(int(h + y))); },
        [&](const std::string& u, float h, float y) { events.push_back("url " + u + " " + std::to_string(int(h + y))); },
        [&] { events.push_back("remove"); },
    });
    KelNative::playVideo("ending", 400.f, 600.f);
    EXPECT_TRUE(KelNative::videoState().playing);
    EXPECT_EQ(KelNative::videoState().source, "ending");
    KelNative::removeVideo();
    EXPECT_FALSE(KelNative::videoState().playing);
    KelNative::playVideoURL("http://127.0.0.1/app/kaloa/1_02barRound.mp4", 1622.f, 0.f);
    EXPECT_TRUE(KelNative::videoState().fromUrl);
    // Starting the default video over the URL one calls no remove hook in between, as the expected
    // list shows.
    KelNative::playVideo();
    KelNative::removeVideo();
    EXPECT_EQ(events, (std::vector<std::string>{"file ending 1000", "remove",
                                                "url http://127.0.0.1/app/kaloa/1_02barRound.mp4 1622",
                                                "default", "remove"}));
    KelNative::setVideoHooks({});
}

// The movie's length is read off the main thread and handed back there through a timer of
// its owner, so a slow or silent movie server never holds a frame.
class VideoUrlTime : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Scene* scene = eng::Scene::create();
        // The fixture's own reference lets a test decide when the node dies, apart from the scene
        // that holds it too.
        owner = eng::Node::create();
        scene->addChild(owner.get());
        eng::Director::shared().replaceScene(scene);
        app.frames(1);
    }

    struct Answer {
        bool came = false;
        // -1 differs from 0, which is a real answer meaning the length could not be read.
        float seconds = -1;
        bool onMainThread = false;
        double afterSeconds = 0;
        double longestFrameMs = 0;
    };

    // Asks, then runs frames the window's way (no waiting for I/O) until the answer comes
    // or maxSeconds pass.
    Answer ask(const std::string& url, int timeoutMs, double maxSeconds = 5) {
        // Shared with the callback, because ask() may give up at maxSeconds and return while the
        // read is still pending.
        auto answer = std::make_shared<Answer>();
        const auto main = std::this_thread::get_id();
        const auto asked = Clock::now();
        KelNative::getVideoUrlTime(url, owner.get(), [answer, main, asked](float seconds) {
            answer->came = true;
            answer->seconds = seconds;
            answer->onMainThread = std::this_thread::get_id() == main;
            answer->afterSeconds = std::chrono::duration<double>(Clock::now() - asked).count();
        }, timeoutMs);
        while (!answer->came && Clock::now() - asked < std::chrono::duration<double>(maxSeconds)) {
            const auto frame = Clock::now();
            eng::Director::shared().mainLoop(1 / 60.f);
            // Times the main loop alone, so the sleep below does not count towards the longest
            // frame.
            answer->longestFrameMs = std::max(
                answer->longestFrameMs, std::chrono::duration<double, std::milli>(Clock::now() - frame).count());
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return *answer;
    }

    // Declared before owner, so it is destroyed after the node has been released.
    testing_support::HeadlessApp app{eng::DeviceProfile{}, false};
    eng::RefPtr<eng::Node> owner;
};

TEST_F(VideoUrlTime, ArrivesOnTheMainThreadAsTheLengthOrZero) {
    const fs::path wav = fs::temp_directory_path() / ("kaloa-bridge-" + std::to_string(::getpid()) + ".wav");
    ASSERT_TRUE(writeToneWav(wav.string(), 1.5));
    // Declared before the server, whose route refers to it. At 22050 Hz, 1.5 s is 33075 frames:
    // 66150 data bytes and a 44-byte header.
    const std::string bytes = readAll(wav);
    fs::remove(wav);

    LoopbackServer server;
    server.route("/app/kaloa/movie.wav", [&](const LoopbackServer::Request&) {
        LoopbackServer::Reply r{200, bytes};
        r.contentType = "audio/wav";
        return r;
    });
    server.route("/app/kaloa/broken.mp4", [](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{200, "this is not a movie"};
    });
    server.start();

    // An unknown path, a body that is no movie, a refused connection and an empty address all
    // answer 0, so callers see one failure value.
    const struct {
        std::string url;
        float seconds;
    } cases[] = {
        {server.url("/app/kaloa/movie.wav"), 1.5f},
        {server.url("/app/kaloa/missing.mp4"), 0},
        {server.url("/app/kaloa/broken.mp4"), 0},
        {"http://127.0.0.1:1/none.mp4", 0},  // refused
        {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        const Answer a = ask(c.url, 3000);
        ASSERT_TRUE(a.came);
        EXPECT_NEAR(a.seconds, c.seconds, 0.02f);
        EXPECT_TRUE(a.onMainThread);
    }
}

TEST_F(VideoUrlTime, ASilentServerCostsTheFramesNothingAndAnswersZeroAtItsTimeout) {
    SilentListener silent;
    const Answer a = ask(silent.url("/app/kaloa/movie.mp4"), 400);
    ASSERT_TRUE(a.came);
    EXPECT_EQ(a.seconds, 0.f);
    EXPECT_TRUE(a.onMainThread);
    // The lower bound shows that the read ran to its 400 ms timeout, with a little slack, and did
    // not fail at once.
    EXPECT_GE(a.afterSeconds, 0.35);
    EXPECT_LT(a.afterSeconds, 2.0);
    // A frame blocked for the whole read would take about 400 ms, well over this limit.
    EXPECT_LT(a.longestFrameMs, 100) << "a frame waited for the server";
}

// Headless, virtual time waits for the answer, so a replay plays alike on any machine.
TEST_F(VideoUrlTime, AHeadlessFrameWaitsForTheAnswerUpToItsTimeout) {
    SilentListener silent;
    bool came = false;
    KelNative::getVideoUrlTime(silent.url("/app/kaloa/movie.mp4"), owner.get(), [&](float) { came = true; }, 300);
    const auto start = Clock::now();
    // A single frame is enough here: it holds until the 300 ms timeout has produced the answer,
    // unlike the frames run by ask().
    app.frames(1);
    EXPECT_TRUE(came);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

TEST_F(VideoUrlTime, AnOwnerGoneBeforeTheAnswerHearsNothingAndStopsTheRead) {
    SilentListener silent;
    bool came = false;
    KelNative::getVideoUrlTime(silent.url("/app/kaloa/movie.mp4"), owner.get(), [&](float) { came = true; }, 20000);
    // Both references must go, the scene's and the fixture's, before the node is destroyed.
    owner->removeFromParent();
    owner = nullptr;  // gone while the read is under way
    const auto start = Clock::now();
    app.frames(30);
    EXPECT_FALSE(came);
    // With the 20 s timeout, a headless frame still waiting for the read would far exceed this
    // limit.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2)) << "frames waited for a read nobody wants";
}

}  // namespace
