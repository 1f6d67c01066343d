/*
 * Checks that values written to a store come back with the right type and bytes, from memory,
 * after a reopen, after the writing process is killed, and after a damaged file has been replaced.
 * Tests that look at the disk use a temporary directory and close or destroy the store before
 * opening it again, so the second look reads the file. The SharedStore fixture opens the
 * process-wide instance and compares it with what the KelD helpers return, while the other tests
 * build stores of their own.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "TempDir.h"
#include "engine/platform/Store.h"
#include "services/KelD.h"

namespace fs = std::filesystem;

namespace {

// Sorted because directory iteration has no fixed order; callers take front() and count entries.
std::vector<std::string> filesIn(const std::string& dir, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string n = e.path().filename().string();
        // With position 0, rfind can match only at the start of the name.
        if (n.rfind(prefix, 0) == 0) out.push_back(n);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Built by append: GCC 12 warns falsely on "literal" + std::to_string(...).
std::string keyFor(const char* prefix, int i) {
    std::string s(prefix);
    s += std::to_string(i);
    return s;
}

// The number keeps texts apart when the letter repeats after 26: 1 and 27 both give forty b's, but
// end in 1 and 27.
std::string textFor(int i) {
    std::string s(40, static_cast<char>('a' + i % 26));
    s += std::to_string(i);
    return s;
}

void writeBytes(const std::string& path, const std::string& bytes, std::streamoff at = -1) {
    // Without an offset the file is created or emptied first. With one, in and out together keep
    // the existing bytes and overwrite from that offset, and the file must already exist.
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out | (at < 0 ? std::ios::trunc : std::ios::openmode{}));
    if (at >= 0) f.seekp(at);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// TearDown runs before dir is destroyed, so the shared store is closed before its directory is
// removed.
class SharedStore : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(eng::Store::shared().open(dir.path())); }
    void TearDown() override { eng::Store::shared().close(); }
    TempDir dir;
};

}  // namespace

// How the helpers read each kind of entry, both from memory and after a reopen
// (which reads the rows back from the file).
TEST_F(SharedStore, HelpersReadEveryKindOfEntry) {
    KelD::setIt("one", 1);
    KelD::setIt("zero", 0);
    KelD::setIt("two", 2);
    KelD::setIt("minus", -7);
    KelD::setIt("gone", 1);
    KelD::deleteValue("gone");
    // Deleted once as a number and once as text, so removal is checked for both kinds.
    KelD::setStr("gone", "x");
    KelD::deleteValue("gone");
    KelD::setIt("d23[1]", 1);
    KelD::setStr("name", "room_1");
    KelD::setStr("empty", "");
    KelD::setStr("retyped", "text first");
    KelD::setIt("retyped", 1);

    // Yes holds for 1 alone, and No for 0, a missing key or a text. So "two" is neither, while
    // "name" reads as number 0 and answers No. Reading a number as text gives an empty string.
    struct Case {
        const char* key;
        bool yes, no;
        int it;
        const char* str;
    };
    const Case cases[] = {
        {"never", false, true, 0, ""},
        {"one", true, false, 1, ""},
        {"zero", false, true, 0, ""},
        {"two", false, false, 2, ""},
        {"minus", false, false, -7, ""},
        {"gone", false, true, 0, ""},
        {"d23[1]", true, false, 1, ""},
        {"d23[0]", false, true, 0, ""},
        {"name", false, true, 0, "room_1"},
        {"empty", false, true, 0, ""},
        {"retyped", true, false, 1, ""},
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(pass ? "reopened, " : "in memory, ") + c.key);
            EXPECT_EQ(KelD::Yes(c.key), c.yes);
            EXPECT_EQ(KelD::No(c.key), c.no);
            EXPECT_EQ(KelD::itKey(c.key), c.it);
            EXPECT_EQ(KelD::strKey(c.key), c.str);
        }
        // The helpers answer alike for a missing key and an empty text; has() tells them apart.
        EXPECT_FALSE(eng::Store::shared().has("gone"));
        EXPECT_TRUE(eng::Store::shared().has("empty"));
        eng::Store::shared().close();
        ASSERT_TRUE(eng::Store::shared().open(dir.path()));
    }
}

TEST(Store, WorksInMemoryWithoutOpen) {
    eng::Store s;
    EXPECT_FALSE(s.isOpen());
    s.setInt("a", 5);
    s.setText("b", "t");
    EXPECT_EQ(s.getInt("a"), 5);
    EXPECT_EQ(s.getText("b"), "t");
    s.remove("a");
    EXPECT_FALSE(s.has("a"));
}

TEST(Store, JsonIsSortedTypedAndEscaped) {
    eng::Store s;
    s.setInt("b", 2);
    s.setInt("a\"q", -3);
    s.setText("c", "line\nquote\" back\\ tab\t ctl\x01 \xE3\x81\x82 bad\xFF\xC3");
    s.setText("d", "");
    EXPECT_EQ(s.toJson(),
              "{\"a\\\"q\":-3,\"b\":2,"
              "\"c\":\"line\\nquote\\\" back\\\\ tab\\t ctl\\u0001 \xE3\x81\x82 bad\xEF\xBF\xBD\xEF\xBF\xBD\","
              "\"d\":\"\"}");
    EXPECT_EQ(eng::Store().toJson(), "{}");
}

TEST(Store, TextsKeepEmbeddedNulAndLargeIntsAcrossReopen) {
    TempDir dir;
    // The explicit length is needed: built from the literal alone, the string would end at the NUL
    // and hold just "a".
    const std::string withNul("a\0b", 3);
    {
        eng::Store s;
        ASSERT_TRUE(s.open(dir.path()));
        s.setText("nul", withNul);
        s.setInt("max", 2147483647);
        // Written as a subtraction because 2147483648 does not fit in an int before the minus is
        // applied.
        s.setInt("min", -2147483647 - 1);
    }
    eng::Store s;
    ASSERT_TRUE(s.open(dir.path()));
    EXPECT_EQ(s.getText("nul"), withNul);
    EXPECT_EQ(s.getInt("max"), 2147483647);
    EXPECT_EQ(s.getInt("min"), -2147483647 - 1);
}

// A child writes as fast as it can and reports every completed set through a
// pipe; it is killed at an arbitrary moment. Everything it reported must be in
// the file, and the file must open cleanly. Three rounds on the same file.
TEST(Store, SurvivesSigkillMidWrite) {
    TempDir dir;
    int next = 0;
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const int start = next;
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            eng::Store s;  // opened only after the fork
            // _exit leaves without running the exit handlers the child inherited from the test
            // process.
            if (!s.open(dir.path())) _exit(2);
            for (int i = start; i < start + 200000; ++i) {
                s.setInt(keyFor("k", i), i);
                s.setText(keyFor("t", i % 50), textFor(i));
                s.setInt("last", i);
                // Sent after all three sets have returned, so a number in the pipe vouches for its
                // k, t and last entries.
                if (write(fds[1], &i, sizeof i) != sizeof i) _exit(3);
            }
            _exit(0);
        }
        // The parent must drop its own write end, or the draining loop after the kill would never
        // see end of file.
        close(fds[1]);
        std::vector<int> reported;
        int v;
        // The kill comes after 1500, 2200 and 2900 reports, so each round stops at a different
        // point.
        const std::size_t killAt = 1500 + 700 * static_cast<std::size_t>(round);
        while (reported.size() < killAt && read(fds[0], &v, sizeof v) == sizeof v) reported.push_back(v);
        kill(pid, SIGKILL);
        while (read(fds[0], &v, sizeof v) == sizeof v) reported.push_back(v);  // written before the kill
        close(fds[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "child ended early, status " << status;
        ASSERT_GE(reported.size(), killAt);

        eng::Store s;
        ASSERT_TRUE(s.open(dir.path()));
        EXPECT_TRUE(filesIn(dir.path(), "store.db.corrupt").empty());
        for (int i : reported) ASSERT_EQ(s.getInt(keyFor("k", i)), i) << "lost set " << i;
        const int last = reported.back();
        EXPECT_GE(s.getInt("last"), last);
        EXPECT_LE(s.getInt("last"), last + 1);  // at most the one set the kill cut off after commit
        // An unreported set last + 1 writes to the neighbouring one of the 50 slots, so this slot
        // must still hold the text of last.
        const std::string t = s.getText(keyFor("t", last % 50));
        EXPECT_EQ(t, textFor(last));
        // Number last + 1 may be partly written, so the next round starts beyond it.
        next = last + 2;
    }
}

namespace {

// A store file with enough rows to span several pages.
void makeRealStore(const std::string& dir) {
    eng::Store s;
    ASSERT_TRUE(s.open(dir));
    for (int i = 0; i < 400; ++i) s.setText("key" + std::to_string(i), std::string(100, 'v'));
}

}  // namespace

TEST(Store, CorruptFileIsMovedAsideAndStoreStartsEmpty) {
    struct Case {
        const char* name;
        void (*damage)(const std::string& dir);
    };
    const Case cases[] = {
        {"garbage file with a wal beside it",
         [](const std::string& d) {
             writeBytes(d + "/store.db", std::string(5000, '\x5a') + "not a database");
             writeBytes(d + "/store.db-wal", std::string(3000, '\x11'));
         }},
        {"sqlite header, damaged pages",
         [](const std::string& d) {
             makeRealStore(d);
             // Overwrites bytes 4096 to 12287 and leaves the start of the file, where the SQLite
             // header lies, as it was.
             writeBytes(d + "/store.db", std::string(8192, '\xff'), 4096);
             writeBytes(d + "/store.db-wal", std::string(3000, '\x11'));
         }},
        {"truncated header",
         [](const std::string& d) {
             makeRealStore(d);
             // A SQLite header takes 100 bytes, so 60 cut it short.
             fs::resize_file(d + "/store.db", 60);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.damage(dir.path());
        // Noted before open(), which moves the damaged files away.
        const bool hadWal = fs::exists(dir / "store.db-wal");

        testing::internal::CaptureStderr();
        eng::Store s;
        const bool opened = s.open(dir.path());
        // The capture ends before the first assertion, so a failing test does not leave stderr
        // redirected.
        const std::string err = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(opened) << err;
        EXPECT_NE(err.find("moved aside"), std::string::npos) << err;
        EXPECT_EQ(s.size(), 0u);

        auto aside = filesIn(dir.path(), "store.db.corrupt-");
        ASSERT_FALSE(aside.empty());
        EXPECT_NE(err.find(aside.front()), std::string::npos) << "message names the moved file";
        if (hadWal) {
            // The length check keeps size() - 4 from wrapping around on short names.
            EXPECT_EQ(std::count_if(aside.begin(), aside.end(),
                                    [](const std::string& n) { return n.size() > 4 && n.substr(n.size() - 4) == "-wal"; }),
                      1)
                << "the wal moves with its database";
        }

        // The replacement must be a working file, not just an empty store in memory, so a new
        // value has to survive a reopen.
        s.setInt("after", 7);
        s.close();
        ASSERT_TRUE(s.open(dir.path()));
        EXPECT_EQ(s.getInt("after"), 7);
    }
}

TEST(Store, SecondRecoveryInTheSameSecondKeepsTheFirstCopy) {
    TempDir dir;
    for (int i = 0; i < 2; ++i) {
        // Each round puts new garbage where the previous round's fresh store was. If both copies
        // got the same name, the second would replace the first and the count would be 1.
        writeBytes(dir / "store.db", "garbage " + std::to_string(i) + std::string(2000, '#'));
        testing::internal::CaptureStderr();
        eng::Store s;
        EXPECT_TRUE(s.open(dir.path()));
        testing::internal::GetCapturedStderr();
    }
    EXPECT_EQ(filesIn(dir.path(), "store.db.corrupt-").size(), 2u);
}

TEST(Store, OpenFailsWithoutTouchingAFileItCannotCreate) {
    TempDir dir;
    writeBytes(dir / "plainfile", "x");
    testing::internal::CaptureStderr();
    eng::Store s;
    EXPECT_FALSE(s.open(dir / "plainfile"));  // a file where the directory should be
    testing::internal::GetCapturedStderr();
    // A failed open leaves the object usable as a memory store, and the file in the way keeps its
    // single byte.
    EXPECT_FALSE(s.isOpen());
    s.setInt("still", 1);  // memory only, no crash
    EXPECT_EQ(s.getInt("still"), 1);
    std::ifstream in(dir / "plainfile");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "x");
}
