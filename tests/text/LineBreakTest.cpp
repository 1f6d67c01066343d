#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/text/Font.h"
#include "engine/text/LineBreak.h"

namespace {

// Advances without a font: one unit a character, two for the wide CJK ones.
std::vector<std::string> wrap(const std::string& utf8, float maxWidth) {
    const std::vector<uint32_t> cps = eng::decodeUtf8(utf8);
    std::vector<float> advance;
    for (uint32_t c : cps) advance.push_back(eng::isCjk(c) ? 2.f : 1.f);
    std::vector<std::string> lines;
    for (const eng::BrokenLine& l : eng::breakLines(cps, advance, maxWidth)) {
        EXPECT_TRUE(l.width <= maxWidth || l.to - l.from == 1) << "line wider than the box: " << l.width;
        lines.push_back(eng::encodeUtf8(cps, l.from, l.to));
    }
    return lines;
}

using Lines = std::vector<std::string>;

struct WrapCase {
    const char* text;
    float width;
    Lines lines;
};

TEST(BreakLines, EveryLanguageOfTheGame) {
    struct Case {
        const char* language;
        const char* text;
        float width;
        Lines lines;
    };
    const Case cases[] = {
        // Closing marks and small kana stay off a line start, an opening bracket off a line end.
        {"ja", "「はい。」と言った。", 8, {"「は", "い。」と", "言った。"}},
        {"zh_cn", "我们走吧，快点！", 6, {"我们走", "吧，快", "点！"}},
        {"zh_tw", "「你好」，朋友。", 6, {"「你", "好」，", "朋友。"}},
        {"ko", "안녕하세요 친구 여러분", 11, {"안녕하세요", "친구 여러분"}},
        {"en", "The gate opens now.", 10, {"The gate", "opens now."}},
        // An opening guillemet followed by a space keeps its word; the closing one never starts a line.
        {"fr", "Il a dit « oui » ce soir.", 11, {"Il a dit", "« oui » ce", "soir."}},
        {"it", "Perché no? (davvero)", 11, {"Perché no?", "(davvero)"}},
        {"ru", "Дверь открыта.", 8, {"Дверь", "открыта."}},
    };
    for (const Case& c : cases) EXPECT_EQ(wrap(c.text, c.width), c.lines) << c.language;
}

TEST(BreakLines, NewlinesSpacesAndWordsLongerThanTheLine) {
    const WrapCase cases[] = {
        {"one  \ntwo", 100, {"one", "two"}},         // spaces before a newline are dropped
        {"a\n\nb", 100, {"a", "", "b"}},             // an empty paragraph is an empty line
        {"", 100, {""}},
        {"wide   gaps here", 7, {"wide", "gaps", "here"}},  // spaces hang past the edge and are dropped
        {"Supercalifragilistic", 8, {"Supercal", "ifragili", "stic"}},
        {"abcdefgh!", 8, {"abcdefg", "h!"}},         // a cut word keeps its closing mark
        {"no limit at all", std::numeric_limits<float>::infinity(), {"no limit at all"}},
        {"x", 0.5f, {"x"}},                          // a line always holds one character
    };
    for (const WrapCase& c : cases) EXPECT_EQ(wrap(c.text, c.width), c.lines) << c.text;
}

// A paragraph never ends on a lone word ending: the last break moves back, to where a
// phrase starts when one leaves the line above at least half full.
TEST(BreakLines, TheLastLineKeepsMoreThanAWordEnding) {
    const WrapCase cases[] = {
        // The new-game confirmation, 15 wide characters a line.
        {"今までのデータが全て消去されます。", 30, {"今までのデータが全て", "消去されます。"}},
        {"本当に最初からやり直しますか？", 28, {"本当に最初からやり", "直しますか？"}},
        // The how-to page: a phrase start that would leave the line above less than half
        // full is passed over; just enough characters come down.
        {"と2つのアイテムを合体させることもできます", 35, {"と2つのアイテムを合体させること", "もできます"}},
        {"我们走吧快点走吧快点走", 20, {"我们走吧快点走吧", "快点走"}},
        // Long enough already, or broken at spaces: as the greedy pass left it.
        {"今までのデータが全て消去されます", 24, {"今までのデータが全て消去", "されます"}},
        {"Il a dit oui.", 11, {"Il a dit", "oui."}},
    };
    for (const WrapCase& c : cases) EXPECT_EQ(wrap(c.text, c.width), c.lines) << c.text;
}

TEST(BreakLines, WidthsComeFromTheAdvancesGiven) {
    const std::vector<uint32_t> cps = eng::decodeUtf8("ab cd");
    const std::vector<float> advance = {1.5f, 2.f, 0.5f, 3.f, 1.f};
    auto lines = eng::breakLines(cps, advance, 4.5f);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FLOAT_EQ(lines[0].width, 3.5f);  // the hanging space is not counted
    EXPECT_FLOAT_EQ(lines[1].width, 4.f);
    EXPECT_EQ(lines[1].from, 3u);
}

}  // namespace
