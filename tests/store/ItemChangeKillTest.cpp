// Kill -9 inside item changes. A child process runs one change with an SQLite VFS
// that counts every write, truncate and sync of the store's files and kills the
// process at the Nth one (and at the pause of a timed turn); N runs from 1 until
// the change completes. After each kill the file must hold the state before the
// change or the state after it, never one in between.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Store.h"
#include "escape/InventoryBar.h"
#include "services/KelD.h"
#include "services/KelData.h"

namespace {

// ---- the counting VFS -------------------------------------------------------

long g_killAt = 0;  // 0: disarmed
// Each forked child has its own copy, so counts never add up across runs.
long g_ops = 0;

// The test of g_killAt comes first, so nothing is counted while disarmed. The kill strikes before
// the Nth operation is passed on: with N = 1 the change has written nothing. SIGKILL cannot be
// caught, so neither SQLite nor a destructor gets to tidy up.
void countOp() {
    if (g_killAt > 0 && ++g_ops == g_killAt) raise(SIGKILL);
}

// SQLite allocates this block and sees it as an sqlite3_file, so `base` must stay the first
// member. The real VFS's file object lies directly behind it in the same block.
struct CountedFile {
    sqlite3_file base;
    sqlite3_file* real;
    bool counted;  // one of the store's files
};

sqlite3_vfs* g_realVfs = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

// The cast holds only for files opened through vOpen.
sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<CountedFile*>(f)->real; }
bool counted(sqlite3_file* f) { return reinterpret_cast<CountedFile*>(f)->counted; }

int fClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int fRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), b, n, o); }
int fWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    // Counted before the call is forwarded, so a kill here means this write never reaches the
    // file.
    if (counted(f)) countOp();
    return real(f)->pMethods->xWrite(real(f), b, n, o);
}
int fTruncate(sqlite3_file* f, sqlite3_int64 size) {
    if (counted(f)) countOp();
    return real(f)->pMethods->xTruncate(real(f), size);
}
int fSync(sqlite3_file* f, int flags) {
    if (counted(f)) countOp();
    return real(f)->pMethods->xSync(real(f), flags);
}
int fSize(sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); }
int fLock(sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); }
int fUnlock(sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); }
int fCheck(sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); }
int fControl(sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); }
int fSector(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int fDevice(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
// Shared-memory calls are forwarded without counting, so they add no kill points.
int fShmMap(sqlite3_file* f, int i, int sz, int e, void volatile** p) {
    return real(f)->pMethods->xShmMap(real(f), i, sz, e, p);
}
int fShmLock(sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); }
void fShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int fShmUnmap(sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); }
int fFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); }
int fUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); }

int vOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* c = reinterpret_cast<CountedFile*>(f);
    c->real = reinterpret_cast<sqlite3_file*>(c + 1);
    // SQLite passes a null name for temporary files. strstr needs a string, but the real VFS is
    // still given the original null.
    const char* n = name ? name : "";
    // A substring match, so side files such as store.db-journal or store.db-wal count as well.
    c->counted = std::strstr(n, "store.db") != nullptr;
    const int rc = g_realVfs->xOpen(g_realVfs, name, c->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Mirroring the real
    // file's state means it is closed exactly when the real VFS expects it.
    c->base.pMethods = c->real->pMethods ? &g_methods : nullptr;
    return rc;
}

// Makes the counting VFS the default of this (child) process.
void installCountingVfs() {
    g_realVfs = sqlite3_vfs_find(nullptr);
    // The copy keeps the real VFS's other functions, so deleting a file, for example, goes
    // straight there uncounted.
    g_vfs = *g_realVfs;
    g_vfs.zName = "counting";
    // Room for the wrapper and the real file object behind it; with less, the real VFS would write
    // past the block.
    g_vfs.szOsFile = static_cast<int>(sizeof(CountedFile)) + g_realVfs->szOsFile;
    g_vfs.xOpen = vOpen;
    // Version 3 tells SQLite that the table includes the shared-memory and fetch entries. The
    // order must follow sqlite3_io_methods.
    g_methods = {3,       fClose,   fRead,   fWrite,   fTruncate,   fSync,   fSize,      fLock,   fUnlock,
                 fCheck,  fControl, fSector, fDevice,  fShmMap,     fShmLock, fShmBarrier, fShmUnmap, fFetch,
                 fUnfetch};
    // The 1 makes it the default, which only affects databases opened afterwards, so this must run
    // before the store is opened.
    sqlite3_vfs_register(&g_vfs, 1);
}

// ---- the item changes ---------------------------------------------------------

// The bar without a scene: the timed step's delay is a callback the test runs.
class PausedHost : public InventoryHost {
public:
    int& eventLock() override { return lock; }
    int& selectedIndex() override { return selected; }
    int& showingIndex() override { return showing; }
    eng::Node* sceneNode() override { return nullptr; }
    eng::Node* detailPicture() override { return nullptr; }
    void showTextShortTime(const std::string&) override {}
    // Drops the delay and only keeps the function, so nothing happens until the test calls it.
    void runAfter(float, std::function<void()> fn) override { later.push_back(std::move(fn)); }
    void playSE(const std::string&) override {}

    int lock = 0, selected = InventoryBar::kNone, showing = InventoryBar::kNone;
    std::vector<std::function<void()>> later;
};

// Empties the list first, so the store holds exactly these parts in this order and the indexes
// used by the changes are known.
void hold(const std::vector<std::string>& parts) {
    KelData::shared()->removeAllArray();
    KelData::shared()->savePartsArray(parts);
}

