#pragma once
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

// The game's SQLite databases: "hint", "localize", "puzzleMov" (content, replaced
// from the assets at every title screen) and "score_list" (the player's, copied from
// its template once). Each database is one table of the same name. The asset is
// "<name>.sqlite" on the search paths, the working file "<name>.db" in the writable
// directory. Every call opens the working file, runs one statement and closes it.
// Failures are quiet: no value, 0 or an empty list.
class KelSQLite {
public:
    // Opens (creating when missing) the working file; the SQLite result code, 0 on success.
    // The caller closes *db whatever the result.
    static int sqliteOpen(sqlite3** db, const std::string& name);
    // Path of the working file "<writable>/<name>.db".
    static std::string workingPath(const std::string& name);

    // Copies the asset over the working file. A missing asset leaves the file alone.
    static void sqliteResetDataBase(const std::string& name);
    // Copies the asset only when there is no working file yet, or only an empty one
    // (left by a lookup before the first copy: it holds no player data).
    static void sqliteCreateDataBase(const std::string& name);
    // At launch: removes copies a killed process left half-written, and replaces the
    // localize working copy from its asset when it cannot be read as a database
    // (every screen before the title reads its texts from it).
    static void tidyAtLaunch();
    // True when the working file opens and its table can be read.
    static bool isReadable(const std::string& name);

    // Column 0 of the first row as text; no value when there is no row, the column is
    // NULL or the file or statement is unusable. An empty text is a value.
    static std::optional<std::string> getCharFromInt(const std::string& name, const std::string& sql, int value);
    static std::optional<std::string> getCharFromChar(const std::string& name, const std::string& sql,
                                                      const std::string& value);
    // Number of result rows with the integer bound to parameter 1.
    static int getArrNumFromInt(const std::string& name, const std::string& sql, int value);
    // Column 0 of every row as integers, in result order.
    static std::vector<int> getArrInt(const std::string& name, const std::string& sql);
    // One-call execution; errors are ignored.
    static void insertData(const std::string& name, const std::string& sql);
    // Prepares and steps the statement once.
    static void updateData(const std::string& name, const std::string& sql);

    // ---------------------------------------------------------------------
    // The statements of the game, text for text (blanks included). Only integers and
    // codes of the closed language list are formatted in; an unknown code becomes
    // "en". Everything else is bound to parameter 1.
    // ---------------------------------------------------------------------
    static std::string sqlLocalizeByJa(const std::string& code);   // bind: Japanese text
    static std::string sqlLocalizeByEn(const std::string& code);   // bind: English text
    static const char* const kHintCountByStage;                    // bind: stage
    static const char* const kHintFlagByNum;                       // bind: step
    static std::string sqlHintPicture(int hint);                   // bind: step
    static std::string sqlHintText(int hint, const std::string& code);  // bind: step
    static std::string sqlHintOverlay(int hint, int picture);      // bind: step
    static const char* const kHintUrlByNum;                        // bind: step
    static std::string sqlMovieTitle(const std::string& code);     // bind: movie name
    static std::string sqlMovieCoin(int scene);                    // bind: movie name
    static std::string sqlScoreOfDay(int year, int month, int day);
    static const char* const kScoreAllRows;
    static std::string sqlScoreInsert(int number, int score, int year, int month, int day);
    static std::string sqlScoreAdd(int score, int year, int month, int day);
    static const char* const kScoreAll;
    static std::string sqlScoresOfYear(int year);
    static std::string sqlScoresOfMonth(int year, int month);
    static std::string sqlScoresOfDate(int year, int month, int day);
};
