#pragma once
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// The persistent key-value store: one SQLite file `<dir>/store.db` in WAL mode.
// Every set is one commit (a transaction groups several into one), so a completed
// set survives the process being killed at any instant. Reads come from an
// in-memory copy loaded at open().
//
// A change the file refuses (full disk, a lock held by another program, an I/O
// error) is kept in memory and written again, with every other waiting change and
// in the order they were made, at the next write and by retryPending(). The set
// answers false while its change is only in memory.
//
// Without open() the store lives in memory only (handy for unit tests of code
// that reads and writes flags); open() replaces the memory copy with the file's.
// Main thread only, no locking. Open it after any fork(), never before.
class Store {
public:
    Store() = default;
    ~Store();
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    static Store& shared();

    // Creates `directory` and `directory/store.db` when missing. Only a file that is
    // provably not a store (wrong header, SQLite finds it corrupt) is moved aside
    // (store.db.corrupt-<stamp>) and the store starts empty. Anything else that stops
    // the file from being used (full disk, I/O error, no permission, a lock, not a
    // regular file) leaves it untouched and answers false with openError() saying why.
    bool open(const std::string& directory);
    // Back to an empty, memory-only store, after one last try to write what waits;
    // changes the file still refuses then are lost.
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }
    // Why the last open() failed, in words for the player; "" after a success.
    const std::string& openError() const { return openError_; }
    // Where the last open() moved a file that was not a store; "" when it did not.
    const std::string& movedAsideTo() const { return movedAside_; }

    int getInt(const std::string& key) const;          // 0 when missing or holding text
    std::string getText(const std::string& key) const; // "" when missing or holding an int
    bool has(const std::string& key) const;
    // True when the change is on disk (always, for a memory-only store). Inside a
    // transaction the answer is the transaction's.
    bool setInt(const std::string& key, int value);
    bool setText(const std::string& key, const std::string& value);
    bool remove(const std::string& key);
    // Removes every key (on disk too when open).
    bool clear();
    std::size_t size() const { return values_.size(); }

    // Runs fn; every change made inside reaches the file in one commit when the
    // outermost transaction ends, so a kill leaves all of them or none. Reads inside
    // see the new values at once. True when the commit is on disk.
    bool transaction(const std::function<void()>& fn);
    // The same as a scope: commits when the outermost Batch is destroyed.
    class Batch {
    public:
        explicit Batch(Store& store = Store::shared());
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        Store& store_;
    };

    // Changes made but not yet on disk.
    std::size_t pendingCount() const { return pending_.size() + (clearPending_ ? 1 : 0); }
    // Writes the waiting changes now. A file that just failed is tried again only
    // after retryGap(), so a burst of sets under a lock costs one busy wait.
    bool retryPending();
    static constexpr std::chrono::milliseconds retryGap() { return std::chrono::milliseconds(100); }
    // Longest a write waits for another program's lock (default 20 ms: never a
    // stalled frame).
    void setBusyTimeout(std::chrono::milliseconds wait);
    // Told when writes start failing (true) and when everything waiting is on disk again.
    void setWriteStateListener(std::function<void(bool failing)> listener);
    bool isFailing() const { return failing_; }

    // One JSON object, keys sorted: ints as numbers, texts as strings.
    std::string toJson() const;

private:
    using Value = std::variant<int, std::string>;
    struct Change {
        std::string key;
        std::optional<Value> value;  // nullopt: delete
    };

    enum class OpenResult { Ok, NotAStore, Failed };
    OpenResult tryOpen(const std::string& file);
    void closeDb();
    bool change(const std::string& key, std::optional<Value> value);
    bool flush();
    bool writeAll();
    bool run(sqlite3_stmt* st);
    void setFailing(bool failing, const char* what);
    void endBatch();

    std::map<std::string, Value> values_;
    std::vector<Change> pending_;  // in the order made; one entry per key
    bool clearPending_ = false;    // a clear() comes before everything in pending_
    int batchDepth_ = 0;
    bool failing_ = false;
    std::chrono::steady_clock::time_point nextTry_{};
    std::function<void(bool)> listener_;
    std::chrono::milliseconds busyTimeout_{20};

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    std::string path_;
    std::string openError_;
    std::string movedAside_;
};

}  // namespace eng
