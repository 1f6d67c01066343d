#include "engine/audio/SoundLength.h"
#include "WavFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool movieLibrariesLoaded() {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    return text.str().find("libavformat") != std::string::npos;
}

// Headless effects end after their length: the game's timeline must not move.
TEST(SoundLength, EveryGameSoundReadsAsTheMovieLibrariesReadIt) {
    int sounds = 0;
    for (const auto& entry : fs::recursive_directory_iterator(KALOA_RESOURCES_DIR)) {
        if (entry.path().extension() != ".ogg") continue;
        const std::string path = entry.path().string();
        EXPECT_NEAR(eng::soundLength(path), eng::demuxedSoundLength(path), 0.002) << path;
        ++sounds;
    }
    EXPECT_GT(sounds, 50);
}

// Each test runs in its own process, so nothing before this one loaded them.
TEST(SoundLength, GameSoundsAreReadWithoutLoadingTheMovieLibraries) {
    const fs::path dir = fs::temp_directory_path() / ("kaloa-length-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    writeToneWav((dir / "tone.wav").string(), 0.5);
    std::ofstream(dir / "noise.ogg") << "not a sound at all";
    std::string ogg;
    for (const auto& entry : fs::recursive_directory_iterator(KALOA_RESOURCES_DIR))
        if (entry.path().extension() == ".ogg") ogg = entry.path().string();
    ASSERT_FALSE(ogg.empty());

    EXPECT_GT(eng::soundLength(ogg), 0);
    EXPECT_NEAR(eng::soundLength((dir / "tone.wav").string()), 0.5, 0.001);
    EXPECT_FALSE(movieLibrariesLoaded());
    // Anything else falls through to them, and they load on demand.
    EXPECT_LT(eng::soundLength((dir / "noise.ogg").string()), 0);
    EXPECT_TRUE(movieLibrariesLoaded());
    fs::remove_all(dir);
}

}  // namespace
