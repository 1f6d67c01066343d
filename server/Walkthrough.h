#pragma once
// The walkthrough pages, one per hint row and language, made at start-up from
// the game's `hint` table and the table of full answers.
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "server/SiteTree.h"

namespace ksrv {

struct HintRow {
    int stage = 0, num = 0;
    std::string url;                                 // the page's name after "kaloabeach"
    std::string picture[2];                          // hint1, hint2 (bare names)
    std::vector<std::string> overlays[2];            // hint%d_p1..3 that are set
    std::map<std::string, std::string> text[2];      // language code -> hint text
};

// Rows in play order (stage, num). A missing or unreadable database gives no
// rows and a warning; a row without a usable url is skipped with one.
std::vector<HintRow> readHintRows(const std::filesystem::path& database, std::vector<std::string>& warnings);

// (num, language) -> answer, from "num<TAB>lang<TAB>answer" lines under that
// header; \t, \n and \\ are escapes. Bad lines are skipped with a warning.
using AnswerTable = std::map<std::pair<int, std::string>, std::string>;
AnswerTable parseAnswers(std::string_view tsv, std::vector<std::string>& warnings);

// Relative path prefix of a language's pages: "" for Japanese, "fr/" otherwise.
std::string languagePrefix(std::string_view code);
// The page of a step: "fr/walk2/kaloa_beach/kaloabeach01/index.html".
std::string stepPagePath(std::string_view code, const std::string& url);
// Where the "not found" page of a language lives, and which requests get it.
std::string notFoundPagePath(std::string_view code);
// The language whose walkthrough `urlPath` is under, or "" when none.
std::string walkthroughLanguageOf(const std::string& urlPath);

// Adds the step pages, an index and a "not found" page per language, and the
// pictures the pages show (looked up by bare name under `resources`).
void addWalkthrough(SiteTree& tree, const std::vector<HintRow>& rows, const AnswerTable& answers,
                    const std::filesystem::path& resources, std::vector<std::string>& warnings);

}  // namespace ksrv
