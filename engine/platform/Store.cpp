#include "engine/platform/Store.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

constexpr int kTypeInt = 0;
constexpr int kTypeText = 1;

// Failures that say nothing about the file's contents: never move the file aside for them.
bool isEnvironmentFailure(int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_READONLY:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return true;
    default:
        return false;
    }
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

bool exists(const std::string& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames file, file-wal and file-shm to one free ".corrupt-<stamp>" name.
// Only called with no connection open on the file.
std::string moveAside(const std::string& file) {
    const std::string base = file + ".corrupt-" + timeStamp();
    std::string target = base;
    for (int n = 1; exists(target) || exists(target + "-wal") || exists(target + "-shm"); ++n)
        target = base + "-" + std::to_string(n);
    if (std::rename(file.c_str(), target.c_str()) != 0) return "";
    for (const char* suffix : {"-wal", "-shm"}) {
        const std::string from = file + suffix;
        if (exists(from)) std::rename(from.c_str(), (target + suffix).c_str());
    }
    return target;
}

void appendJsonString(std::string& out, const std::string& s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const std::size_t n = s.size();
    for (std::size_t i = 0; i < n;) {
        unsigned char c = p[i];
        if (c < 0x80) {
            switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            case '\b': out += "\\b"; break;
            case '\f': out += "\\f"; break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
            }
            ++i;
            continue;
        }
        // Copy a well-formed UTF-8 sequence; anything else becomes U+FFFD so the
        // output stays valid JSON whatever bytes a text holds.
        std::size_t len = 0;
        unsigned lo = 0x80, hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c >= 0xE0 && c <= 0xEF) { len = 3; if (c == 0xE0) lo = 0xA0; if (c == 0xED) hi = 0x9F; }
        else if (c >= 0xF0 && c <= 0xF4) { len = 4; if (c == 0xF0) lo = 0x90; if (c == 0xF4) hi = 0x8F; }
        bool ok = len != 0 && i + len <= n;
        for (std::size_t k = 1; ok && k < len; ++k) {
            unsigned b = p[i + k];
            unsigned l = k == 1 ? lo : 0x80, h = k == 1 ? hi : 0xBF;
            ok = b >= l && b <= h;
        }
        if (ok) {
            out.append(s, i, len);
            i += len;
        } else {
            out += "\xEF\xBF\xBD";
            ++i;
        }
    }
    out += '"';
}

}  // namespace

Store& Store::shared() {
    static Store store;
    return store;
}

Store::~Store() { closeDb(); }

void Store::closeDb() {
    if (upsert_) sqlite3_finalize(upsert_);
    if (delete_) sqlite3_finalize(delete_);
    upsert_ = delete_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Store::close() {
    closeDb();
    values_.clear();
    unsynced_.clear();
    path_.clear();
    writeFailureReported_ = false;
}

// True when the file is missing, empty (SQLite starts such a file afresh) or
// starts with the SQLite header. Read before any connection exists, so closing
// this descriptor cannot drop SQLite's locks.
bool hasSqliteHeader(const std::string& file) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) return !exists(file);
    char head[100];
    const std::size_t n = std::fread(head, 1, sizeof head, f);
    std::fclose(f);
    static const char magic[] = "SQLite format 3";  // 16 bytes with its NUL
    return n == 0 || (n == sizeof head && std::memcmp(head, magic, sizeof magic) == 0);
}

