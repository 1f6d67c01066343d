#pragma once
// The server's own page texts in the game's eight languages.
#include <string>
#include <string_view>
#include <vector>

namespace ksrv {

struct PageTexts {
    const char* code;      // the game's language code, also the column suffix of `hint`
    const char* htmlLang;  // for <html lang>
    const char* name;      // the language in its own words
    // Walkthrough
    const char* siteTitle;
    const char* step;      // "{n}" is the step number, from 1
    const char* hint;
    const char* answer;
    const char* allSteps;
    const char* noSteps;
    const char* answerMissing;
    const char* notFoundTitle;
    const char* notFoundText;
    // Forms
    const char* bugTitle;
    const char* requestTitle;
    const char* bugPrompt;
    const char* requestPrompt;
    const char* contact;
    const char* version;
    const char* language;
    const char* send;
    const char* thanksTitle;
    const char* thanksText;
    const char* emptyText;
};

// Every language, Japanese first as in the game.
const std::vector<PageTexts>& allPageTexts();
// The texts of `code`; English for anything else.
const PageTexts& pageTexts(std::string_view code);
bool isLanguageCode(std::string_view code);

// "Step 3" in the language of `t`.
std::string stepTitle(const PageTexts& t, int number);

}  // namespace ksrv
