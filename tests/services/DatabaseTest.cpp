/*
 * Checks how KelSQLite reads, writes and replaces its database files. A test writes an asset with
 * runSql into the throw-away folders of ServiceDirs, has it copied to a working file by a reset or
 * create call, and then queries the working file. Order matters: the asset must exist before the
 * copy, and lookups see the working file, not the asset. Failing lookups are expected to give no
 * value, zero or an empty list. The last two tests stand apart: one compares statement texts
 * without a database, the other launches a HeadlessApp twice over the same data directory.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/wait.h>
#include <unistd.h>

#include "Fixture.h"
#include "services/KelSQLite.h"
#include "support/Harness.h"

namespace fs = std::filesystem;
using Text = std::optional<std::string>;

namespace {

// Stage 1 holds nums 0, 1 and 3, and stage 2 holds num 2, so counts and lists differ per stage.
// There is an empty hint1, a NULL hint1_p1 and no hint2 column, one for each way a lookup can come
// back without text.
const char* const kHint =
    "CREATE TABLE hint (stage INTEGER, num INTEGER, flag TEXT, hint1 TEXT, hint1_p1 TEXT, url TEXT);"
    "INSERT INTO hint VALUES (1, 0, '00boxOpen', 'h00', NULL, 'step0');"
    "INSERT INTO hint VALUES (1, 1, '01shelfUnlock', '', 'o1', 'step1');"
    "INSERT INTO hint VALUES (2, 2, 'bonus', 'h02', NULL, 'step2');"
    "INSERT INTO hint VALUES (1, 3, '02boxUnLock', 'h03', NULL, 'step3');";

// The table starts without rows, and no column is declared unique, so a row with a repeated id can
// be added later.
const char* const kScores =
    "CREATE TABLE score_list (id INTEGER, score INTEGER, year INTEGER, month INTEGER, day INTEGER);";

// gtest builds a new fixture object for each test, so every test begins with fresh folders and an
// empty Store.
class Database : public ::testing::Test {
protected:
    ServiceDirs dirs;
};

// The optional result separates two outcomes: "" means the row holds empty text, while nullopt
// covers a NULL, a missing row and a statement that does not compile.
TEST_F(Database, SingleValuesKeepNoValueApartFromEmptyText) {
    ASSERT_TRUE(runSql(dirs.asset("hint"), kHint));
    // Copies the asset to the working file that the lookups below open.
    KelSQLite::sqliteResetDataBase("hint");
    struct Case {
        std::string sql;
        int num;
        Text expected;
    } cases[] = {
        {KelSQLite::kHintFlagByNum, 1, "01shelfUnlock"},
        {KelSQLite::sqlHintPicture(1), 0, "h00"},
        {KelSQLite::sqlHintPicture(1), 1, ""},             // empty text is a value
        {KelSQLite::sqlHintOverlay(1, 1), 0, std::nullopt}, // NULL column
        {KelSQLite::sqlHintOverlay(1, 1), 1, "o1"},
        {KelSQLite::kHintUrlByNum, 9, std::nullopt},        // no row
        {KelSQLite::sqlHintPicture(2), 0, std::nullopt},    // no such column
    };
    // The number is bound to the single ? of each statement. For num 1, the overlay statement
    // reads hint1_p1 and finds "o1"; for num 0 the same column is NULL.
    for (const Case& c : cases) EXPECT_EQ(KelSQLite::getCharFromInt("hint", c.sql, c.num), c.expected) << c.sql;
}

TEST_F(Database, RowCountsAndIntegerLists) {
    ASSERT_TRUE(runSql(dirs.asset("hint"), kHint));
    KelSQLite::sqliteResetDataBase("hint");
    // The statement selects flag, yet the result is the number of rows: stage 1 matches nums 0, 1
    // and 3, which gives 3.
    EXPECT_EQ(KelSQLite::getArrNumFromInt("hint", KelSQLite::kHintCountByStage, 1), 3);
    EXPECT_EQ(KelSQLite::getArrNumFromInt("hint", KelSQLite::kHintCountByStage, 2), 1);
    EXPECT_EQ(KelSQLite::getArrNumFromInt("hint", KelSQLite::kHintCountByStage, 5), 0);
    EXPECT_EQ(KelSQLite::getArrInt("hint", "SELECT num FROM hint WHERE stage=1"), (std::vector<int>{0, 1, 3}));
    // A statement that does not compile looks the same to the caller as one that matches no row.
    EXPECT_EQ(KelSQLite::getArrNumFromInt("hint", "SELECT nonsense FROM", 1), 0);
    EXPECT_TRUE(KelSQLite::getArrInt("hint", "SELECT nonsense FROM").empty());
}

TEST_F(Database, TextsAreBoundNotFormattedIn) {
    // In an SQL literal a doubled quote stands for one quote, so the stored name is "it's dawn".
    ASSERT_TRUE(runSql(dirs.asset("puzzleMov"),
                       "CREATE TABLE puzzleMov (name TEXT, en TEXT, coin1 INTEGER);"
                       "INSERT INTO puzzleMov VALUES ('it''s dawn', 'Dawn', 30);"
                       "INSERT INTO puzzleMov VALUES ('dusk', 'Dusk', 40);"));
    KelSQLite::sqliteResetDataBase("puzzleMov");
    const std::string title = KelSQLite::sqlMovieTitle("en");
    EXPECT_EQ(KelSQLite::getCharFromChar("puzzleMov", title, "it's dawn"), Text("Dawn"));
    // The column is an INTEGER but is read as text, hence "40" and not a number.
    EXPECT_EQ(KelSQLite::getCharFromChar("puzzleMov", KelSQLite::sqlMovieCoin(1), "dusk"), Text("40"));
    // The whole string is sought as a name and no row has it. Pasted into the statement, its
    // quotes would turn the condition into one that matches every row.
    EXPECT_EQ(KelSQLite::getCharFromChar("puzzleMov", title, "x' OR '1'='1"), std::nullopt);
}

TEST_F(Database, MissingOrBrokenFilesGiveNothing) {
    // No working file and no asset: the lookup leaves an empty file and finds no table.
    EXPECT_EQ(KelSQLite::getCharFromChar("localize", KelSQLite::sqlLocalizeByJa("en"), "はい"), std::nullopt);
    // The failed lookup has a side effect: the working file now exists, empty.
    // AnEmptyFileLeftByAnEarlyLookupStillGetsTheTemplate depends on this.
    EXPECT_TRUE(fs::exists(dirs.working("localize")));
    EXPECT_EQ(KelSQLite::getArrNumFromInt("localize", KelSQLite::kHintCountByStage, 1), 0);

    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the next lookup opens the file.
    std::ofstream(dirs.working("hint"), std::ios::binary) << "this is no database, just some text to read";
    EXPECT_EQ(KelSQLite::getCharFromInt("hint", KelSQLite::kHintFlagByNum, 0), std::nullopt);
    EXPECT_EQ(KelSQLite::getArrNumFromInt("hint", KelSQLite::kHintCountByStage, 1), 0);
    EXPECT_TRUE(KelSQLite::getArrInt("hint", KelSQLite::kScoreAll).empty());
    // Writes to an unreadable file return nothing to check; the test requires that they come back
    // and, through the last check, that they leave the contents alone.
    KelSQLite::insertData("hint", KelSQLite::sqlScoreInsert(1, 2, 3, 4, 5));
    KelSQLite::updateData("hint", KelSQLite::sqlScoreAdd(1, 2, 3, 4));

    // A reset with no asset to copy keeps the working file as it was.
    KelSQLite::sqliteResetDataBase("hint");
    // Reading one word is enough to tell that the text is still there, as a database file would
    // begin differently.
    std::ifstream in(dirs.working("hint"));
    std::string first;
    in >> first;
    EXPECT_EQ(first, "this");
}

// Sets the two ways of copying an asset against each other: reset replaces the working file, while
// create leaves a filled one alone.
TEST_F(Database, ScoreHistorySurvivesContentUpdates) {
    ASSERT_TRUE(runSql(dirs.asset("score_list"), kScores));
    ASSERT_TRUE(runSql(dirs.asset("hint"), kHint));
    KelSQLite::sqliteCreateDataBase("score_list");
    KelSQLite::sqliteResetDataBase("hint");
    KelSQLite::insertData("score_list", KelSQLite::sqlScoreInsert(1, 500, 2024, 5, 1));
    KelSQLite::insertData("score_list", KelSQLite::sqlScoreInsert(2, 80, 2024, 5, 2));
    // Adds to the row of that day, so 500 becomes 525 and the row of 2 May stays at 80.
    KelSQLite::updateData("score_list", KelSQLite::sqlScoreAdd(25, 2024, 5, 1));

    // A new version of the game ships new assets: content is replaced, the history stays.
    ASSERT_TRUE(runSql(dirs.asset("score_list"), "INSERT INTO score_list VALUES (1, 9999, 2000, 1, 1);"));
    // Changes the asset alone; the working file keeps the old flag until the reset below.
    ASSERT_TRUE(runSql(dirs.asset("hint"), "UPDATE hint SET flag='renamed' WHERE num=0;"));
    KelSQLite::sqliteResetDataBase("hint");
    KelSQLite::sqliteCreateDataBase("score_list");

    EXPECT_EQ(KelSQLite::getCharFromInt("hint", KelSQLite::kHintFlagByNum, 0), Text("renamed"));
    // Had the second create copied the asset again, 9999 would stand here instead of the player's
    // scores.
    EXPECT_EQ(KelSQLite::getArrInt("score_list", KelSQLite::kScoreAll), (std::vector<int>{525, 80}));
    // This statement has no parameter, so the 0 picks nothing and both rows are counted.
    EXPECT_EQ(KelSQLite::getArrNumFromInt("score_list", KelSQLite::kScoreAllRows, 0), 2);
    EXPECT_EQ(KelSQLite::getArrInt("score_list", KelSQLite::sqlScoreOfDay(2024, 5, 2)), (std::vector<int>{80}));
    // The year is written as a quoted text in this statement. SQLite converts it to a number when
    // comparing it with an INTEGER column, so the rows still match.
    EXPECT_EQ(KelSQLite::getArrInt("score_list", KelSQLite::sqlScoresOfYear(2024)), (std::vector<int>{525, 80}));
    EXPECT_EQ(KelSQLite::getArrInt("score_list", KelSQLite::sqlScoresOfMonth(2024, 6)), (std::vector<int>{}));
    EXPECT_EQ(KelSQLite::getArrInt("score_list", KelSQLite::sqlScoresOfDate(2024, 5, 1)), (std::vector<int>{525}));
}

// That the file exists is not enough for create to leave it alone: an empty one must still receive
// the tables.
TEST_F(Database, AnEmptyFileLeftByAnEarlyLookupStillGetsTheTemplate) {
    ASSERT_TRUE(runSql(dirs.asset("score_list"), kScores));
    EXPECT_TRUE(KelSQLite::getArrInt("score_list", KelSQLite::kScoreAll).empty());  // creates an empty file
    KelSQLite::sqliteCreateDataBase("score_list");
    // Without the template there would be no score_list table, the insert would have no effect and
    // the list below would stay empty.
    KelSQLite::insertData("score_list", KelSQLite::sqlScoreInsert(1, 10, 2024, 1, 1));
    EXPECT_EQ(KelSQLite::getArrInt("score_list", KelSQLite::kScoreAll), (std::vector<int>{10}));
}

// Compares complete texts, so the doubled and trailing blanks count. SQL cannot bind a column
// name, so the language code has to be written into the statement; a code off the list is replaced
// by en, as "de" gives hint1_en.
TEST(Statements, ReadExactlyAndFormatOnlyListedCodes) {
    const std::pair<std::string, std::string> cases[] = {
        {KelSQLite::sqlLocalizeByJa("fr"), "SELECT fr FROM  localize WHERE ja=?"},
        {KelSQLite::sqlLocalizeByEn("zh_tw"), "SELECT zh_tw FROM  localize WHERE en=?"},
        {KelSQLite::sqlLocalizeByJa("en FROM localize; DROP TABLE localize; --"), "SELECT en FROM  localize WHERE ja=?"},
        {KelSQLite::sqlLocalizeByEn(""), "SELECT en FROM  localize WHERE en=?"},
        {KelSQLite::kHintCountByStage, "SELECT flag FROM  hint WHERE stage=?"},
        {KelSQLite::kHintFlagByNum, "SELECT flag FROM hint WHERE num=?"},
        {KelSQLite::sqlHintPicture(2), "SELECT hint2 FROM hint WHERE  num=?"},
        {KelSQLite::sqlHintText(1, "ko"), "SELECT hint1_ko FROM hint WHERE  num=?"},
        {KelSQLite::sqlHintText(1, "de"), "SELECT hint1_en FROM hint WHERE  num=?"},
        {KelSQLite::sqlHintOverlay(2, 3), "SELECT hint2_p3 FROM hint WHERE num=?"},
        {KelSQLite::kHintUrlByNum, "SELECT url FROM hint WHERE num=?"},
        {KelSQLite::sqlMovieTitle("ru"), "SELECT ru FROM  puzzleMov WHERE name=?"},
        {KelSQLite::sqlMovieCoin(2), "SELECT coin2 FROM  puzzleMov WHERE name=?"},
        {KelSQLite::sqlScoreOfDay(2024, 12, 31), "SELECT score FROM score_list WHERE year=2024 AND month=12 AND day=31 "},
        {KelSQLite::kScoreAllRows, "SELECT * FROM score_list "},
        {KelSQLite::sqlScoreInsert(3, -5, 2024, 1, 2), "INSERT  INTO score_list VALUES (3 ,  -5 , 2024 , 1 , 2  )"},
        {KelSQLite::sqlScoreAdd(40, 2024, 1, 2),
         "UPDATE score_list SET score=score+40 WHERE year=2024 AND month=1 AND day=2 "},
        {KelSQLite::kScoreAll, "SELECT score FROM score_list "},
        {KelSQLite::sqlScoresOfYear(2024), "SELECT score FROM score_list WHERE year = '2024' "},
        {KelSQLite::sqlScoresOfMonth(2024, 7), "SELECT score FROM score_list WHERE year = '2024' AND month = '7'"},
        {KelSQLite::sqlScoresOfDate(2024, 7, 9),
         "SELECT score FROM score_list WHERE year = '2024' AND month = '7' AND day = '9'"},
    };
    for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

}  // namespace

// What a killed process leaves behind is mended at the next launch: half-written
// copies of a dead process go, a localize copy that is no database is replaced.
TEST(LaunchTidy, RemovesDeadCopiesAndReplacesAnUnreadableLocalize) {
    std::string data;
    {
        // The block ends this first app before the files are planted, so that the second launch is
        // the one that finds them.
        testing_support::HeadlessApp first;  // this test process's data directory
        data = eng::FileUtils::shared().writablePath();
    }
    // Gets a process id that belongs to no running process. The child leaves through _exit so that
    // it does not run the parent's exit handlers, and waitpid collects it, since an uncollected
    // child would still hold its id.
    const pid_t dead = fork();
    if (dead == 0) _exit(0);
    waitpid(dead, nullptr, 0);
    // A copy's name carries the id of the process writing it, followed by a number. The launch can
    // tell by the id whether the writer is still alive.
    const std::string deadCopy = data + "hint.db.tmp-" + std::to_string(dead) + "-0";
    const std::string ownCopy = data + "hint.db.tmp-" + std::to_string(getpid()) + "-7";
    // Shares the ".tmp-" part but has no process id after it, so it must not be taken for a copy.
    const std::string notACopy = data + "notes.tmp-draft";
    for (const std::string& f : {deadCopy, ownCopy, notACopy}) std::ofstream(f) << "half";
    std::ofstream(KelSQLite::workingPath("localize")) << std::string(3000, 'x');
    // Confirms the starting condition; with a readable file the check after the launch would prove
    // nothing.
    ASSERT_FALSE(KelSQLite::isReadable("localize"));

    testing_support::HeadlessApp app;  // the launch tidies the data directory

    EXPECT_FALSE(fs::exists(deadCopy));
    EXPECT_TRUE(fs::exists(ownCopy)) << "a copy being written now stays";
    EXPECT_TRUE(fs::exists(notACopy));
    EXPECT_TRUE(KelSQLite::isReadable("localize"));
    // A real translation shows that the replaced file has its contents, not merely that it opens.
    EXPECT_EQ(KelSQLite::getCharFromChar("localize", KelSQLite::sqlLocalizeByEn("fr"), "Continue"), "Continuer");
    // These two survive the launch by design, so the test removes them from the shared data
    // directory itself.
    fs::remove(ownCopy);
    fs::remove(notACopy);
}