Store::OpenResult Store::tryOpen(const std::string& file) {
    const bool existed = exists(file);
    if (existed && !hasSqliteHeader(file)) {
        eng::logWarning("store: %s: not a store file\n", file.c_str());
        return OpenResult::Corrupt;  // no connection opened, so the -wal stays for inspection
    }
    int rc = sqlite3_open_v2(file.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    auto fail = [&](int code, const char* what) {
        eng::logWarning("store: %s: %s failed: %s\n", file.c_str(), what,
                     db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code));
        if (code == SQLITE_CANTOPEN) return existed ? OpenResult::Corrupt : OpenResult::Failed;
        return isEnvironmentFailure(code) ? OpenResult::Failed : OpenResult::Corrupt;
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db_, 1);
    // Until the file has proved sound, closing must not delete its -wal.
    int persistWal = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    sqlite3_busy_timeout(db_, 2000);
    if (sqlite3_db_readonly(db_, "main") == 1) return fail(SQLITE_READONLY, "open for writing");

    auto run = [&](const char* sql, std::string* firstText) {
        sqlite3_stmt* st = nullptr;
        int r = sqlite3_prepare_v2(db_, sql, -1, &st, nullptr);
        if (r == SQLITE_OK) {
            r = sqlite3_step(st);
            if (r == SQLITE_ROW && firstText) {
                const unsigned char* t = sqlite3_column_text(st, 0);
                *firstText = t ? reinterpret_cast<const char*>(t) : "";
            }
            if (r == SQLITE_ROW || r == SQLITE_DONE) r = SQLITE_OK;
        }
        sqlite3_finalize(st);
        return r;
    };

    std::string mode;
    if ((rc = run("PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc, "journal_mode");
    if (mode != "wal") eng::logWarning("store: %s: WAL unavailable, using journal mode %s\n", file.c_str(), mode.c_str());
    if ((rc = run("PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK) return fail(rc, "synchronous");
    if ((rc = run("CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, t INTEGER NOT NULL, v) WITHOUT ROWID",
                  nullptr)) != SQLITE_OK)
        return fail(rc, "create table");
    std::string check;
    if ((rc = run("PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc, "integrity check");
    if (check != "ok") {
        eng::logWarning("store: %s: integrity check: %s\n", file.c_str(), check.c_str());
        return OpenResult::Corrupt;
    }

    std::map<std::string, Value> loaded;
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT k, t, v FROM kv", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!k) continue;
            std::string key(k, static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
            const int t = sqlite3_column_int(st, 1);
            if (t == kTypeInt) {
                loaded[std::move(key)] = sqlite3_column_int(st, 2);
            } else if (t == kTypeText) {
                const char* v = reinterpret_cast<const char*>(sqlite3_column_text(st, 2));
                loaded[std::move(key)] =
                    std::string(v ? v : "", v ? static_cast<std::size_t>(sqlite3_column_bytes(st, 2)) : 0);
            }
        }
        if (rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    sqlite3_finalize(st);
    if (rc != SQLITE_OK) return fail(rc, "load");

    rc = sqlite3_prepare_v3(db_,
                            "INSERT INTO kv(k, t, v) VALUES(?1, ?2, ?3) "
                            "ON CONFLICT(k) DO UPDATE SET t = excluded.t, v = excluded.v",
                            -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_prepare_v3(db_, "DELETE FROM kv WHERE k = ?1", -1, SQLITE_PREPARE_PERSISTENT, &delete_,
                                nullptr);
    if (rc != SQLITE_OK) return fail(rc, "prepare");

    persistWal = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    values_ = std::move(loaded);
    return OpenResult::Ok;
}

bool Store::open(const std::string& directory) {
    close();
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        eng::logWarning("store: cannot create %s: %s\n", directory.c_str(), ec.message().c_str());
        return false;
    }
    const std::string file = (fs::path(directory) / "store.db").string();
    OpenResult r = tryOpen(file);
    if (r == OpenResult::Corrupt) {
        closeDb();  // never rename a file with a connection open on it
        const std::string aside = moveAside(file);
        if (aside.empty()) {
            eng::logWarning("store: %s is corrupt and could not be moved aside\n", file.c_str());
            r = OpenResult::Failed;
        } else {
            eng::logWarning("store: %s was corrupt or unreadable; moved aside to %s, starting empty\n",
                         file.c_str(), aside.c_str());
            r = tryOpen(file);
            if (r != OpenResult::Ok) r = OpenResult::Failed;
        }
    }
    if (r != OpenResult::Ok) {
        closeDb();
        values_.clear();
        eng::logWarning("store: %s not opened; values are kept in memory only\n", file.c_str());
        return false;
    }
    path_ = file;
    return true;
}

bool Store::exec(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}

void Store::reportWriteFailure(const char* what) {
    if (writeFailureReported_) return;
    writeFailureReported_ = true;
    eng::logWarning("store: %s: %s failed: %s\n", path_.c_str(), what, sqlite3_errmsg(db_));
}

void Store::write(const std::string& key, const Value& v) {
    auto it = values_.find(key);
    const bool pending = !unsynced_.empty() && unsynced_.count(key) != 0;
    if (it != values_.end() && it->second == v && !pending) return;  // already on disk
    if (it == values_.end()) values_.emplace(key, v);
    else it->second = v;
    if (!db_) return;

    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* i = std::get_if<int>(&v)) {
        sqlite3_bind_int(upsert_, 2, kTypeInt);
        sqlite3_bind_int(upsert_, 3, *i);
    } else {
        const std::string& s = std::get<std::string>(v);
        sqlite3_bind_int(upsert_, 2, kTypeText);
        sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    if (exec(upsert_)) {
        if (pending) unsynced_.erase(key);
    } else {
        unsynced_.insert(key);
        reportWriteFailure("write");
    }
}

int Store::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int* i = std::get_if<int>(&it->second);
    return i ? *i : 0;
}

std::string Store::getText(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return {};
    const std::string* s = std::get_if<std::string>(&it->second);
    return s ? *s : std::string();
}

bool Store::has(const std::string& key) const { return values_.count(key) != 0; }

void Store::setInt(const std::string& key, int value) { write(key, Value(value)); }

void Store::setText(const std::string& key, const std::string& value) { write(key, Value(value)); }

void Store::remove(const std::string& key) {
    const bool had = values_.erase(key) != 0;
    const bool pending = !unsynced_.empty() && unsynced_.count(key) != 0;
    if (!db_ || (!had && !pending)) return;
    sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (exec(delete_)) {
        if (pending) unsynced_.erase(key);
    } else {
        unsynced_.insert(key);
        reportWriteFailure("delete");
    }
}

void Store::clear() {
    values_.clear();
    if (!db_) {
        unsynced_.clear();
        return;
    }
    if (sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr) == SQLITE_OK) unsynced_.clear();
    else reportWriteFailure("clear");
}

std::string Store::toJson() const {
    std::string out = "{";
    bool first = true;
    for (const auto& [k, v] : values_) {
        if (!first) out += ',';
        first = false;
        appendJsonString(out, k);
        out += ':';
        if (const int* i = std::get_if<int>(&v)) out += std::to_string(*i);
        else appendJsonString(out, std::get<std::string>(v));
    }
    out += '}';
    return out;
}

}  // namespace eng
