// Every screen around the escape, opened by the real program in three languages and on
// the tablet, with a screenshot of each; nothing they use may be missing.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "support/GameProgram.h"
#include "support/ServerProcess.h"

namespace fs = std::filesystem;

namespace {

using testing_support::readAll;
using testing_support::runProgram;

// `name` becomes both the test suffix and part of the working directory, so it must be unique
// among the runs; `language` goes to `--lang` and is the value expected in the store. `device`
// holds extra arguments, and an empty list adds none.
struct LanguageRun {
    const char* name;
    const char* language;
    std::vector<std::string> device;
};

// googletest finds this by argument lookup and uses it to print the parameter by name.
void PrintTo(const LanguageRun& r, std::ostream* os) { *os << r.name; }

const char* const kShots[] = {
    "hint-list.png",   "hint-1.png",       "hint-2.png",       "answer.png",          "settings.png",
    "settings-howto.png", "review-ask.png", "review-stars.png", "review-advice.png", "review-thanks.png",
    "settings-reset.png", "language.png",  "ending-picture.png", "ending-congratulations.png",
    "ending-menu.png", "ending-review.png",
};

class AroundTheEscape : public testing::TestWithParam<LanguageRun> {};

TEST_P(AroundTheEscape, EveryScreenOpensWithNothingMissing) {
    const LanguageRun& r = GetParam();
    ServerProcess server("1.0.0");
    ASSERT_TRUE(server.running());
    fs::path dir = fs::path(KALOA_BINARY_DIR) / (std::string("test-around-the-escape-") + r.name);
    // Screenshots left by an interrupted run would satisfy the size checks below even if this run
    // drew nothing.
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the program reads it.
    std::ofstream(dir / "kaloa.conf") << "version_url = " << server.url("/app/kaloa/xmldata.xml") << "\n";
    // The answer page and the links would start the desktop's browser.
    ::setenv("KALOA_URL_OPENER", "/bin/true", 1);
    std::vector<std::string> args = {KALOA_BEACH_BIN, "--headless", "--lang", r.language, "--data-dir",
                                     (dir / "data").string(), "--config", (dir / "kaloa.conf").string()};
    args.insert(args.end(), r.device.begin(), r.device.end());
    args.insert(args.end(),
                {"--replay", std::string(KALOA_SOURCE_DIR) + "/tests/screens/replays/around_the_escape.replay"});
    const int status = runProgram(args, dir);
    ::unsetenv("KALOA_URL_OPENER");
    const std::string err = readAll(dir / "stderr.txt");
    EXPECT_EQ(status, 0) << err;
    // The word anywhere in the error output fails the run, whatever message it belongs to.
    EXPECT_EQ(err.find("missing"), std::string::npos) << err;
    // A file that was not written counts as 0 bytes and fails like one that is too small; asking
    // `file_size` directly would throw and end the loop at the first gap.
    for (const char* shot : kShots) EXPECT_GT(fs::exists(dir / shot) ? fs::file_size(dir / shot) : 0u, 1000u) << shot;
    // The language list was closed without a choice; four stars never reach the store page.
    const std::string store = readAll(dir / "store.json");
    EXPECT_NE(store.find("\"languageSelected\":1"), std::string::npos) << store;
    // The tablet run is named `fr_ipad` but still has to store `fr`, hence `language` and not
    // `name`.
    EXPECT_NE(store.find(std::string("\"loc\":\"") + r.language + "\""), std::string::npos) << store;
    EXPECT_EQ(store.find("\"DidReview\":1"), std::string::npos) << store;
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Languages, AroundTheEscape,
                         testing::Values(LanguageRun{"ja", "ja", {}}, LanguageRun{"en", "en", {}}, LanguageRun{"fr", "fr", {}},
                                         LanguageRun{"fr_ipad", "fr", {"--device", "ipad", "--frame", "1536x2048"}}),
                         [](const testing::TestParamInfo<LanguageRun>& i) { return std::string(i.param.name); });

}  // namespace
