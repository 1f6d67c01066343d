// The installed game: `cmake --install` into a fresh prefix, then the installed programs
// run with no environment variable pointing at the build tree.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "../net/LoopbackServer.h"
#include "app/InstanceLock.h"
#include "support/GameProgram.h"
#include "support/ServerProcess.h"

namespace fs = std::filesystem;
using testing_support::readAll;
using testing_support::runProgram;

namespace {

const char* const kAppId = "com.kaloabeach.KaloaBeach";

// A loopback port nobody listens on right now.
int freePort() {
    // sin_port is left at zero, so the kernel picks a free port and getsockname() reads it back.
    // The socket is closed before returning, so nothing reserves the number for the caller. Zero
    // reports failure.
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(s, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
        close(s);
        return 0;
    }
    close(s);
    return ntohs(a.sin_port);
}

// True as soon as a connection is made. Nothing is sent or read, so a listener that never replies
// counts as answering too.
bool answers(int port) {
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// Returns the command's output with a last line "status N", where N is the raw value of pclose():
// 0 for a clean exit, 256 for exit code 1. Only standard output is caught, so callers add 2>&1 for
// the rest. If popen() fails the result is empty, which succeeded() takes as failure.
std::string shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        out += "\nstatus " + std::to_string(pclose(p));
    }
    return out;
}

// Nine characters are the newline plus "status 0", the least that shell() returns for a command it
// ran with success.
bool succeeded(const std::string& shellOutput) { return shellOutput.size() >= 9 && shellOutput.ends_with("status 0"); }

// One installed prefix for the whole program; the tests below only read it, except for
// the settings file the suite points at its own port.
class Installed : public ::testing::Test {
protected:
    // Static because gtest makes a new fixture object for each test, while the install happens
    // once per suite.
    static inline fs::path prefix;
    static inline std::string installLog;

    // Installs once into a folder named after the process id, cleared first in case an earlier run
    // left one. The outcome is only recorded here; SetUp() checks it, so a failed install fails
    // each test with the log shown.
    static void SetUpTestSuite() {
        prefix = fs::path(KALOA_BINARY_DIR) / ("test-install-" + std::to_string(getpid()));
        fs::remove_all(prefix);
        installLog = shell(std::string("'") + KALOA_CMAKE + "' --install '" + KALOA_BINARY_DIR + "' --prefix '" +
                           prefix.string() + "' 2>&1");
    }
    static void TearDownTestSuite() { fs::remove_all(prefix); }