// Taps the enlarged item; the delayed result follows after a kill point of its own.
void tapShown(InventoryBar& bar, PausedHost& host) {
    bar.modalPartsTouched(nullptr, eng::ui::TouchEventType::BEGAN);
    // Adds one kill point between the tap and its delayed result, where the player has tapped but
    // the turn has not finished.
    countOp();  // killed while the turn is under way
    for (auto& fn : host.later) fn();
}

// setUp runs disarmed and run is counted, so only the change itself is interrupted. Both are plain
// function pointers, so the lambdas in the table cannot capture anything.
struct ItemChange {
    const char* name;
    void (*setUp)(PausedHost&);
    void (*run)(InventoryBar&, PausedHost&);
};

const ItemChange kChanges[] = {
    {"pick up the bar",
     [](PausedHost&) { hold({"p_glass.png"}); },
     [](InventoryBar& bar, PausedHost&) { bar.getPartsRoutine("_bar", InventoryBar::kPickUp); }},
    {"combine pole and lens",
     [](PausedHost& h) {
         // Index 0 is the pole and index 2 the lens; the saw between them shows whether an
         // uninvolved part survives.
         hold({"p_pole.png", "p_saw.png", "p_lenzA.png"});
         h.showing = 0;
         h.selected = 2;
     },
     [](InventoryBar& bar, PausedHost&) { bar.combineRoutine("p_poleA.png"); }},
    {"split the envelope",
     [](PausedHost& h) {
         hold({"p_saw.png", "p_envelopeOpenWithMemo.png"});
         h.showing = 1;
         // The stored name has to agree with the part at index `showing`, here 1.
         KelD::setStr("showingParts", "p_envelopeOpenWithMemo.png");
     },
     tapShown},
    {"turn memo A",
     [](PausedHost& h) {
         hold({"p_memoA_Omote.png", "p_saw.png"});
         h.showing = 0;
         KelD::setStr("showingParts", "p_memoA_Omote.png");
     },
     tapShown},
    {"remove the first of three",
     [](PausedHost&) { hold({"p_glass.png", "p_saw.png", "p_pencil.png"}); },
     [](InventoryBar&, PausedHost&) { KelData::shared()->removePartsAtIndex(0); }},
};

enum class Stop { AfterSetUp, AtOp, Never };

// Runs one change in a child; true when the child was killed.
bool runInChild(const ItemChange& change, const std::string& dir, Stop stop, long killAt) {
    // The fork gives the child its own singletons; the parent's store stays unopened, so no run
    // inherits state from another.
    const pid_t pid = fork();
    if (pid == 0) {
        installCountingVfs();
        eng::FileUtils::shared().setWritablePath(dir);
        // Exit status 2 makes the parent's check below fail, so a store that does not open is not
        // mistaken for a completed change.
        if (!eng::Store::shared().open(dir)) _exit(2);
        PausedHost host;
        InventoryBar bar(host);
        change.setUp(host);
        // _exit skips destructors and exit handlers, so the disk holds only what the store wrote
        // by itself.
        if (stop == Stop::AfterSetUp) _exit(0);
        g_ops = 0;
        // Armed only after setUp, so N = 1 is the first operation of the change.
        g_killAt = stop == Stop::AtOp ? killAt : 0;
        change.run(bar, host);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) return WTERMSIG(status) == SIGKILL;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << change.name << ": child status " << status;
    return false;
}

// What outlives the scene: the game scene deletes its momentary keys when it starts.
std::string storeOnDisk(const std::string& dir) {
    // A separate Store in the parent, which uses the normal VFS. Opening it also lets SQLite
    // recover from whatever a killed child left behind.
    eng::Store s;
    if (!s.open(dir)) return "(cannot open)";
    for (const char* key : {"showingParts", "selectedParts", "isModalPartsShow", "itemName"}) s.remove(key);
    return s.toJson();
}

}  // namespace

TEST(ItemChangeKill, EveryKillLeavesTheStateBeforeOrAfterTheChange) {
    int killPoints = 0, inBetween = 0;
    for (const ItemChange& change : kChanges) {
        SCOPED_TRACE(change.name);
        std::string before, after;
        {
            TempDir d;
            runInChild(change, d.path(), Stop::AfterSetUp, 0);
            before = storeOnDisk(d.path());
        }
        {
            TempDir d;
            runInChild(change, d.path(), Stop::Never, 0);
            after = storeOnDisk(d.path());
        }
        // If both states were equal, the comparison after each kill could not tell them apart.
        ASSERT_NE(before, after) << "the change changes nothing";
        bool completed = false;
        // A change with K operations is killed for n = 1 to K and completes at n = K + 1. The
        // bound of 500 ends the loop if it never does.
        for (long n = 1; !completed && n < 500; ++n) {
            // A new directory for each try, so a kill always meets the same starting state.
            TempDir d;
            if (!runInChild(change, d.path(), Stop::AtOp, n)) {
                completed = true;
                EXPECT_EQ(storeOnDisk(d.path()), after) << "completed run";
                break;
            }
            ++killPoints;
            const std::string seen = storeOnDisk(d.path());
            if (seen != before && seen != after) {
                ++inBetween;
                ADD_FAILURE() << "killed at write " << n << ", the store holds neither state:\n  " << seen
                              << "\nbefore " << before << "\nafter  " << after;
            }
        }
        // Still false if run 499 was killed too, so a campaign cut short by the bound does not
        // pass.
        EXPECT_TRUE(completed);
    }
    std::printf("item-change kill campaign: %d kill points, %d in between\n", killPoints, inBetween);
    RecordProperty("killPoints", killPoints);
    RecordProperty("inBetween", inBetween);
    // At least one kill point per change on average, five in all; a total of zero would mean the
    // counting never took hold.
    EXPECT_GE(killPoints, static_cast<int>(std::size(kChanges)));
}
