/*
 * Checks that a media probe reports the length of a WAV file, read from disk and over HTTP, and
 * that it answers with a negative number when the source stalls or uses a refused protocol.
 */
#include "engine/net/MediaProbe.h"
#include "LoopbackServer.h"
#include "../audio/WavFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

TEST(MediaProbe, ReadsTheLengthOfALocalFileOrAServedOne) {
    // The process id keeps test programs running side by side off each other's file.
    const auto path = std::filesystem::temp_directory_path() / ("kaloa-probe-" + std::to_string(::getpid()) + ".wav");
    ASSERT_TRUE(writeToneWav(path.string(), 2.0));
    // Declared before the server because the handler reads it by reference from the server thread.
    std::stringstream bytes;
    bytes << std::ifstream(path, std::ios::binary).rdbuf();

    LoopbackServer server;
    server.route("/clip.wav", [&](const LoopbackServer::Request&) { return LoopbackServer::Reply{200, bytes.str()}; });
    server.start();

    EXPECT_NEAR(eng::probeMediaDuration(path.string()), 2.0, 0.02);
    EXPECT_NEAR(eng::probeMediaDuration(server.url("/clip.wav")), 2.0, 0.02);
    std::filesystem::remove(path);
}

TEST(MediaProbe, StalledServerGivesUpAtTheDeadline) {
    SilentListener silent;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_LT(eng::probeMediaDuration(silent.url("/movie.mp4"), 300), 0);
    // Leaves ample slack over the 300 ms limit for a busy machine.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
}

TEST(MediaProbe, RefusesProtocolsOutsideTheList) {
    EXPECT_LT(eng::probeMediaDuration("ftp://127.0.0.1/movie.mp4", 300), 0);
    EXPECT_LT(eng::probeMediaDuration("concat:/etc/hostname", 300), 0);
}

}  // namespace
