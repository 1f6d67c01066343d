/*
 * Checks that a log capture filters by level, trims the line end and hands the sink back, and that
 * the settings reader reports through the same log.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Settings.h"

namespace {

TEST(Log, CaptureTakesFormattedLinesAtOrAboveItsLevelAndRestoresTheSink) {
    std::vector<std::string> outer;
    eng::LogSink before = eng::setLogSink([&](eng::LogLevel, const std::string& l) { outer.push_back(l); });
    {
        eng::LogCapture capture(eng::LogLevel::Warning);
        eng::logDebug("hidden %d", 1);
        eng::logInfo("hidden too");
        eng::logWarning("store: %s: %s failed\n", "a.db", "open");
        // One newline at the end is cut, but the one inside the text stays.
        eng::log(eng::LogLevel::Error, "two\nlines\n");
        ASSERT_EQ(capture.lines().size(), 2u);
        EXPECT_EQ(capture.lines()[0].text, "store: a.db: open failed");
        EXPECT_EQ(capture.lines()[0].level, eng::LogLevel::Warning);
        EXPECT_EQ(capture.lines()[1].text, "two\nlines");
        EXPECT_TRUE(capture.contains("open failed"));
    }
    eng::logError("after");
    // The sink refers to a local vector, so the earlier sink must return before the test ends.
    eng::setLogSink(before);
    EXPECT_EQ(outer, std::vector<std::string>{"after"});
}

TEST(Log, EngineReportsReachTheSink) {
    const std::string path = testing::TempDir() + "log-settings.conf";
    std::ofstream(path) << "good = 1\nno equals sign here\n";
    eng::LogCapture capture;
    eng::Settings settings;
    // A bad line is reported with its number, 2 here, but does not make the load fail.
    ASSERT_TRUE(settings.load(path));
    EXPECT_TRUE(capture.contains(":2: not a 'key = value' line")) << capture.lines().size();
}

}  // namespace
