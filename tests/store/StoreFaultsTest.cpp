// The store under a full disk, a missing permission, a lock held by another program
// and odd files in its place.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include "Faults.h"
#include "TempDir.h"
#include "engine/platform/Store.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void makeStore(const std::string& dir) {
    eng::Store s;
    ASSERT_TRUE(s.open(dir));
    for (int i = 0; i < 50; ++i) s.setText("key" + std::to_string(i), std::string(80, 'v'));
    s.setInt("_bar", 1);
}

// Every entry of the directory with its type and, for files, its bytes.
std::map<std::string, std::string> snapshot(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const auto type = fs::symlink_status(e.path()).type();
        std::string what = "type " + std::to_string(static_cast<int>(type));
        if (type == fs::file_type::regular) {
            std::ifstream in(e.path(), std::ios::binary);
            what = std::string(std::istreambuf_iterator<char>(in), {});
        }
        out[e.path().filename().string()] = what;
    }
    return out;
}

double msSince(Clock::time_point t) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

}  // namespace

// Only a file that is provably not a store is moved aside; these are failures of the
// machine, so open() says why and leaves every file as it was.
TEST(StoreOpen, FailuresOfTheMachineKeepTheFileAndSayWhy) {
    struct Case {
        const char* name;
        void (*prepare)(const std::string& dir);
        void (*inChild)();  // the fault that applies to the opening process
        const char* lockSql;  // a sqlite3 process holds this while the child opens
        const char* reason;
    };
    const Case cases[] = {
        {"full disk", makeStore, [] { faults::limitFileSize(0); }, nullptr, "disk is full"},
        {"no permission",
         [](const std::string& d) {
             makeStore(d);
             chmod((d + "/store.db").c_str(), 0600);
             chown(d.c_str(), faults::kNobody, faults::kNobody);
         },
         [] { faults::becomeNobody(); }, nullptr, "no permission"},
        {"locked by another program", makeStore, [] {},
         "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; SELECT count(*) FROM kv;", "locked"},
        {"FIFO in place of store.db", [](const std::string& d) { mkfifo((d + "/store.db").c_str(), 0644); }, [] {},
         nullptr, "not a regular file"},
        {"directory in place of store.db", [](const std::string& d) { fs::create_directory(d + "/store.db"); },
         [] {}, nullptr, "not a regular file"},
        {"FIFO in place of the -wal",
         [](const std::string& d) {
             makeStore(d);
             mkfifo((d + "/store.db-wal").c_str(), 0644);
         },
         [] {}, nullptr, "not a regular file"},
    };
    if (getuid() != 0) GTEST_SKIP() << "needs root to switch users";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.prepare(dir.path());
        const auto before = snapshot(dir.path());
        std::unique_ptr<faults::LockHolder> lock;
        if (c.lockSql) {
            lock = std::make_unique<faults::LockHolder>(dir / "store.db", c.lockSql);
            ASSERT_TRUE(lock->held());
        }
        const auto started = Clock::now();
        const faults::ChildResult r = faults::inChild([&](std::string& report) {
            c.inChild();
            eng::Store s;
            const bool opened = s.open(dir.path());
            report = s.openError();
            return opened ? 1 : 0;
        });
        EXPECT_LT(msSince(started), 3000) << "refused at once, not after a hang";
        lock.reset();
        EXPECT_EQ(r.status, 0) << "open must fail: " << r.text;
        EXPECT_NE(r.text.find(c.reason), std::string::npos) << r.text;
        auto after = snapshot(dir.path());
        for (const char* side : {"store.db-wal", "store.db-shm"})  // SQLite may leave them, empty
            if (!before.count(side) && after.count(side) && after[side].empty()) after.erase(side);
        EXPECT_EQ(after, before) << "the files stay as they were";
    }
}

