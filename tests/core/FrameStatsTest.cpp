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

}  // namespace
