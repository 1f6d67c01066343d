/*
 * Runs short queries against small SQLite files, with a fresh connection for each one. A caller
 * pairs a statement text, such as one from the builders at the end, with a getter or an update
 * method. Most of these hand withStatement a bind and a step callback, and the getters bring the
 * result back through a captured local. insertData and isReadable manage a connection of their
 * own. The query methods keep nothing open between calls, so copyAsset can swap a working file
 * without one of their connections still reading the old one.
 */
#include "services/KelSQLite.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/platform/FileUtils.h"
#include "services/KelD.h"

namespace {

// snprintf returns the length the full text would have had, not what it stored. The min keeps the
// copy inside the buffer: a text of 300 characters comes back as its first 255, and an encoding
// error (negative n) as an empty string.
std::string formatted(const char* format, auto... values) {
    char buf[256];
    const int n = std::snprintf(buf, sizeof buf, format, values...);
    return n < 0 ? std::string() : std::string(buf, std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buf - 1));
}

// Runs one statement on a fresh connection: open, prepare, bind, hand the statement
// to `step`, reset, finalise, close. `step` is not called when open or prepare fails.
template <class Bind, class Step>
void withStatement(const std::string& name, const std::string& sql, Bind bind, Step step) {
    sqlite3* db = nullptr;
    if (KelSQLite::sqliteOpen(&db, name) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, and it has to be closed too;
        // closing a null one does nothing.
        sqlite3_close(db);
        return;
    }
    sqlite3_stmt* st = nullptr;
    // An empty or comment-only text prepares with SQLITE_OK but leaves st null, hence the second
    // test.
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && st) {
        bind(st);
        step(st);
        sqlite3_reset(st);
    }
    // Finalising comes before closing, because sqlite3_close refuses a connection that still has
    // statements. After a failed prepare st is null, which finalize accepts.
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// Steps the statement itself, so it must be called on one that is bound but not yet stepped.
std::optional<std::string> firstText(sqlite3_stmt* st) {
    if (sqlite3_step(st) != SQLITE_ROW) return std::nullopt;  // "done" and errors alike
    if (sqlite3_column_type(st, 0) == SQLITE_NULL) return std::nullopt;
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    if (!text) return std::nullopt;
    // The text belongs to the statement and dies with it, so it is copied here. The byte count is
    // asked for after sqlite3_column_text, which may convert the value and change its length.
    return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
}

void copyAsset(const std::string& name) {
    const std::string asset = eng::FileUtils::shared().fullPathFor(name + ".sqlite");
    if (asset.empty()) return;
    // The asset is read in full before anything is deleted, so one that is absent or unreadable
    // leaves the working file and its side files untouched.
    const std::optional<std::string> bytes = eng::FileUtils::readFile(asset);
    if (!bytes) return;
    const std::string target = KelSQLite::workingPath(name);
    // A journal left beside the old file would be played back into the new one.
    std::error_code ec;
    // With an error code passed in, a side file that does not exist is no error and other failures
    // do not throw.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) std::filesystem::remove(target + suffix, ec);
    eng::FileUtils::writeFileAtomic(target, *bytes);
}

}  // namespace

std::string KelSQLite::workingPath(const std::string& name) {
    return eng::FileUtils::shared().writablePath() + name + ".db";
}

int KelSQLite::sqliteOpen(sqlite3** db, const std::string& name) {
    return sqlite3_open_v2(workingPath(name).c_str(), db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
}

void KelSQLite::sqliteResetDataBase(const std::string& name) { copyAsset(name); }

void KelSQLite::sqliteCreateDataBase(const std::string& name) {
    const std::string path = workingPath(name);
    std::ifstream probe(path, std::ios::binary);
    if (probe.is_open()) {
        // peek hits the end at once in a file of zero bytes. Any content at all, even a damaged
        // database, counts as present and is kept.
        const bool empty = probe.peek() == std::ifstream::traits_type::eof();
        // Closed before copyAsset replaces the file, since some platforms refuse to replace one
        // that is open.
        probe.close();
        if (!empty) return;
    }
    copyAsset(name);
}

// Opening alone proves little, as SQLite reads the file only when a statement needs it; the count
// forces that. An empty table still yields one row holding 0, so it counts as readable. The isFile
// test and the read-only flag keep the check from creating a file.
bool KelSQLite::isReadable(const std::string& name) {
    const std::string path = workingPath(name);
    if (!eng::FileUtils::shared().isFile(path)) return false;
    sqlite3* db = nullptr;
    bool ok = false;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        const std::string sql = "SELECT count(*) FROM \"" + name + "\"";
        ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW;
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ok;
}

void KelSQLite::tidyAtLaunch() {
    eng::FileUtils::removeStaleTempFiles(eng::FileUtils::shared().writablePath());
    if (!isReadable("localize")) sqliteResetDataBase("localize");
}

std::optional<std::string> KelSQLite::getCharFromInt(const std::string& name, const std::string& sql, int value) {
    std::optional<std::string> result;
    // The result stays without a value when withStatement never gets as far as the step callback.
    withStatement(
        name, sql, [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 1, value); },
        [&](sqlite3_stmt* st) { result = firstText(st); });
    return result;
}

