/*
 * Stores form messages in an SQLite table and reads them back. The database is opened on first
 * use: add() and all() both begin with open(), which returns at once when a connection exists. A
 * failed open leaves db_ null, so the next call tries again from the start. The connection then
 * stays open until the object is destroyed.
 */
#include "server/FormStore.h"

#include <sqlite3.h>

#include <ctime>

namespace ksrv {
namespace fs = std::filesystem;

namespace {

std::string nowUtc() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // gmtime_r fills the local `tm`, where gmtime would use a shared static one. The result is 20
    // characters for a four-digit year, well within the buffer.
    gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
    return buf;
}

std::string text(sqlite3_stmt* st, int col) {
    const unsigned char* t = sqlite3_column_text(st, col);
    // The pointer belongs to SQLite and is valid only until the statement moves on, so the text is
    // copied into a string. An SQL NULL becomes an empty string.
    return t ? reinterpret_cast<const char*>(t) : "";
}

}  // namespace

FormStore::~FormStore() {
    if (db_) sqlite3_close(db_);
}

std::string FormStore::open() {
    if (db_) return "";
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) return "cannot create " + folder_.string() + ": " + ec.message();
    if (sqlite3_open_v2(file().c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        // SQLite usually returns a handle even when opening fails. The message must be read from
        // it before it is closed, and a null handle means there was no memory for one.
        std::string err = "cannot open " + file().string() + ": " + (db_ ? sqlite3_errmsg(db_) : "out of memory");
        sqlite3_close(db_);
        db_ = nullptr;
        return err;
    }
    // When another connection holds a lock, statements retry for up to 1000 ms before they report
    // busy.
    sqlite3_busy_timeout(db_, 1000);
    const char* schema =
        // WAL with NORMAL keeps every message through a crash of the server
        // and spares the loop a disk sync per message.
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
        "CREATE TABLE IF NOT EXISTS message ("
        " id INTEGER PRIMARY KEY, form TEXT NOT NULL, received TEXT NOT NULL,"
        " version TEXT, lang TEXT, contact TEXT, text TEXT NOT NULL, peer TEXT);";
    char* msg = nullptr;
    if (sqlite3_exec(db_, schema, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::string err = "cannot prepare " + file().string() + ": " + (msg ? msg : "");
        // The message was allocated by SQLite and has to go back through sqlite3_free, which
        // accepts null.
        sqlite3_free(msg);
        sqlite3_close(db_);
        db_ = nullptr;
        return err;
    }
    return "";
}

std::string FormStore::add(const FormMessage& m) {
    if (std::string err = open(); !err.empty()) return err;
    sqlite3_stmt* st = nullptr;
    const char* sql = "INSERT INTO message (form, received, version, lang, contact, text, peer) VALUES (?,?,?,?,?,?,?)";
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) return sqlite3_errmsg(db_);
    // A time supplied by the caller is kept; only an empty one is replaced by the current time.
    const std::string received = m.received.empty() ? nowUtc() : m.received;
    const std::string* values[] = {&m.form, &received, &m.version, &m.lang, &m.contact, &m.text, &m.peer};
    // Parameters count from 1, the array from 0, and its order must follow the column list.
    // SQLITE_TRANSIENT makes SQLite take its own copy of each value.
    for (int i = 0; i < 7; ++i) sqlite3_bind_text(st, i + 1, values[i]->data(), int(values[i]->size()), SQLITE_TRANSIENT);
    const int rc = sqlite3_step(st);
    sqlite3_finalize(st);
    // An INSERT returns no rows, so success is SQLITE_DONE and not SQLITE_ROW.
    return rc == SQLITE_DONE ? "" : std::string("cannot store the message: ") + sqlite3_errmsg(db_);
}

std::vector<FormMessage> FormStore::all(std::string& error) {
    std::vector<FormMessage> out;
    error = open();
    if (!error.empty()) return out;
    sqlite3_stmt* st = nullptr;
    const char* sql = "SELECT id, form, received, version, lang, contact, text, peer FROM message ORDER BY id DESC";
    if (sqlite3_prepare_v2(db_, sql, -1, &st, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db_);
        return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        FormMessage m;
        // Column numbers count from 0 in the order of the SELECT list; a change there must be
        // repeated here.
        m.id = sqlite3_column_int64(st, 0);
        m.form = text(st, 1);
        m.received = text(st, 2);
        m.version = text(st, 3);
        m.lang = text(st, 4);
        m.contact = text(st, 5);
        m.text = text(st, 6);
        m.peer = text(st, 7);
        out.push_back(std::move(m));
    }
    sqlite3_finalize(st);
    return out;
}

}  // namespace ksrv
