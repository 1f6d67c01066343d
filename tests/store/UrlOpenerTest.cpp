// The browser is started with the standard descriptors only: nothing the game holds
// open (fonts, sockets, the store) is handed to it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "TempDir.h"
#include "engine/platform/Bridge.h"

namespace fs = std::filesystem;

TEST(UrlOpener, StartsTheBrowserWithoutTheGamesOpenDescriptors) {
    TempDir dir;
    const std::string marker = dir / "game-file-marker";
    const std::string listing = dir / "fds";
    const std::string opener = dir / "opener.sh";
    // Lists what the opener was given; the shell's own script descriptor shows as the script.
    std::ofstream(opener) << "#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done > " << listing
                          << ".part\nmv " << listing << ".part " << listing << "\n";
    fs::permissions(opener, fs::perms::owner_all);
    const int file = ::open(marker.c_str(), O_CREAT | O_RDWR, 0644);  // no O_CLOEXEC, as fonts are opened
    const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(file, 0);
    ASSERT_GE(sock, 0);
    setenv("KALOA_URL_OPENER", opener.c_str(), 1);

    ASSERT_TRUE(eng::Bridge::openExternalUrl("https://example.com/page"));
    for (int i = 0; i < 100 && !fs::exists(listing); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    unsetenv("KALOA_URL_OPENER");
    ::close(file);
    ::close(sock);

    std::ifstream in(listing);
    const std::string fds((std::istreambuf_iterator<char>(in)), {});
    ASSERT_FALSE(fds.empty()) << "the opener did not run";
    EXPECT_EQ(fds.find("game-file-marker"), std::string::npos) << fds;
    EXPECT_EQ(fds.find("socket:"), std::string::npos) << fds;
}
