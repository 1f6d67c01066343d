#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/platform/FrameStats.h"

namespace {

std::string contents(std::FILE* f) {
    std::string s;
    std::rewind(f);
    for (int c; (c = std::fgetc(f)) != EOF;) s += static_cast<char>(c);
    return s;
}

TEST(FrameStats, ReportsEachPeriodAndStartsAfresh) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    eng::FrameStats stats(1.0, out);
    stats.setEnabled(true);
    // 60 frames of 1/60 s: work 4 ms, one of 10 ms; then the next period's first frame.
    for (int i = 0; i < 60; ++i) stats.add(i == 30 ? 0.010 : 0.004, 1.0 / 60);
    stats.add(0.002, 1.0 / 60);
    EXPECT_EQ(contents(out), "frames: 60.0 per second, work mean 4.10 ms, worst 10.00 ms\n");
    for (int i = 0; i < 59; ++i) stats.add(0.002, 1.0 / 60);
    EXPECT_NE(contents(out).find("\nframes: 60.0 per second, work mean 2.00 ms, worst 2.00 ms\n"), std::string::npos);
    std::fclose(out);
}

// A frame that misses two 60 Hz frames is named at once, with its update and drawing.
TEST(FrameStats, NamesEachFrameOverTwoRefreshesWithItsParts) {
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    eng::FrameStats stats(10.0, out);
    stats.setEnabled(true);
    stats.add(0.010, 0.020, 0.5);  // 30 ms: still within two frames
    stats.add(0.030, 0.012, 0.5);
    EXPECT_EQ(contents(out), "slow frame at 1.00 s: 42.00 ms (update 30.00, drawing 12.00)\n");
    std::fclose(out);
}

}  // namespace
