// The real program, headless, from the start to the title against a real server.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "ServerProcess.h"

extern char** environ;

namespace fs = std::filesystem;

namespace {

int run(const std::vector<std::string>& args, const fs::path& dir) {
    std::vector<std::string> a = args;
    std::vector<char*> argv;
    for (auto& s : a) argv.push_back(s.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addchdir_np(&fa, dir.c_str());
    pid_t pid = -1;
    int rc = posix_spawn(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Replay, StartToTitleAndConfirmation) {
    ServerProcess server("1.0.0");
    ASSERT_TRUE(server.running());
    fs::path dir = fs::path(KALOA_BINARY_DIR) / "test-screens-replay";
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "kaloa.conf") << "version_url = " << server.url("/app/kaloa/xmldata.xml") << "\n";
    const std::string replay = std::string(KALOA_SOURCE_DIR) + "/tests/screens/replays/boot_to_title.replay";
    int status = run({KALOA_BEACH_BIN, "--headless", "--lang", "en", "--data-dir", (dir / "data").string(), "--config",
                      (dir / "kaloa.conf").string(), "--replay", replay},
                     dir);
    EXPECT_EQ(status, 0);
    for (const char* shot : {"boot.png", "title.png", "confirm.png"})
        EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0u, 1000u) << shot;
    fs::remove_all(dir);
}

}  // namespace
