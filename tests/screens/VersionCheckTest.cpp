/*
 * Runs three functions against fixed inputs: one compares two version strings, one splits a
 * version into major, minor and patch, and one pulls the version texts out of an XML document. The
 * comparison and the document lookup are table-driven, so a new case is one more row in a Values
 * list. The document table expects an empty list wherever there is nothing usable to compare.
 */
#include <gtest/gtest.h>

#include "services/VersionCheck.h"

namespace {

struct VersionCase {
    const char* app;
    const char* server;
    VersionVerdict expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct. It makes a failing row print as "1.2.3 vs 1.2.4".
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.app << " vs " << c.server; }

class CompareVersions : public ::testing::TestWithParam<VersionCase> {};

TEST_P(CompareVersions, Verdict) {
    const auto& c = GetParam();
    EXPECT_EQ(compareVersions(c.app, c.server), c.expected) << "app " << c.app << " server " << c.server;
}

constexpr auto kCurrent = VersionVerdict::Current;
constexpr auto kOutdated = VersionVerdict::Outdated;

INSTANTIATE_TEST_SUITE_P(
    Table, CompareVersions,
    ::testing::Values(
        // same major
        VersionCase{"1.2.0", "1.1.9", kCurrent},     // greater minor wins whatever the patch
        VersionCase{"1.2.3", "1.2.3", kCurrent},
        VersionCase{"1.2.3", "1.2.4", kOutdated},
        VersionCase{"1.2.3", "1.3.0", kOutdated},
        VersionCase{"1.2.10", "1.2.9", kCurrent},    // numbers, not text
        VersionCase{"1.9.0", "1.10.0", kOutdated},
        // different majors rank by the major alone
        VersionCase{"1.9.9", "2.0.0", kOutdated},
        VersionCase{"2.0.0", "1.9.9", kCurrent},
        // pieces count by their leading digits; missing pieces are 0
        VersionCase{"1.0.0", " 1.0.0\n", kCurrent},
        VersionCase{"1.0.0", "1.0.1-beta", kOutdated},
        VersionCase{"1.0.0", "1.0", kCurrent},
        VersionCase{"1.0.0", "1", kCurrent},
        VersionCase{"1.0.0", "1.x.1", kOutdated},    // minor 0, patch 1
        VersionCase{"1.0.0", "1.0.0.7", kCurrent},   // patch piece "0.7" reads as 0
        VersionCase{"1.0.0", "1.0.99999999999999", kOutdated}));  // huge patch clamps, no overflow

// A leading zero must not switch to octal: "034" has to read as 34, not 28. The "b" after the 5
// ends the number.
TEST(ParseVersionNumber, SplitsAtTheFirstTwoDots) {
    VersionNumber n = parseVersionNumber("12.034.5b");
    EXPECT_EQ(n.major, 12);
    EXPECT_EQ(n.minor, 34);
    EXPECT_EQ(n.patch, 5);
    // Two dots and no digits give three empty pieces, which must each count as 0.
    n = parseVersionNumber("..");
    EXPECT_EQ(n.major + n.minor + n.patch, 0);
}

struct DocumentCase {
    const char* body;
    // Expected texts in document order, so the row with two sibling roots lists 1.0.0 before
    // 1.0.1.
    std::vector<std::string> versions;
};

void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.body; }

class VersionDocument : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(VersionDocument, Versions) {
    EXPECT_EQ(versionsInDocument(GetParam().body), GetParam().versions) << GetParam().body;
}

INSTANTIATE_TEST_SUITE_P(
    Table, VersionDocument,
    ::testing::Values(
        DocumentCase{"<?xml version=\"1.0\"?><app><name>k</name><version>1.2.3</version></app>", {"1.2.3"}},
        DocumentCase{"<anything><version>2.0.0</version></anything>", {"2.0.0"}},
        DocumentCase{"<a><version>1.0.0</version></a><b><version>1.0.1</version></b>", {"1.0.0", "1.0.1"}},
        // failed checks: nothing to compare
        DocumentCase{"", {}},
        DocumentCase{"<html><body>502 Bad Gateway</body></html>", {}},
        DocumentCase{"<app><version>1.0.0</version>", {}},            // not well-formed
        DocumentCase{"version 1.0.0", {}},
        DocumentCase{"<app><ver>1.0.0</ver></app>", {}},
        DocumentCase{"<app><version></version></app>", {}},           // empty must not pass as 0.0.0
        DocumentCase{"<app><x><version>1.0.0</version></x></app>", {}}));  // only direct children

}  // namespace
