/*
 * Keeps a key-value store in memory and mirrors it to a SQLite file. Reads are answered from
 * values_ alone. A change updates values_, joins pending_ and is flushed at once, or when the
 * outermost batch ends; if the write fails, it stays in pending_ and later calls retry it after a
 * pause. open loads the whole table, first moving aside a file that proves not to be a store. The
 * connection is opened without SQLite's own mutex, so calls must not overlap between threads.
 */
#include "engine/platform/Store.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

// These numbers are saved in the t column, so changing them would misread existing files.
constexpr int kTypeInt = 0;
constexpr int kTypeText = 1;

// Only these say something about the file's contents; every other failure is the
// machine's (disk, permissions, a lock) and the file must stay as it is.
bool provesNotAStore(int rc) { return (rc & 0xff) == SQLITE_NOTADB || (rc & 0xff) == SQLITE_CORRUPT; }

std::string errnoReason(int e) {
    switch (e) {
    case ENOSPC:
    case EFBIG:
    case EDQUOT: return "the disk is full";
    case EACCES:
    case EPERM: return "no permission to use it";
    case EROFS: return "the disk is read-only";
    case EIO: return "the disk reported a read or write error";
    default: return std::strerror(e);
    }
}

// Busy, locked and full are clear from the SQLite code itself. Otherwise the system's errno is
// more exact than the code, which decides only when errno is 0. The mask reduces an extended code
// to its primary one: SQLITE_IOERR_READ, 266, becomes SQLITE_IOERR, 10.
std::string sqliteReason(int rc, int sysErrno) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return "another program holds it locked";
    case SQLITE_FULL: return "the disk is full";
    default: break;
    }
    if (sysErrno != 0) return errnoReason(sysErrno);
    switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return "no permission to use it";
    case SQLITE_IOERR: return "the disk reported a read or write error";
    default: return sqlite3_errstr(rc);
    }
}

// What is at a store path before SQLite sees it. Read with O_NONBLOCK and checked
// with fstat, so a FIFO or device there is refused instead of waited on; read before
// any connection exists, so closing this descriptor cannot drop SQLite's locks.
struct FileCheck {
    // Missing, Empty and Store go on to SQLite, which creates or opens the file. NotAStore makes
    // open move the file aside; Unusable ends the attempt with the file untouched.
    enum Kind { Missing, Empty, Store, NotAStore, Unusable } kind;
    std::string why;
};