std::optional<std::string> KelSQLite::getCharFromChar(const std::string& name, const std::string& sql,
                                                      const std::string& value) {
    std::optional<std::string> result;
    withStatement(
        name, sql,
        [&](sqlite3_stmt* st) {
            // SQLITE_TRANSIENT makes SQLite take its own copy of the text. The length is in bytes,
            // as UTF-8 needs.
            sqlite3_bind_text(st, 1, value.c_str(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
        },
        [&](sqlite3_stmt* st) { result = firstText(st); });
    return result;
}

// Counts by stepping through the rows, whatever their columns hold: three rows with a NULL flag
// still give 3.
int KelSQLite::getArrNumFromInt(const std::string& name, const std::string& sql, int value) {
    int rows = 0;
    withStatement(
        name, sql, [&](sqlite3_stmt* st) { sqlite3_bind_int(st, 1, value); },
        [&](sqlite3_stmt* st) {
            while (sqlite3_step(st) == SQLITE_ROW) ++rows;
        });
    return rows;
}

std::vector<int> KelSQLite::getArrInt(const std::string& name, const std::string& sql) {
    std::vector<int> values;
    withStatement(
        name, sql, [](sqlite3_stmt*) {},
        [&](sqlite3_stmt* st) {
            while (sqlite3_step(st) == SQLITE_ROW) values.push_back(sqlite3_column_int(st, 0));
        });
    return values;
}

void KelSQLite::insertData(const std::string& name, const std::string& sql) {
    sqlite3* db = nullptr;
    if (sqliteOpen(&db, name) == SQLITE_OK) {
        char* error = nullptr;
        // sqlite3_exec runs every statement in the text, while the prepared path compiles just the
        // first. The message it may allocate has to go back through sqlite3_free, which accepts
        // null.
        sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
        sqlite3_free(error);
    }
    sqlite3_close(db);
}

void KelSQLite::updateData(const std::string& name, const std::string& sql) {
    // A single step carries a statement that returns no rows through to its end.
    withStatement(name, sql, [](sqlite3_stmt*) {}, [](sqlite3_stmt* st) { sqlite3_step(st); });
}

// ---------------------------------------------------------------------------
// Statements

std::string KelSQLite::sqlLocalizeByJa(const std::string& code) {
    // A column name cannot be bound as a parameter, so it is formatted in after validLanguage:
    // "fr" selects column fr, and a code off the list selects en.
    return formatted("SELECT %s FROM  localize WHERE ja=?", KelD::validLanguage(code).c_str());
}
std::string KelSQLite::sqlLocalizeByEn(const std::string& code) {
    return formatted("SELECT %s FROM  localize WHERE en=?", KelD::validLanguage(code).c_str());
}
const char* const KelSQLite::kHintCountByStage = "SELECT flag FROM  hint WHERE stage=?";
const char* const KelSQLite::kHintFlagByNum = "SELECT flag FROM hint WHERE num=?";
std::string KelSQLite::sqlHintPicture(int hint) { return formatted("SELECT hint%d FROM hint WHERE  num=?", hint); }
std::string KelSQLite::sqlHintText(int hint, const std::string& code) {
    // Hint 2 in "ko" reads column hint2_ko.
    return formatted("SELECT hint%d_%s FROM hint WHERE  num=?", hint, KelD::validLanguage(code).c_str());
}
std::string KelSQLite::sqlHintOverlay(int hint, int picture) {
    return formatted("SELECT hint%d_p%d FROM hint WHERE num=?", hint, picture);
}
const char* const KelSQLite::kHintUrlByNum = "SELECT url FROM hint WHERE num=?";
std::string KelSQLite::sqlMovieTitle(const std::string& code) {
    return formatted("SELECT %s FROM  puzzleMov WHERE name=?", KelD::validLanguage(code).c_str());
}
std::string KelSQLite::sqlMovieCoin(int scene) { return formatted("SELECT coin%d FROM  puzzleMov WHERE name=?", scene); }
std::string KelSQLite::sqlScoreOfDay(int year, int month, int day) {
    return formatted("SELECT score FROM score_list WHERE year=%d AND month=%d AND day=%d ", year, month, day);
}
const char* const KelSQLite::kScoreAllRows = "SELECT * FROM score_list ";
std::string KelSQLite::sqlScoreInsert(int number, int score, int year, int month, int day) {
    // No column list is given, so the order of the values must match the order of the table's
    // columns.
    return formatted("INSERT  INTO score_list VALUES (%d ,  %d , %d , %d , %d  )", number, score, year, month, day);
}
std::string KelSQLite::sqlScoreAdd(int score, int year, int month, int day) {
    // The addition happens inside SQLite, so no score has to be read first. A day without a row is
    // left without one.
    return formatted("UPDATE score_list SET score=score+%d WHERE year=%d AND month=%d AND day=%d ", score, year,
                     month, day);
}
const char* const KelSQLite::kScoreAll = "SELECT score FROM score_list ";
std::string KelSQLite::sqlScoresOfYear(int year) {
    // The quoted number is a text literal; SQLite compares it as a number when the column has a
    // numeric type.
    return formatted("SELECT score FROM score_list WHERE year = '%d' ", year);
}
std::string KelSQLite::sqlScoresOfMonth(int year, int month) {
    return formatted("SELECT score FROM score_list WHERE year = '%d' AND month = '%d'", year, month);
}
std::string KelSQLite::sqlScoresOfDate(int year, int month, int day) {
    return formatted("SELECT score FROM score_list WHERE year = '%d' AND month = '%d' AND day = '%d'", year, month,
                     day);
}