    fs::path share() const { return prefix / "share" / "kaloa-beach"; }
    fs::path work;
    void SetUp() override {
        ASSERT_TRUE(succeeded(installLog)) << installLog;
        // A separate folder per test keeps logs, screenshots and stores apart. It lies inside the
        // prefix, so TearDownTestSuite() removes it as well.
        work = prefix / ("run-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(work);
        // Nothing may lead the installed programs back to the build tree.
        unsetenv("KALOA_RESOURCES");
        // Set in this process, whose environment child programs inherit by default. Tests below
        // look for the player's data under work/xdg/kaloa-beach.
        setenv("XDG_DATA_HOME", (work / "xdg").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", work.c_str(), 1);
    }
    // Points the installed settings at a port of this test instead of the default one.
    int useOwnPort(int port = freePort()) {
        std::ifstream in(share() / "kaloa.conf");
        std::stringstream s;
        s << in.rdbuf();
        std::string conf = std::regex_replace(s.str(), std::regex("127\\.0\\.0\\.1:[0-9]+"), "127.0.0.1:" + std::to_string(port));
        conf = std::regex_replace(conf, std::regex("server_port = [0-9]+"), "server_port = " + std::to_string(port));
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a program starts.
        std::ofstream(share() / "kaloa.conf") << conf;
        return port;
    }
    // Replays are test input and come from the source tree, not from the installed one.
    std::string replay(const char* name) const {
        return std::string(KALOA_SOURCE_DIR) + "/tests/screens/replays/" + name;
    }
};

TEST_F(Installed, TheLayoutHoldsProgramsDataAndDesktopFiles) {
    for (const char* f : {"bin/kaloa-beach", "bin/kaloa-server", "bin/kaloa-beach-launcher",
                          "share/kaloa-beach/kaloa.conf", "share/kaloa-beach/Resources/UI/title.png",
                          "share/kaloa-beach/Resources/server/movies", "share/applications/com.kaloabeach.KaloaBeach.desktop",
                          "share/metainfo/com.kaloabeach.KaloaBeach.metainfo.xml"})
        EXPECT_TRUE(fs::exists(prefix / f)) << f;
    EXPECT_FALSE(fs::exists(share() / "Resources" / ".stamps")) << "build bookkeeping is not installed";
    for (int size : {16, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string dim = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = prefix / "share/icons/hicolor" / dim / "apps" / (std::string(kAppId) + ".png");
        std::ifstream in(icon, std::ios::binary);
        // A PNG starts with an 8-byte signature, then the IHDR chunk's length and type, 4 bytes
        // each, so the width is at byte 16 and the height at 20, both big-endian. For 256 the
        // bytes are 0 0 1 0, and 1 << 8 gives 256.
        unsigned char head[24] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        // Fails for a missing icon and also for one shorter than 24 bytes, since the read then
        // falls short.
        ASSERT_TRUE(in) << icon;
        const int w = head[16] << 24 | head[17] << 16 | head[18] << 8 | head[19];
        const int h = head[20] << 24 | head[21] << 16 | head[22] << 8 | head[23];
        EXPECT_EQ(w, size) << icon;
        EXPECT_EQ(h, size) << icon;
    }
}

TEST_F(Installed, DesktopEntryAndMetainfoPassTheValidators) {
    const std::string desktop = (prefix / "share/applications" / (std::string(kAppId) + ".desktop")).string();
    const std::string meta = (prefix / "share/metainfo" / (std::string(kAppId) + ".metainfo.xml")).string();
    std::string out = shell("desktop-file-validate '" + desktop + "' 2>&1");
    EXPECT_TRUE(succeeded(out)) << out;
    EXPECT_EQ(out.find("error"), std::string::npos) << out;
    out = shell("appstreamcli validate --no-net --explain '" + meta + "' 2>&1");
    EXPECT_TRUE(succeeded(out)) << out;
    EXPECT_NE(readAll(meta).find("<screenshot type=\"default\">"), std::string::npos);
}

// The launcher of the menu entry starts the installed server on loopback, the installed
// game boots through its version check to the title, and the server stops with the game.
TEST_F(Installed, LauncherRunsTheGameToTheTitleWithItsServerAndStopsIt) {
    const int port = useOwnPort();
    ASSERT_GT(port, 0);
    // Makes the same check after the run meaningful: nothing was on the port beforehand.
    ASSERT_FALSE(answers(port));
    const int status = runProgram({(prefix / "bin/kaloa-beach-launcher").string(), "--headless", "--lang", "en",
                                   "--replay", replay("boot_to_title.replay")},
                                  work);
    const std::string err = readAll(work / "stderr.txt");
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(err.find("missing"), std::string::npos) << err;
    // A missing picture counts as 0 bytes, so the check fails with a number instead of file_size()
    // throwing.
    EXPECT_GT(fs::exists(work / "title.png") ? fs::file_size(work / "title.png") : 0u, 1000u);
    EXPECT_TRUE(fs::exists(work / "xdg" / "kaloa-beach" / "store.db")) << "progress goes to the user's data folder";
    EXPECT_FALSE(answers(port)) << "the server the launcher started outlived the game";
    const std::string serverLog = readAll(work / ("kaloa-server-" + std::to_string(getuid()) + ".log"));
    // The log must name the content folder under the prefix, which ties the server to the
    // installed data.
    EXPECT_NE(serverLog.find("content " + (share() / "Resources" / "server").string()), std::string::npos)
        << serverLog;
}

// A port held by another program is left to it: the launcher's server takes a free one, the
// game is pointed there, and the player is told.
TEST_F(Installed, LauncherMovesItsServerOffAPortAnotherProgramHolds) {
    LoopbackServer otherWebServer;
    otherWebServer.route("/app/kaloa/xmldata.xml", [](const LoopbackServer::Request&) {
        return LoopbackServer::Reply{200, "<html>a page of something else</html>"};
    });
    otherWebServer.start();
    SilentListener silent;
    // Two ways a foreign program can hold the port: a prompt but wrong answer, and no answer at
    // all, which the launcher must not wait on forever.
    const struct {
        const char* what;
        int port;
    } holders[] = {{"answers with another document", otherWebServer.port()},
                   {"takes the request and never answers", silent.port}};
    for (const auto& holder : holders) {
        SCOPED_TRACE(holder.what);
        // The installed settings now name a port that is already taken.
        useOwnPort(holder.port);
        const int status = runProgram({(prefix / "bin/kaloa-beach-launcher").string(), "--headless", "--lang", "en",
                                       "--replay", replay("boot_to_title.replay")},
                                      work);
        const std::string err = readAll(work / "stderr.txt");
        EXPECT_EQ(status, 0) << "the game reached its title through its own server\n" << err;
        std::smatch moved;
        // Must hold before going on, because the port number is taken from the match below.
        ASSERT_TRUE(std::regex_search(err, moved, std::regex("port " + std::to_string(holder.port) +
                                                             " is held by a program that is not kaloa-server; "
                                                             "the game's server uses port ([0-9]+)")))
            << err;
        // The held port still answers through its holder, so the port to test is the one from the
        // message.
        EXPECT_FALSE(answers(std::stoi(moved[1]))) << "the server the launcher started outlived the game";
        for (const auto& f : fs::directory_iterator(work))
            EXPECT_FALSE(f.path().extension() == ".conf") << "left behind: " << f.path();
    }
}

// Proof that the installed tree is what the game reads: without one installed picture the
// same run reports it missing.
TEST_F(Installed, TheGameReadsTheInstalledResources) {
    ServerProcess server("1.0.0", (prefix / "bin/kaloa-server").string());
    ASSERT_TRUE(server.running());
    // The game is started directly here, without the launcher, so its settings must point at the
    // server started above.
    useOwnPort(server.port());
    const fs::path title = share() / "Resources/UI/title.png";
    const fs::path aside = work / "title.png.aside";
    // Moved aside within the prefix and put back right after the run, before the check, so that
    // other tests find the tree whole.
    fs::rename(title, aside);
    runProgram({(prefix / "bin/kaloa-beach").string(), "--headless", "--lang", "en", "--replay",
                replay("boot_to_title.replay")},
               work);
    fs::rename(aside, title);
    EXPECT_NE(readAll(work / "stderr.txt").find("title.png"), std::string::npos) << readAll(work / "stderr.txt");
}

TEST_F(Installed, ASecondGameOnTheSameDataDirectorySaysSoAndExits) {
    const fs::path data = work / "xdg" / "kaloa-beach";
    fs::create_directories(data);
    // The test itself takes the lock and so plays the first game. The folder must be the one the
    // game derives from XDG_DATA_HOME, and the lock lasts until the test ends.
    InstanceLock first;
    ASSERT_TRUE(first.acquire(data.string()));
    const int status = runProgram({(prefix / "bin/kaloa-beach").string(), "--headless", "--replay",
                                   replay("boot_to_title.replay")},
                                  work);
    EXPECT_EQ(status, 1);
    EXPECT_NE(readAll(work / "stderr.txt").find("already running with the data directory " + data.string()),
              std::string::npos)
        << readAll(work / "stderr.txt");
    EXPECT_FALSE(fs::exists(data / "store.db")) << "the second game touched the first one's store";
}

}  // namespace
