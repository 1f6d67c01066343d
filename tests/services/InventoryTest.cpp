/*
 * Checks the item list and the new-game reset of KelData against the keys they leave in the Store.
 * The list is kept as separate keys parts0, parts1 and so on, read from 0 up to the first missing
 * or empty one, with room for ten. A table of cases fills the keys directly, runs one operation
 * and compares all keys afterwards, and plain tests cover reading, exact matching and the reset.
 * ServiceDirs clears the Store at the start and end of each test, which matters because
 * KelData::shared() is one object used by all of them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "Fixture.h"
#include "services/KelD.h"
#include "services/KelData.h"

namespace {

using Parts = std::vector<std::string>;
using Slots = std::map<int, std::string>;  // parts<i> -> value; absent: key missing

// Writes the given slots directly and leaves others as they are. Going round KelData makes it
// possible to set up gaps and empty entries.
void store(const Slots& slots) {
    for (const auto& [i, v] : slots) KelD::setStr("parts" + std::to_string(i), v);
}

// Every one of parts0..parts11, so a stray write past the end shows too.
Slots stored() {
    // A key that is absent gets no entry, while a key holding empty text does, so the comparison
    // notices a removed item that was merely blanked.
    Slots s;
    for (int i = 0; i < 12; ++i)
        if (eng::Store::shared().has("parts" + std::to_string(i))) s[i] = KelD::strKey("parts" + std::to_string(i));
    return s;
}

// One row of the table: the keys before, the operation, and the exact keys expected after it.
struct OpCase {
    const char* what;
    Slots before;
    std::function<void(KelData&)> op;
    Slots after;
};

// gtest finds this by the argument's type, so it has to stay in the same namespace as OpCase.
// Failures then show the description instead of raw bytes.
void PrintTo(const OpCase& c, std::ostream* os) { *os << c.what; }

class InventoryOps : public ::testing::TestWithParam<OpCase> {
protected:
    ServiceDirs dirs;
};

TEST_P(InventoryOps, LeaveTheStoreAsExpected) {
    const OpCase& c = GetParam();
    store(c.before);
    c.op(*KelData::shared());
    // Compares the whole map, so leftover or extra keys fail as well as wrong values.
    EXPECT_EQ(stored(), c.after);
}

// A full list, used as the starting point and as the expected result where an eleventh item must
// not get in.
const Slots kTen = {{0, "p0"}, {1, "p1"}, {2, "p2"}, {3, "p3"}, {4, "p4"},
                    {5, "p5"}, {6, "p6"}, {7, "p7"}, {8, "p8"}, {9, "p9"}};

// Operations work on the list as read, up to the first gap. Removing index 0 from a, b, gap, d
// therefore sees just a and b, leaves b at 0 and clears d too. Replacing goes by value: the entry
// at the index names the text, and every equal entry changes with it.
INSTANTIATE_TEST_SUITE_P(
    Table, InventoryOps,
    ::testing::Values(
        OpCase{"add three, remove the middle one",
               {},
               [](KelData& d) {
                   d.addPartsToPartsArray("p_glass.png");
                   d.addPartsToPartsArray("p_pencil.png");
                   d.addPartsToPartsArray("p_saw.png");
                   // The item at 2 moves down to 1, and its old key parts2 must disappear.
                   d.removePartsAtIndex(1);
               },
               {{0, "p_glass.png"}, {1, "p_saw.png"}}},
        OpCase{"remove the only entry", {{0, "p_glass.png"}}, [](KelData& d) { d.removePartsAtIndex(0); }, {}},
        OpCase{"remove past the end changes nothing",
               {{0, "a"}, {1, "b"}},
               [](KelData& d) {
                   // With two entries the valid indexes are 0 and 1, so this tries the first one
                   // past the end, then a negative one.
                   d.removePartsAtIndex(2);
                   d.removePartsAtIndex(-1);
               },
               {{0, "a"}, {1, "b"}}},
        OpCase{"replace changes every equal entry",
               {{0, "p_glass.png"}, {1, "p_saw.png"}, {2, "p_glass.png"}},
               [](KelData& d) { d.replacePartsAtIndex(0, "p_glass_1.png"); },
               {{0, "p_glass_1.png"}, {1, "p_saw.png"}, {2, "p_glass_1.png"}}},
        OpCase{"replace the middle one only",
               {{0, "p_glass.png"}, {1, "p_saw.png"}, {2, "p_glass.png"}},
               [](KelData& d) { d.replacePartsAtIndex(1, "p_pole.png"); },
               {{0, "p_glass.png"}, {1, "p_pole.png"}, {2, "p_glass.png"}}},
        OpCase{"replace past the end changes nothing",
               {{0, "a"}},
               [](KelData& d) { d.replacePartsAtIndex(1, "x"); },
               {{0, "a"}}},
        OpCase{"remove by name takes adjacent duplicates too",
               {{0, "a"}, {1, "a"}, {2, "b"}, {3, "a"}},
               [](KelData& d) { d.removeParts("a"); },
               {{0, "b"}}},
        OpCase{"remove by name compares exactly",
               {{0, "p_glass.png"}},
               [](KelData& d) {
                   // Tries a different case and a missing suffix; neither may match.
                   d.removeParts("P_glass.png");
                   d.removeParts("p_glass");
               },
               {{0, "p_glass.png"}}},
        OpCase{"an eleventh item is refused", kTen, [](KelData& d) { d.addPartsToPartsArray("p10"); }, kTen},
        OpCase{"saving more than ten writes only ten",
               {},
               [](KelData& d) { d.savePartsArray({"p0", "p1", "p2", "p3", "p4", "p5", "p6", "p7", "p8", "p9", "p10"}); },
               kTen},
        OpCase{"saving a shorter list leaves later keys",
               {{0, "a"}, {1, "b"}, {2, "c"}},
               [](KelData& d) { d.savePartsArray({"x"}); },
               {{0, "x"}, {1, "b"}, {2, "c"}}},
        OpCase{"a gap cuts the list: an add fills the gap",
               {{0, "a"}, {2, "c"}},
               [](KelData& d) { d.addPartsToPartsArray("b"); },
               {{0, "a"}, {1, "b"}, {2, "c"}}},
        OpCase{"removing from a list with a gap clears what lay beyond it",
               {{0, "a"}, {1, "b"}, {3, "d"}},
               [](KelData& d) { d.removePartsAtIndex(0); },
               {{0, "b"}}},
        OpCase{"remove all", kTen, [](KelData& d) { d.removeAllArray(); }, {}}),
    [](const auto& info) {
        // Test names may not hold blanks or punctuation, so "remove all" becomes remove_all.
        // Descriptions must stay distinct after this change, since gtest refuses duplicate names.
        std::string n = info.param.what;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST(Inventory, ReadingStopsAtTheFirstEmptyEntry) {
    ServiceDirs dirs;
    KelData& d = *KelData::shared();
    EXPECT_TRUE(d.getPartsArray().empty());
    EXPECT_EQ(d.getPartsArrayCount(), 0);

    // The empty text at 2 ends the list, which hides "d" although its key is present.
    store({{0, "a"}, {1, "b"}, {2, ""}, {3, "d"}});
    EXPECT_EQ(d.getPartsArray(), (Parts{"a", "b"}));
    EXPECT_EQ(d.getPartsArrayCount(), 2);
    EXPECT_FALSE(d.isPartsExist("d"));  // beyond the gap

    // Filling slot 2 joins the two parts: "a" and "b" are still stored from before, so the list is
    // now a, b, c, d and ends at the missing parts4.
    store({{2, "c"}, {3, "d"}, {10, "k"}});
    EXPECT_EQ(d.getPartsArrayCount(), 4);  // parts10 is never read
}

TEST(Inventory, ExistenceIsAnExactMatch) {
    ServiceDirs dirs;
    KelData& d = *KelData::shared();
    d.addPartsToPartsArray("p_glass.png");
    EXPECT_TRUE(d.isPartsExist("p_glass.png"));
    // Covers case, extension, a trailing blank and empty text, the near misses a looser comparison
    // would accept.
    for (const char* other : {"P_glass.png", "p_glass.jpg", "p_glass", "p_glass.png ", ""})
        EXPECT_FALSE(d.isPartsExist(other)) << other;
}

TEST(NewGame, DeletesTheGameKeysAndKeepsSettingsAndExtras) {
    ServiceDirs dirs;
    // Fills every key the reset claims to delete, so that its absence afterwards means something.
    for (const std::string& key : KelData::newGameKeys()) KelD::setIt(key, 1);
    // Beside the list, a sample of every group typed out here, so a dropped key shows.
    const std::vector<std::string> listed = {"PlayedOnce", "languageSelected", "itemName", "NoTouchMovingRoom",
                                             "pastDetailRoom", "d23[0]", "d23[2]", "12gear_PutOnce", "23scaleAll",
                                             "30gateOpen", "_bar", "_ball_14", "_memoA_Ura1", "_waterGlass"};
    for (const std::string& key : listed) KelD::setIt(key, 1);
    // Written last and with 7 instead of 1: if one of these were also on the new-game list, the
    // reset would remove it and the check below would fail. The inventory key parts0 is among
    // those the reset leaves alone.
    const std::vector<std::string> kept = {"BgmVol", "SeVol", "BgmVolSet", "SeVolSet", "loc", "lastPage",
                                           "parts0", "coin", "B_roomID"};
    for (const std::string& key : kept) KelD::setIt(key, 7);

    KelData::shared()->resetData();

    for (const std::string& key : KelData::newGameKeys()) EXPECT_FALSE(eng::Store::shared().has(key)) << key;
    for (const std::string& key : listed) EXPECT_FALSE(eng::Store::shared().has(key)) << key;
    for (const std::string& key : kept) EXPECT_EQ(KelD::itKey(key), 7) << key;
}

}  // namespace
