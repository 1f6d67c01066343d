// The content check: it names the file and line of what does not resolve.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "escape/Catalogue.h"
#include "content/ContentCheck.h"

namespace {

namespace fs = std::filesystem;

// Builds the input paths from macros fixed at build time, so the tests do not depend on the
// working directory. BadSpotRowsAreNamedByLine swaps only the spot table and keeps the other
// paths.
contentcheck::Inputs realInputs() {
    contentcheck::Inputs in;
    in.resources = KALOA_RESOURCES_DIR;
    in.searchPaths = std::string(KALOA_SOURCE_DIR) + "/tools/assetgen/search_paths.txt";
    in.spots = std::string(KALOA_SOURCE_DIR) + "/assets/rooms/spots.tsv";
    in.localize = std::string(KALOA_SOURCE_DIR) + "/assets/db/localize/localize.tsv";
    return in;
}

// regex_search accepts a match inside a longer message, so a pattern that must fit the whole
// message carries ^ and $.
bool any(const std::vector<std::string>& problems, const std::string& pattern) {
    const std::regex re(pattern);
    for (const std::string& p : problems)
        if (std::regex_search(p, re)) return true;
    return false;
}

}  // namespace

TEST(ContentCheck, TheGamesRowsResolve) {
    const auto problems = contentcheck::run(realInputs());
    // Each problem becomes its own failure, so one run lists them together; an empty list passes.
    for (const std::string& p : problems) ADD_FAILURE() << p;
}

TEST(ContentCheck, BadSpotRowsAreNamedByLine) {
    const fs::path dir = fs::temp_directory_path() / ("kaloa-spots-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path spots = dir / "spots.tsv";
    std::ofstream(spots) << "view\tspot\tx1\ty1\tx2\ty2\n"
                            "02bar\t02barCounter\t0\t150\t500\t600\n"
                            "02bar\t02barCounter\t0\t150\t500\t600\n"
                            "02bar\t02floor\t550\t150\t800\t350\n"
                            "var6\t2003\ta\tb\tc\td\n"
                            "00\t00beach\t0\t-400\t750\t550\n";
    contentcheck::Inputs in = realInputs();
    // With so few rows in the table, rows of the real catalogue lose their rectangles too, which
    // gives the last two messages expected below.
    in.spots = spots.string();
    const auto problems = contentcheck::run(in);
    fs::remove_all(dir);
    EXPECT_TRUE(any(problems, "spots.tsv:3: 02bar/02barCounter is also written on line 2"));
    EXPECT_TRUE(any(problems, "spots.tsv:4: 02bar/02floor lies outside"));
    EXPECT_TRUE(any(problems, "spots.tsv:5: corners are not numbers"));
    EXPECT_TRUE(any(problems, "spots.tsv:6: 00/00beach lies outside"));  // below the ruler frame
    // A row of the catalogue whose rectangle is missing: its own file and line.
    EXPECT_TRUE(any(problems, "^Room0Catalogue\\.cpp:[0-9]+: no rectangle for 02box on 02barCounter$"));
    EXPECT_TRUE(any(problems, "^Room0Locks\\.cpp:[0-9]+: no rectangle for button 2004$"));
}

TEST(ContentCheck, AnAnswerMustBeEnterable) {
    // A copy, so the changed answers stay out of the catalogue. The lookup result is dereferenced
    // at once, so the row must exist.
    locks::Lock sixButtons = *catalogue::findLock("var6");
    EXPECT_TRUE(contentcheck::answerCanBeEntered(sixButtons));
    sixButtons.answer = {5, 0, 6, 3};  // 0 has no button
    EXPECT_FALSE(contentcheck::answerCanBeEntered(sixButtons));
    // The buttons stop at 6, so 7 fails at the upper end as 0 did at the lower.
    sixButtons.answer = {7};
    EXPECT_FALSE(contentcheck::answerCanBeEntered(sixButtons));

    locks::Lock dials = *catalogue::findLock("hor3");
    EXPECT_TRUE(contentcheck::answerCanBeEntered(dials));
    dials.answer = {1, 3, 2};  // a direction dial stops at 2
    EXPECT_FALSE(contentcheck::answerCanBeEntered(dials));
    dials.answer = {1, 1};  // one value per dial
    EXPECT_FALSE(contentcheck::answerCanBeEntered(dials));
}
