// The real program, headless, from the start to the title against a real server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/GameProgram.h"
#include "support/ServerProcess.h"

namespace fs = std::filesystem;

namespace {

using testing_support::readAll;
using testing_support::runProgram;

// Starts a server that reports version 1.0.0, writes a config pointing at it, then runs the built
// program on a recorded replay and judges it by its exit status and by the screenshots it leaves
// in the test directory.
TEST(Replay, StartToTitleAndConfirmation) {
    ServerProcess server("1.0.0");
    ASSERT_TRUE(server.running());
    fs::path dir = fs::path(KALOA_BINARY_DIR) / "test-screens-replay";
    // Clears what an earlier run left, so that an old screenshot cannot satisfy the size checks
    // below.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before the program reads it.
    std::ofstream(dir / "kaloa.conf") << "version_url = " << server.url("/app/kaloa/xmldata.xml") << "\n";
    const std::string replay = std::string(KALOA_SOURCE_DIR) + "/tests/screens/replays/boot_to_title.replay";
    int status = runProgram({KALOA_BEACH_BIN, "--headless", "--lang", "en", "--data-dir", (dir / "data").string(),
                             "--config", (dir / "kaloa.conf").string(), "--replay", replay},
                            dir);
    EXPECT_EQ(status, 0);
    // A shot that does not exist counts as 0 bytes, because file_size would throw on a missing
    // path. A file of exactly 1000 bytes still fails.
    for (const char* shot : {"boot.png", "title.png", "confirm.png"})
        EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0u, 1000u) << shot;
    fs::remove_all(dir);
}

// One row of the walk table. An empty device list adds no profile arguments, and shots names the
// images that must exist after the run.
struct Walk {
    const char* name;
    std::vector<std::string> device;
    const char* replay;
    std::vector<const char*> shots;
};

// googletest finds this overload through the argument's namespace and prints the row's name in
// place of its raw bytes.
void PrintTo(const Walk& w, std::ostream* os) { *os << w.name; }

const std::vector<const char*> kRoom0 = {"view00.png", "view01.png", "view02.png", "view03.png", "detail02bar.png",
                                         "view02back.png"};
const std::vector<const char*> kRoom1 = {"view10.png", "view13.png",   "view12.png", "view11.png",
                                         "view30.png", "view13-1.png", "view23.png"};
const std::vector<std::string> kTall = {"--device", "android", "--frame", "1080x2340"};
const std::vector<std::string> kIpad = {"--device", "ipad", "--frame", "1536x2048"};

// Every main view of both rooms on the phone and tablet profiles: each step of the
// replay must find its button or spot, and nothing the views use may be missing.
class GameWalk : public testing::TestWithParam<Walk> {};

// Builds one command line per row and runs it against a fresh server. The row's name is part of
// the directory, so rows do not share data or screenshots.
TEST_P(GameWalk, EveryViewIsReachedWithNothingMissing) {
    const Walk& w = GetParam();
    ServerProcess server("1.0.0");
    ASSERT_TRUE(server.running());
    fs::path dir = fs::path(KALOA_BINARY_DIR) / (std::string("test-walk-") + w.name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "kaloa.conf") << "version_url = " << server.url("/app/kaloa/xmldata.xml") << "\n";
    std::vector<std::string> args = {KALOA_BEACH_BIN, "--headless", "--lang", "en", "--data-dir",
                                     (dir / "data").string(), "--config", (dir / "kaloa.conf").string()};
    // The profile arguments are spliced in ahead of the replay, so both kinds of row share one
    // base command line.
    args.insert(args.end(), w.device.begin(), w.device.end());
    args.insert(args.end(), {"--replay", std::string(KALOA_SOURCE_DIR) + "/tests/escape/replays/" + w.replay});
    EXPECT_EQ(runProgram(args, dir), 0) << readAll(dir / "stderr.txt");
    // Searched separately from the exit status, so a run that ends with 0 but wrote "missing" to
    // its error output still fails.
    EXPECT_EQ(readAll(dir / "stderr.txt").find("missing"), std::string::npos) << readAll(dir / "stderr.txt");
    for (const char* shot : w.shots)
        EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0u, 1000u) << shot;
    fs::remove_all(dir);
}

// The names become test name suffixes, so they must be unique and hold only letters, digits and
// underscores. Each replay runs on three profiles, which makes six tests.
INSTANTIATE_TEST_SUITE_P(Profiles, GameWalk,
                         testing::Values(Walk{"room0_1080x1920", {}, "walk_room0.replay", kRoom0},
                                         Walk{"room1_1080x1920", {}, "walk_room1.replay", kRoom1},
                                         Walk{"room0_1080x2340", kTall, "walk_room0.replay", kRoom0},
                                         Walk{"room1_1080x2340", kTall, "walk_room1.replay", kRoom1},
                                         Walk{"room0_ipad", kIpad, "walk_room0.replay", kRoom0},
                                         Walk{"room1_ipad", kIpad, "walk_room1.replay", kRoom1}),
                         [](const testing::TestParamInfo<Walk>& i) { return std::string(i.param.name); });

}  // namespace
