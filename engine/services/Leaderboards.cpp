/*
 * Keeps one row per board in SQLite and lists the rows in an overlay. Submitting and reading both
 * go through open(), which returns at once when db_ is set, so neither needs init() first and a
 * new path takes effect at the next use. After open() returns, db_ is either null or ready with
 * its table: a failure closes it again, and the next call tries afresh.
 */
#include "engine/services/Leaderboards.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/services/Overlay.h"

namespace eng {

Leaderboards& Leaderboards::shared() {
    static Leaderboards l;
    return l;
}

Leaderboards::~Leaderboards() { close(); }

bool Leaderboards::init() {
    // Set even when the file cannot be opened, so isInitialized() tells that init() ran, not that
    // scores can be stored.
    initialized_ = true;
    return open();
}

void Leaderboards::setDatabasePath(const std::string& path) {
    close();
    path_ = path;
}

void Leaderboards::close() {
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

bool Leaderboards::open() {
    if (db_) return true;
    std::string path = path_.empty() ? FileUtils::shared().writablePath() + "leaderboards.db" : path_;
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails: the message is read from it
        // first, then close() releases it.
        eng::logWarning("leaderboards: cannot open %s: %s\n", path.c_str(), db_ ? sqlite3_errmsg(db_) : "");
        close();
        return false;
    }
    // Set before the schema runs, so that those statements too can wait up to two seconds for
    // another connection's lock.
    sqlite3_busy_timeout(db_, 2000);
    const char* schema =
        "PRAGMA journal_mode=WAL;"
        "CREATE TABLE IF NOT EXISTS board(name TEXT PRIMARY KEY, best INTEGER NOT NULL,"
        " last INTEGER NOT NULL, submissions INTEGER NOT NULL DEFAULT 0);";
    char* err = nullptr;
    if (sqlite3_exec(db_, schema, nullptr, nullptr, &err) != SQLITE_OK) {
        eng::logWarning("leaderboards: %s\n", err ? err : "schema");
        sqlite3_free(err);
        close();
        return false;
    }
    return true;
}

bool Leaderboards::submitScore(const std::string& board, long long value) {
    if (board.empty() || !open()) return false;
    // ?2 fills both best and last. Submitting 50 and then 30 to a new board leaves best 50, last
    // 30, submissions 2.
    const char* sql =
        "INSERT INTO board(name, best, last, submissions) VALUES(?1, ?2, ?2, 1) "
        "ON CONFLICT(name) DO UPDATE SET best = max(best, excluded.best), last = excluded.last,"
        " submissions = submissions + 1";
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) return false;
    sqlite3_bind_text(st, 1, board.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(st, 2, value);
    bool ok = sqlite3_step(st) == SQLITE_DONE;
    if (!ok) eng::logWarning("leaderboards: cannot record %s: %s\n", board.c_str(), sqlite3_errmsg(db_));
    sqlite3_finalize(st);
    return ok;
}

std::vector<Leaderboards::Board> Leaderboards::boards() {
    std::vector<Board> out;
    if (!open()) return out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT name, best, last, submissions FROM board ORDER BY name", -1, &st,
                           nullptr) != SQLITE_OK)
        return out;
    while (sqlite3_step(st) == SQLITE_ROW) {
        // SQLite's text pointer does not outlive the next step, so the name is copied into the
        // Board here.
        const unsigned char* n = sqlite3_column_text(st, 0);
        out.push_back({n ? reinterpret_cast<const char*>(n) : "", sqlite3_column_int64(st, 1),
                       sqlite3_column_int64(st, 2), sqlite3_column_int64(st, 3)});
    }
    sqlite3_finalize(st);
    return out;
}

std::optional<Leaderboards::Board> Leaderboards::board(const std::string& name) {
    for (auto& b : boards())
        if (b.name == name) return b;
    return std::nullopt;
}

bool Leaderboards::showAll(const std::string& title) {
    auto list = boards();
    // An empty list still counts as one row, which leaves room for the placeholder line: 200 + 64
    // = 264 high.
    const float rows = static_cast<float>(std::max<size_t>(list.size(), 1));
    auto* o = ServiceOverlay::create("leaderboards", title, Size(640, 200 + rows * 64));
    if (list.empty()) o->addLine("-", "", 0);
    for (size_t i = 0; i < list.size(); ++i) o->addLine(list[i].name, std::to_string(list[i].best), static_cast<int>(i));
    return o->show();
}

}  // namespace eng