FileCheck checkFile(const std::string& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return {FileCheck::Missing, {}};
        return {FileCheck::Unusable, errnoReason(errno)};
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return {FileCheck::Unusable, "it is not a regular file"};
    }
    char head[100];
    ssize_t n;
    do n = ::read(fd, head, sizeof head);
    while (n < 0 && errno == EINTR);
    // Saved because close may overwrite errno.
    const int readErrno = errno;
    ::close(fd);
    if (n < 0) return {FileCheck::Unusable, errnoReason(readErrno)};
    if (n == 0) return {FileCheck::Empty, {}};  // SQLite starts such a file afresh
    static const char magic[] = "SQLite format 3";  // 16 bytes with its NUL
    // An SQLite database starts with a 100-byte header, so a shorter file that is not empty is no
    // store even if it begins with the right text.
    if (n == sizeof head && std::memcmp(head, magic, sizeof magic) == 0) return {FileCheck::Store, {}};
    return {FileCheck::NotAStore, "it is not a store file"};
}

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// symlink_status does not follow links, so a dangling link also counts as a taken name.
bool exists(const std::string& p) {
    std::error_code ec;
    return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Renames file, file-wal and file-shm to one free ".corrupt-<stamp>" name.
// Only called with no connection open on the file.
std::string moveAside(const std::string& file) {
    // All three names must be free under one base, because SQLite finds a -wal by its database's
    // name. The main file moves first: if that fails, nothing has moved and "" is returned.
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
        // Bounds for the second byte, narrowed below for some lead bytes: E0 and F0 would
        // otherwise admit overlong forms, ED surrogates, and F4 code points above U+10FFFF.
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
            // Only one byte is skipped, so a valid character after a broken sequence survives. For
            // E2 82 followed by a quote, both bytes become U+FFFD and the quote is still escaped.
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

// Closes the connection without flushing; waiting changes get their last try only in close().
Store::~Store() { closeDb(); }

void Store::closeDb() {
    // Statements are finalized before the connection, since sqlite3_close_v2 keeps a connection
    // alive while any statement remains. The pointers are nulled, so a second call does nothing.
    for (sqlite3_stmt** st : {&upsert_, &delete_, &begin_, &commit_}) {
        if (*st) sqlite3_finalize(*st);
        *st = nullptr;
    }
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Store::close() {
    // A last try for what waits: the end of the game is the end of the retries.
    batchDepth_ = 0;
    // Resetting the retry time, like the batch depth above, stops flush from returning early.
    // Changes that still cannot be written are dropped below.
    nextTry_ = {};
    if (db_) flush();
    closeDb();
    values_.clear();
    pending_.clear();
    clearPending_ = false;
    batchDepth_ = 0;
    failing_ = false;
    nextTry_ = {};
    path_.clear();
}

// Makes one attempt at opening, checking, loading and preparing. It expects db_ to be null. On
// failure it may leave the connection and some statements open, so the caller must run closeDb
// before renaming the file or giving up. values_ is replaced only on success.
Store::OpenResult Store::tryOpen(const std::string& file) {
    const FileCheck found = checkFile(file);
    if (found.kind == FileCheck::NotAStore) {
        openError_ = found.why;
        return OpenResult::NotAStore;  // no connection opened, so the -wal stays for inspection
    }
    if (found.kind == FileCheck::Unusable) {
        openError_ = found.why;
        return OpenResult::Failed;
    }
    // SQLite opens these companions by itself, so checkFile's test of the main file does not cover
    // them.
    for (const char* suffix : {"-wal", "-shm"}) {
        struct stat st {};
        if (::stat((file + suffix).c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            openError_ = std::string("its ") + suffix + " file is not a regular file";
            return OpenResult::Failed;
        }
    }

    int rc = sqlite3_open_v2(file.c_str(), &db_,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    // Sorts a failure into the two results: codes that prove bad contents lead to moving the file
    // aside, all others leave it in place.
    auto fail = [&](int code, const char* what) {
        const int sysErrno = db_ ? sqlite3_system_errno(db_) : 0;
        eng::logWarning("store: %s: %s failed: %s (%s)", file.c_str(), what,
                        db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code), sysErrno ? std::strerror(sysErrno) : "-");
        if (provesNotAStore(code)) {
            openError_ = "it is not a store file";
            return OpenResult::NotAStore;
        }
        openError_ = sqliteReason(code, sysErrno);
        return OpenResult::Failed;
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db_, 1);
    // Until the file has proved sound, closing must not delete its -wal.
    int persistWal = 1;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    // Opening may wait a little for another program; play never does (setBusyTimeout).
    sqlite3_busy_timeout(db_, 500);
    // SQLite may open a write-protected file read-only instead of failing, so this has to be asked
    // for.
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
    if (mode != "wal") eng::logWarning("store: %s: WAL unavailable, using journal mode %s", file.c_str(), mode.c_str());
    if ((rc = run("PRAGMA synchronous=NORMAL", nullptr)) != SQLITE_OK) return fail(rc, "synchronous");
    if ((rc = run("CREATE TABLE IF NOT EXISTS kv(k TEXT PRIMARY KEY, t INTEGER NOT NULL, v) WITHOUT ROWID",
                  nullptr)) != SQLITE_OK)
        return fail(rc, "create table");
    std::string check;
    if ((rc = run("PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc, "integrity check");
    // quick_check reports damage as result rows, not as an error code; a sound file gives the
    // single row "ok".
    if (check != "ok") {
        eng::logWarning("store: %s: integrity check: %s", file.c_str(), check.c_str());
        openError_ = "it is damaged";
        return OpenResult::NotAStore;
    }

    // Collected apart from values_, so an error halfway through the table leaves no partial
    // contents behind.
    std::map<std::string, Value> loaded;
    sqlite3_stmt* st = nullptr;
    rc = sqlite3_prepare_v2(db_, "SELECT k, t, v FROM kv", -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const char* k = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (!k) continue;
            // The length comes from SQLite, so a key containing a NUL byte is kept whole.
            std::string key(k, static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
            const int t = sqlite3_column_int(st, 1);
            // A row with any other type number is not loaded, but it stays in the file.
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

    auto prepare = [&](const char* sql, sqlite3_stmt** out) {
        return sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
    };
    rc = prepare("INSERT INTO kv(k, t, v) VALUES(?1, ?2, ?3) "
                 "ON CONFLICT(k) DO UPDATE SET t = excluded.t, v = excluded.v",
                 &upsert_);
    if (rc == SQLITE_OK) rc = prepare("DELETE FROM kv WHERE k = ?1", &delete_);
    // IMMEDIATE: a lock held elsewhere shows at BEGIN, before anything is written.
    if (rc == SQLITE_OK) rc = prepare("BEGIN IMMEDIATE", &begin_);
    if (rc == SQLITE_OK) rc = prepare("COMMIT", &commit_);
    if (rc != SQLITE_OK) return fail(rc, "prepare");

    // The file has passed every check, so SQLite may again remove the -wal on close.
    persistWal = 0;
    sqlite3_file_control(db_, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout_.count()));
    values_ = std::move(loaded);
    return OpenResult::Ok;
}

// Closes the current store first, then tries the file at most twice. Only NotAStore earns the
// second try, after the old file has been moved aside; disk, permission and lock problems end in
// false with the reason in openError_.
bool Store::open(const std::string& directory) {
    close();
    openError_.clear();
    movedAside_.clear();
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        openError_ = errnoReason(ec.value());
        eng::logWarning("store: cannot create %s: %s", directory.c_str(), ec.message().c_str());
        return false;
    }
    const std::string file = (fs::path(directory) / "store.db").string();
    OpenResult r = tryOpen(file);
    if (r == OpenResult::NotAStore) {
        closeDb();  // never rename a file with a connection open on it
        const std::string why = openError_;
        movedAside_ = moveAside(file);
        if (movedAside_.empty()) {
            openError_ = why + ", and it could not be moved aside";
            r = OpenResult::Failed;
        } else {
            eng::logWarning("store: %s: %s; moved aside to %s, starting empty", file.c_str(), why.c_str(),
                            movedAside_.c_str());
            openError_.clear();
            r = tryOpen(file);
            // A second NotAStore is turned into Failed, so a fresh file is never moved aside in
            // turn.
            if (r != OpenResult::Ok) r = OpenResult::Failed;
        }
    }
    if (r != OpenResult::Ok) {
        closeDb();
        values_.clear();
        eng::logWarning("store: %s not opened (%s); the file is left as it is", file.c_str(), openError_.c_str());
        return false;
    }
    openError_.clear();
    path_ = file;
    return true;
}

void Store::setBusyTimeout(std::chrono::milliseconds wait) {
    // Remembered for later opens as well, since tryOpen uses its own wait and sets this one at the
    // end.
    busyTimeout_ = wait;
    if (db_) sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
}

void Store::setWriteStateListener(std::function<void(bool)> listener) { listener_ = std::move(listener); }

// Resetting makes the statement ready for its next use. Reset keeps bindings, so they are cleared
// separately; they point into the caller's strings, which may be gone by then.
bool Store::run(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return rc == SQLITE_DONE;
}

// Everything waiting, as one commit (a single change needs no explicit transaction).
bool Store::writeAll() {
    // A lone statement is atomic by itself under autocommit. A pending clear always takes the
    // transaction, so that the deletion and the changes after it land together or not at all.
    const bool single = pending_.size() == 1 && !clearPending_;
    if (!single && !run(begin_)) return false;
    // The table is emptied before the changes are applied. clear() drops whatever waited, so
    // everything in pending_ is newer than the clear.
    bool ok = !clearPending_ || sqlite3_exec(db_, "DELETE FROM kv", nullptr, nullptr, nullptr) == SQLITE_OK;
    for (const Change& c : pending_) {
        if (!ok) break;
        if (!c.value) {
            // SQLITE_STATIC avoids a copy. It holds because pending_ does not change until run has
            // cleared the binding.
            sqlite3_bind_text(delete_, 1, c.key.data(), static_cast<int>(c.key.size()), SQLITE_STATIC);
            ok = run(delete_);
            continue;
        }
        sqlite3_bind_text(upsert_, 1, c.key.data(), static_cast<int>(c.key.size()), SQLITE_STATIC);
        if (const int* i = std::get_if<int>(&*c.value)) {
            sqlite3_bind_int(upsert_, 2, kTypeInt);
            sqlite3_bind_int(upsert_, 3, *i);
        } else {
            const std::string& s = std::get<std::string>(*c.value);
            sqlite3_bind_int(upsert_, 2, kTypeText);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        ok = run(upsert_);
    }
    if (!single) {
        if (ok) ok = run(commit_);
        // Some errors make SQLite roll back on its own, which turns autocommit on again. ROLLBACK
        // is sent only if the transaction is still open, since otherwise the next BEGIN would
        // fail.
        if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    return ok;
}

// Logs and tells the listener only when the state flips, so a long run of failed retries is
// reported once.
void Store::setFailing(bool failing, const char* what) {
    if (failing == failing_) return;
    failing_ = failing;
    if (failing)
        eng::logWarning("store: %s: %s failed: %s; %zu changes wait in memory", path_.c_str(), what,
                        sqlite3_errmsg(db_), pendingCount());
    else
        eng::logInfo("store: %s: the waiting changes are written", path_.c_str());
    if (listener_) listener_(failing);
}

// Returns false only when changes still wait after a failure. Inside a batch it returns true
// without writing.
bool Store::flush() {
    if (pending_.empty() && !clearPending_) return true;
    if (batchDepth_ > 0) return true;  // written when the outermost transaction ends
    // With no file open the store works in memory only: values_ already holds the change, so there
    // is nothing to keep for later.
    if (!db_) {
        pending_.clear();
        clearPending_ = false;
        return true;
    }
    const auto now = std::chrono::steady_clock::now();
    // During the pause after a failure the disk is not touched, so frequent changes do not each
    // pay for another failing write.
    if (failing_ && now < nextTry_) return false;
    if (writeAll()) {
        pending_.clear();
        clearPending_ = false;
        setFailing(false, nullptr);
        return true;
    }
    nextTry_ = now + retryGap();
    setFailing(true, "write");
    return false;
}

bool Store::retryPending() { return flush(); }

// Shared by setInt, setText and remove; nullopt means remove. Memory is updated whether or not the
// write succeeds, so getters see the new value at once and the result speaks only of the write.
bool Store::change(const std::string& key, std::optional<Value> value) {
    auto it = values_.find(key);
    auto waiting = std::find_if(pending_.begin(), pending_.end(), [&](const Change& c) { return c.key == key; });
    // The type counts too: the number 1 and the text "1" differ. Removing an absent key changes
    // nothing.
    const bool same = value ? it != values_.end() && it->second == *value : it == values_.end();
    if (same && waiting == pending_.end()) {
        flush();      // the next write retries whatever waits
        return true;  // this key is on disk already
    }
    if (value) {
        if (it == values_.end()) values_.emplace(key, *value);
        else it->second = *value;
    } else if (it != values_.end()) {
        values_.erase(it);
    }
    // Keeps at most one entry per key, the latest. If a=1 could not be written and a=2 follows,
    // only a=2 waits, at the end of the list.
    if (waiting != pending_.end()) pending_.erase(waiting);
    pending_.push_back({key, std::move(value)});
    return flush();
}

int Store::getInt(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    // The stored type must match: a text "5" reads as 0 here, just as a number reads as "" in
    // getText. has() tells a missing key from a stored 0.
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

bool Store::setInt(const std::string& key, int value) { return change(key, Value(value)); }

bool Store::setText(const std::string& key, const std::string& value) { return change(key, Value(value)); }

bool Store::remove(const std::string& key) { return change(key, std::nullopt); }

bool Store::clear() {
    values_.clear();
    // Changes still waiting would be wiped by the clear anyway, so they need not be written.
    pending_.clear();
    clearPending_ = true;
    return flush();
}

bool Store::transaction(const std::function<void()>& fn) {
    {
        // The inner scope ends the batch, and so writes, before the result is computed. If fn
        // throws, the batch still ends and what was changed so far is written; nothing is rolled
        // back.
        Batch batch(*this);
        if (fn) fn();
    }
    // In a nested call the outer batch still holds the changes back, so true says nothing yet
    // about the disk.
    return batchDepth_ > 0 || pendingCount() == 0;
}

Store::Batch::Batch(Store& store) : store_(store) { ++store_.batchDepth_; }

Store::Batch::~Batch() { store_.endBatch(); }

void Store::endBatch() {
    // close() sets the depth to 0, so a Batch that outlives it must not count below zero.
    if (batchDepth_ > 0 && --batchDepth_ == 0) flush();
}

// Built from memory, so changes still waiting are included. Numbers stay bare and texts are
// quoted, as in {"coins":5,"lang":"en"}; an empty store gives {}.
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
