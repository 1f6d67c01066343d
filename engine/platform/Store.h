#pragma once
#include <map>
#include <set>
#include <string>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// The persistent key-value store: one SQLite file `<dir>/store.db` in WAL mode.
// Every set is one autocommit upsert, so a completed set survives the process
// being killed at any instant. Reads come from an in-memory copy loaded at open().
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

    // Creates `directory` and `directory/store.db` when missing. A corrupt file is
    // moved aside (store.db.corrupt-<stamp>), reported on stderr, and the store
    // starts empty. False (and memory-only) when the file cannot be used at all,
    // e.g. an unwritable directory or a file locked by another process.
    bool open(const std::string& directory);
    // Back to an empty, memory-only store.
    void close();
    bool isOpen() const { return db_ != nullptr; }
    const std::string& path() const { return path_; }

    int getInt(const std::string& key) const;          // 0 when missing or holding text
    std::string getText(const std::string& key) const; // "" when missing or holding an int
    bool has(const std::string& key) const;
    void setInt(const std::string& key, int value);
    void setText(const std::string& key, const std::string& value);
    void remove(const std::string& key);
    // Removes every key (on disk too when open).
    void clear();
    std::size_t size() const { return values_.size(); }

    // One JSON object, keys sorted: ints as numbers, texts as strings.
    std::string toJson() const;

private:
    using Value = std::variant<int, std::string>;

    enum class OpenResult { Ok, Corrupt, Failed };
    OpenResult tryOpen(const std::string& file);
    void closeDb();
    void write(const std::string& key, const Value& v);
    bool exec(sqlite3_stmt* st);
    void reportWriteFailure(const char* what);

    std::map<std::string, Value> values_;
    // Keys whose last write did not reach the file; an identical set retries them.
    std::set<std::string> unsynced_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::string path_;
    bool writeFailureReported_ = false;
};

}  // namespace eng
