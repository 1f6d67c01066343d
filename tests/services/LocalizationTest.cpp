/*
 * Checks how KelD turns a text into the player's language and how that language is chosen. The
 * lookups take the code stored under "loc", search a small localize table by its Japanese or
 * English column and turn yen signs into line breaks; a text without a translation comes back as
 * given and is noted in AssetAudit. The language tests cover the mapping from device codes to the
 * supported ones and the "languageSelected" key, which stops the device from overriding a choice.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Fixture.h"
#include "services/KelD.h"
#include "services/KelSQLite.h"

namespace {

// The ja and en columns serve as search keys and hold the yen marks unconverted. The second row
// has both kinds of gap: NULL for Korean and empty text for Italian.
const char* const kLocalize =
    "CREATE TABLE localize (ja TEXT, en TEXT, ko TEXT, fr TEXT, it TEXT, zh_cn TEXT, zh_tw TEXT, ru TEXT);"
    "INSERT INTO localize VALUES ('はい', 'Yes', '예', 'Oui', 'Sì', '是', '是的', 'Да');"
    "INSERT INTO localize VALUES ('一行目¥二行目', 'Line one¥line two', NULL, 'Ligne un¥ligne deux', '', "
    "'', '', '');"
    "INSERT INTO localize VALUES ('前¥¥後', 'Before¥¥after', '', '', '', '', '', '');";

class Localization : public ::testing::Test {
protected:
    // The fixture's folders are built before SetUp runs, so the asset can be written first and
    // then copied to the working file.
    void SetUp() override {
        ASSERT_TRUE(runSql(dirs.asset("localize"), kLocalize));
        KelSQLite::sqliteResetDataBase("localize");
    }
    ServiceDirs dirs;
};

// One lookup: the stored language, which column to search, the text asked for and what must come
// back.
struct LookupCase {
    const char* loc;
    bool byEnglish;
    const char* text;
    const char* expected;
    bool audited;  // no row, a NULL or an empty column: shown as given and noted
};

TEST_F(Localization, LooksUpByEitherColumnInTheChosenLanguage) {
    const LookupCase cases[] = {
        {"ja", false, "一行目¥二行目", "一行目\n二行目", false},
        {"fr", false, "はい", "Oui", false},
        {"fr", true, "Yes", "Oui", false},
        {"zh_tw", true, "Yes", "是的", false},
        {"ru", false, "はい", "Да", false},
        {"fr", true, "Line one¥line two", "Ligne un\nligne deux", false},
        {"en", false, "前¥¥後", "Before\n\nafter", false},
        {"it", false, "一行目¥二行目", "一行目\n二行目", true}, // an empty translation is a gap too
        {"xx", false, "はい", "Yes", false},                 // off the list: English
        {"", true, "Yes", "Yes", false},                     // before any choice: English
        {"ko", false, "一行目¥二行目", "一行目\n二行目", true}, // NULL column
        {"fr", false, "はい ", "はい ", true},               // one blank more: no row
        {"fr", true, "いいえ¥です", "いいえ\nです", true},     // no row at all
        {"fr", true, "はい", "はい", true},                  // a Japanese text is not an English one
    };
    for (const LookupCase& c : cases) {
        // Cleared on each round, because two cases ask for the same Japanese text with a gap; a
        // note left by the first would hide a missing one in the second.
        eng::AssetAudit::clear();
        KelD::setStr("loc", c.loc);
        const std::string got = c.byEnglish ? KelD::locTextFrEn(c.text) : KelD::localizeText(c.text);
        EXPECT_EQ(got, c.expected) << c.loc << " " << c.text;
        // The note holds the text as asked for, yen signs included, while the returned text
        // already has line breaks.
        EXPECT_EQ(auditedText(c.text), c.audited) << c.loc << " " << c.text;
    }
}

TEST(LineBreaks, EveryYenSignBecomesANewline) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""}, {"¥", "\n"}, {"¥¥¥", "\n\n\n"}, {"a¥b¥", "a\nb\n"}, {"no marks", "no marks"},
        {"\\ stays", "\\ stays"},  // only the yen sign is a marker
    };
    // Each mark becomes its own newline, also at the end of the text and when several stand
    // together.
    for (const auto& [in, out] : cases) EXPECT_EQ(KelD::yenToBreaks(in), out) << in;
}

TEST(Language, DeviceLanguagesMapOntoTheClosedList) {
    const std::pair<const char*, const char*> cases[] = {
        {"zh", "zh_cn"}, {"ZH", "zh_cn"}, {"fr", "fr"}, {"it", "it"}, {"ru", "ru"}, {"ko", "ko"}, {"ja", "ja"},
        {"en", "en"},    {"de", "en"},    {"pt", "en"}, {"", "en"},   {"zh_tw", "zh_cn"},
    };
    // Case does not matter here, and a Chinese code gives zh_cn even when it names Taiwan;
    // languages off the list give en.
    for (const auto& [device, code] : cases) EXPECT_EQ(KelD::languageForDevice(device), code) << device;

    // Unlike the device mapping, this check is exact: "zh" and "ja " are refused and become en.
    for (const std::string& code : KelD::languageCodes()) EXPECT_EQ(KelD::validLanguage(code), code);
    for (const char* code : {"zh", "EN", "de", "ja ", "", "en;"}) EXPECT_EQ(KelD::validLanguage(code), "en") << code;
}

TEST(Language, FollowsTheDeviceUntilThePlayerHasChosen) {
    ServiceDirs dirs;
    const char* saved = std::getenv("LC_ALL");
    // Copied now, because the setenv calls below may invalidate the pointer getenv returned.
    const std::string before = saved ? saved : "";

    ::setenv("LC_ALL", "zh_TW.UTF-8", 1);
    KelD::chooseLanguageFromDevice();
    EXPECT_EQ(KelD::strKey("loc"), "zh_cn");

    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    // Nothing has been chosen yet, so the second call replaces the zh_cn stored by the first.
    KelD::chooseLanguageFromDevice();
    EXPECT_EQ(KelD::strKey("loc"), "fr");

    KelD::setStr("loc", "ru");
    // This key, not the presence of "loc", marks the language as the player's choice; from here on
    // the Japanese device setting must not change it.
    KelD::setIt("languageSelected", 1);
    ::setenv("LC_ALL", "ja_JP.UTF-8", 1);
    KelD::chooseLanguageFromDevice();
    EXPECT_EQ(KelD::strKey("loc"), "ru");

    // The environment belongs to the whole test process. A variable that was unset is removed
    // again, as an empty one is not the same thing.
    if (saved)
        ::setenv("LC_ALL", before.c_str(), 1);
    else
        ::unsetenv("LC_ALL");
}

}  // namespace