// A write the file refuses is kept, answered false, and reaches the disk in order
// with everything else waiting once the lock is gone: at the next write, when the
// waiting changes are retried, or at the last try when the store closes.
TEST(StoreWrites, RefusedWritesWaitAndReachTheDiskOnceTheLockIsGone) {
    for (const std::string how : {"next write", "retry", "close"}) {
        SCOPED_TRACE(how);
        TempDir dir;
        makeStore(dir.path());
        eng::Store s;
        ASSERT_TRUE(s.open(dir.path()));
        std::vector<bool> told;
        s.setWriteStateListener([&](bool failing) { told.push_back(failing); });

        faults::LockHolder lock(dir / "store.db", "BEGIN EXCLUSIVE; INSERT INTO kv VALUES('other', 0, 0);");
        ASSERT_TRUE(lock.held());
        const auto started = Clock::now();
        EXPECT_FALSE(s.setInt("a", 1));
        EXPECT_FALSE(s.setText("b", "x"));
        EXPECT_FALSE(s.remove("_bar"));
        EXPECT_FALSE(s.setInt("a", 2));
        EXPECT_LT(msSince(started), 250) << "a lock must not stall the game";
        EXPECT_EQ(s.getInt("a"), 2);
        EXPECT_FALSE(s.has("_bar"));
        EXPECT_EQ(s.pendingCount(), 3u);
        EXPECT_EQ(told, std::vector<bool>{true}) << "told once, not at every write";

        lock.release();
        std::this_thread::sleep_for(eng::Store::retryGap() + std::chrono::milliseconds(20));
        if (how == "next write") {
            EXPECT_TRUE(s.setInt("c", 3));
        }
        if (how == "retry") {
            EXPECT_TRUE(s.retryPending());
        }
        if (how != "close") {
            EXPECT_EQ(s.pendingCount(), 0u);
            EXPECT_EQ(told, (std::vector<bool>{true, false}));
        }
        s.close();

        ASSERT_TRUE(s.open(dir.path()));
        EXPECT_EQ(s.getInt("a"), 2);
        EXPECT_EQ(s.getText("b"), "x");
        EXPECT_FALSE(s.has("_bar"));
        EXPECT_EQ(s.getText("key7"), std::string(80, 'v'));
    }
}

// The disk fills up during play: writes answer false, and once there is room again
// the next write takes every waiting change with it.
TEST(StoreWrites, AFullDiskRefusesWritesUntilThereIsRoom) {
    TempDir dir;
    makeStore(dir.path());
    const faults::ChildResult r = faults::inChild([&](std::string& report) {
        eng::Store s;
        if (!s.open(dir.path())) return 2;
        s.setInt("before", 1);
        // The log is the file a commit appends to: no room beyond its present end.
        faults::limitFileSize(fs::file_size(dir.path() + "/store.db-wal"));
        const bool refused = !s.setText("during", std::string(5000, 'd')) && !s.setInt("_bar", 0);
        report = refused ? "refused" : "accepted";
        if (!refused || s.getInt("_bar") != 0) return 3;
        faults::liftFileSizeLimit();
        std::this_thread::sleep_for(eng::Store::retryGap() + std::chrono::milliseconds(20));
        return s.setInt("after", 1) && s.pendingCount() == 0 ? 0 : 4;
    });
    ASSERT_EQ(r.status, 0) << r.text;
    eng::Store s;
    ASSERT_TRUE(s.open(dir.path()));
    EXPECT_EQ(s.getInt("before"), 1);
    EXPECT_EQ(s.getText("during"), std::string(5000, 'd'));
    EXPECT_EQ(s.getInt("_bar"), 0);
    EXPECT_EQ(s.getInt("after"), 1);
}

// Another connection sees nothing of a transaction until the outermost one ends.
TEST(StoreTransaction, IsOneCommitAndNestedOnesJoinTheOuter) {
    TempDir dir;
    eng::Store s;
    ASSERT_TRUE(s.open(dir.path()));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir / "store.db").c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    auto rowsSeen = [&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(other, "SELECT count(*) FROM kv", -1, &st, nullptr);
        const int n = sqlite3_step(st) == SQLITE_ROW ? sqlite3_column_int(st, 0) : -1;
        sqlite3_finalize(st);
        return n;
    };
    int seenInside = -1, seenAfterInner = -1;
    const bool committed = s.transaction([&] {
        s.setInt("parts-flag", 1);
        s.transaction([&] {
            s.setText("parts0", "p_bar.png");
            EXPECT_EQ(s.getText("parts0"), "p_bar.png") << "reads inside see the change";
            seenInside = rowsSeen();
        });
        seenAfterInner = rowsSeen();
        s.remove("parts-flag");
        s.setInt("parts-flag", 2);
    });
    EXPECT_TRUE(committed);
    EXPECT_EQ(seenInside, 0);
    EXPECT_EQ(seenAfterInner, 0);
    EXPECT_EQ(rowsSeen(), 2);
    sqlite3_close(other);

    // Under a lock the whole transaction waits, and is written whole later.
    faults::LockHolder lock(dir / "store.db", "BEGIN EXCLUSIVE;");
    ASSERT_TRUE(lock.held());
    EXPECT_FALSE(s.transaction([&] {
        s.setInt("x", 1);
        s.setInt("y", 1);
    }));
    EXPECT_EQ(s.pendingCount(), 2u);
    lock.release();
    std::this_thread::sleep_for(eng::Store::retryGap() + std::chrono::milliseconds(20));
    EXPECT_TRUE(s.retryPending());
    s.close();
    ASSERT_TRUE(s.open(dir.path()));
    EXPECT_EQ(s.getInt("x") + s.getInt("y"), 2);
    EXPECT_EQ(s.getInt("parts-flag"), 2);
}
