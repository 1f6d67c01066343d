// The whole escape played by taps only, from the title's new game through the resort to
// the ending screen: after each of the 19 steps its flags are set, the next steps' are not,
// the bar holds exactly what the player should have, and the player is in the right room.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <map>
#include <regex>
#include <set>
#include <vector>

#include "support/GameProgram.h"
#include "support/ServerProcess.h"

namespace fs = std::filesystem;

namespace {

using testing_support::readAll;
using testing_support::runProgram;

// The store dump is one flat object of numbers and texts.
std::map<std::string, std::string> readStore(const fs::path& file) {
    std::map<std::string, std::string> out;
    const std::string text = readAll(file);
    // Group 1 is the key without its quotes, group 2 a quoted text or a whole number. Escaped
    // quotes do not end a text, and escapes are kept as written.
    static const std::regex pair("\"((?:[^\"\\\\]|\\\\.)*)\"\\s*:\\s*(\"(?:[^\"\\\\]|\\\\.)*\"|-?[0-9]+)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pair); it != std::sregex_iterator(); ++it) {
        std::string v = (*it)[2];
        // Dropping the quotes makes the number 1 and the text "1" compare alike, so the tests can
        // compare strings throughout.
        if (!v.empty() && v.front() == '"') v = v.substr(1, v.size() - 2);
        out[(*it)[1]] = v;
    }
    return out;
}

// Reads the slots parts0 to parts9 in order and stops at the first absent or empty one, so the
// result is the unbroken run of items from the left.
std::vector<std::string> inventory(const std::map<std::string, std::string>& store) {
    std::vector<std::string> parts;
    for (int i = 0; i < 10; ++i) {
        auto it = store.find("parts" + std::to_string(i));
        if (it == store.end() || it->second.empty()) break;
        parts.push_back(it->second);
    }
    return parts;
}

// What one step of the replay must leave behind. A name in sets is expected to read 1 from this
// step to the last one, so a value that changes again belongs in values instead. holds is the
// complete bar in slot order, not just what the step added.
struct Step {
    std::vector<std::string> sets;  // flags this step sets
    std::vector<std::string> holds;
    const char* room = "0";  // where the step ends
    std::vector<std::pair<std::string, std::string>> values = {};  // other keys it leaves so
};

// The order is the order of play: entry 0 is checked against step01.json and against the hint row
// numbered 0. Adding or moving an entry therefore shifts the dumps and hint rows it is compared
// with. 12gear_Put is listed as a value because it must end its step at 0.
const Step kSteps[] = {
    {{"_bar"}, {"p_bar.png"}},
    {{"02floorOpen", "_envelope", "watchMemoA_omote"}, {"p_bar.png", "p_memoA_Omote.png", "p_envelopeEnpty0.png"}},
    {{"01shelfUnlock", "_pencil"}, {"p_bar.png", "p_memoA_Omote.png", "p_envelopeEnpty0.png", "p_pencil.png"}},
    {{"03doorOpen", "_waterGlass", "03boxOpen", "_boxCover", "_scop"},
     {"p_bar.png", "p_memoA_Omote.png", "p_envelopeEnpty0.png", "p_pencil.png", "p_waterGlass.png", "p_boxCover.png",
      "p_scop.png"}},
    {{"00boxOpen", "_button"},
     {"p_bar.png", "p_memoA_Omote.png", "p_envelopeEnpty0.png", "p_pencil.png", "p_waterGlass.png", "p_boxCover.png",
      "p_scop.png", "p_button.png"}},
    {{"02boxBtnSet", "02boxUnLock", "_lenzA"},
     {"p_bar.png", "p_memoA_Omote.png", "p_envelopeEnpty0.png", "p_pencil.png", "p_waterGlass.png", "p_boxCover.png",
      "p_scop.png", "p_lenzA.png"}},
    {{"02envelopeSet", "02MakeFired", "_memoA_Ura1"},
     {"p_bar.png", "p_pencil.png", "p_waterGlass.png", "p_boxCover.png", "p_scop.png", "p_lenzA.png",
      "p_memoA_Ura1.png"}},
    {{"00grass1", "03shelfOpen", "_saw"}, {"p_bar.png", "p_boxCover.png", "p_scop.png", "p_lenzA.png", "p_saw.png"}},
    {{"_woodLog", "03woodSet", "03rockMoved", "03sandDigged", "_keyBox"},
     {"p_bar.png", "p_boxCover.png", "p_lenzA.png", "p_keyStation.png"}},
    {{"01stationEqOpen", "01stationUnlock"}, {"p_lenzA.png"}, "1"},
    // Rooms 1 to 3.
    {{"10boxOpen", "_keyRoom"}, {"p_lenzA.png", "p_keyRoom.png"}, "1"},
    {{"13doorOpen", "_keyRoomCut2"}, {"p_lenzA.png", "p_keyRoomCut2.png"}, "2"},
    {{"_ball2", "_ball3", "_ball1", "11vase", "_ball4", "_ball_14", "_ball_23", "12stoneOpen", "_driver"},
     {"p_lenzA.png", "p_keyRoomCut2.png", "p_driver.png"},
     "1",
     {{"12stU0", "3"}, {"12stU1", "2"}, {"12stU2", "4"}, {"12stU3", "1"}}},
    {{"10tableOpen", "_plier", "_pole", "_keyRoomCut1"},
     {"p_lenzA.png", "p_keyRoomCut2.png", "p_driver.png", "p_plier.png", "p_pole.png", "p_keyRoomCut1.png"},
     "1"},
    {{"_glass", "23scaleKey2", "23scaleKey1", "23scalePlier", "23scaleGlass", "23scaleAll", "11frigeOpen", "_pet"},
     {"p_lenzA.png", "p_driver.png", "p_plier.png", "p_pole.png", "p_glass_3.png", "p_pet.png"},
     "1"},
    {{"_capsel", "watchMemoB", "23tvOn", "23clockDoorOpen", "_gear"},
     {"p_lenzA.png", "p_driver.png", "p_plier.png", "p_pole.png", "p_glass_3.png", "p_pet.png", "p_gear.png"},
     "1",
     {{"d23[0]", "5"}, {"d23[1]", "3"}, {"d23[2]", "1"}}},
    {{"12gear_PutOnce", "12glass_3_Put", "12safeShutterOpen", "12gear_Set", "_lenzB"},
     {"p_driver.png", "p_plier.png", "p_pet.png", "p_telescopeB.png"},
     "1",
     {{"12gear_Put", "0"}}},
    {{"10watchBeachUp", "23radioClear", "23inputSOS"}, {"p_driver.png", "p_plier.png", "p_pet.png", "p_telescopeB.png"},
     "1"},
    {{"30gateOpen"}, {"p_driver.png", "p_plier.png", "p_pet.png", "p_telescopeB.png"}, "3"},
};

// Plays the game once for the whole suite. The tests then only read the files that run left in
// dir_, so each of them checks status_ before trusting the dumps.
class PathReplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // A local object, so the server lives through the game run below and is gone when the
        // tests start.
        ServerProcess server("1.0.0");
        // A failed assertion here leaves the function early with status_ still at -1, which the
        // tests then report.
        ASSERT_TRUE(server.running());
        // ctest runs each test in a process of its own, several at once.
        dir_ = fs::path(KALOA_BINARY_DIR) / ("test-escape-path-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left, so stale dumps cannot
        // pass for new ones.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Room 0 ends on the ride into the resort, where rooms 1 to 3 take over.
        const fs::path replays = fs::path(KALOA_SOURCE_DIR) / "tests";
        // Room 0 has to come first, since the second replay carries on from the state the first
        // one ends in. The unnamed stream closes with the statement, before the program opens the
        // file.
        std::ofstream(dir_ / "escape.replay") << readAll(replays / "content/replays/room0_path.replay")
                                               << readAll(replays / "resort/replays/rooms123_path.replay");
        // Points the version check at the local test server, whose address is known only now that
        // it runs.
        std::ofstream(dir_ / "kaloa.conf") << "version_url = " << server.url("/app/kaloa/xmldata.xml") << "\n";
        // The data directory lies inside the fresh dir_, so the run starts without an earlier
        // save.
        status_ = runProgram({KALOA_BEACH_BIN, "--headless", "--lang", "en", "--data-dir", (dir_ / "data").string(),
                              "--config", (dir_ / "kaloa.conf").string(), "--replay",
                              (dir_ / "escape.replay").string()},
                             dir_);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    static fs::path dir_;
    static int status_;
};

fs::path PathReplay::dir_;
// Stays -1 until a run has returned its exit status, so a setup that stopped early does not look
// like success.
int PathReplay::status_ = -1;

TEST_F(PathReplay, EachStepEndsWithItsFlagsAndItems) {
    // On failure the game's error output is printed and the dumps are not read.
    ASSERT_EQ(status_, 0) << readAll(dir_ / "stderr.txt");
    for (size_t s = 0; s < std::size(kSteps); ++s) {
        char name[32];
        // The index counts from 0 and the files from 1, with two digits: s = 9 reads step10.json.
        std::snprintf(name, sizeof name, "step%02zu.json", s + 1);
        SCOPED_TRACE(name);
        const auto store = readStore(dir_ / name);
        // Catches an absent or empty dump here, before the at() calls below would throw on it.
        ASSERT_FALSE(store.empty());
        // Checks the flags of the whole table against each dump, so a flag set too early fails as
        // well as one set too late. In step02.json _bar must be set, while 01shelfUnlock, which
        // belongs to step 3, must not. An absent key counts as unset.
        for (size_t t = 0; t < std::size(kSteps); ++t)
            for (const std::string& flag : kSteps[t].sets) {
                auto it = store.find(flag);
                const bool set = it != store.end() && it->second == "1";
                EXPECT_EQ(set, t <= s) << flag << " of step " << t + 1;
            }
        // Compares order as well as content, so an item in the wrong slot fails.
        EXPECT_EQ(inventory(store), kSteps[s].holds);
        EXPECT_EQ(store.at("LastRroomID"), kSteps[s].room);
        for (const auto& [key, value] : kSteps[s].values) EXPECT_EQ(store.at(key), value) << key;
        // The ride ends in the resort, facing view 10.
        if (s + 1 == 10) {
            EXPECT_EQ(store.at("LastDirID"), "0");
        }
    }
}

TEST_F(PathReplay, NothingIsMissingAfterTheRun) {
    ASSERT_EQ(status_, 0);
    const std::string err = readAll(dir_ / "stderr.txt");
    // Searches for the bare word, so a single report of something missing fails the test even
    // though the run ended with status 0.
    EXPECT_EQ(err.find("missing"), std::string::npos) << err;
}

}  // namespace

namespace {

struct HintRow {
    int num;
    std::string flag;
    std::vector<std::string> cols;
};

// Stage 1 rows of the hint table with their columns by header name.
std::vector<std::map<std::string, std::string>> hintRows() {
    std::ifstream in(std::string(KALOA_SOURCE_DIR) + "/assets/db/hint/hint.tsv");
    std::string line;
    std::vector<std::string> header;
    std::vector<std::map<std::string, std::string>> rows;
    // Keeps empty fields, including the last one, so later columns stay under their headers: a,
    // tab, tab, b gives "a", "" and "b".
    auto split = [](const std::string& s) {
        std::vector<std::string> out;
        size_t at = 0;
        for (size_t tab; (tab = s.find('\t', at)) != std::string::npos; at = tab + 1) out.push_back(s.substr(at, tab - at));
        out.push_back(s.substr(at));
        return out;
    };
    while (std::getline(in, line)) {
        if (header.empty()) {
            header = split(line);
            continue;
        }
        const auto cols = split(line);
        std::map<std::string, std::string> row;
        // A row shorter than the header simply lacks its last columns; the test's at() calls then
        // throw for them.
        for (size_t i = 0; i < header.size() && i < cols.size(); ++i) row[header[i]] = cols[i];
        // The [] lookup gives an empty text for an absent stage, so such a row is left out rather
        // than throwing.
        if (row["stage"] == "1") rows.push_back(row);
    }
    return rows;
}

}  // namespace

// The hint list finds the current step by the first unset flag: each of steps 1 to 10
// must be marked solved exactly when the path finishes it, with its pictures and texts.
TEST_F(PathReplay, EachHintRowIsSolvedByItsOwnStep) {
    ASSERT_EQ(status_, 0);
    const auto rows = hintRows();
    const char* langs[] = {"ja", "en", "ko", "fr", "it", "zh_cn", "zh_tw", "ru"};
    // Hint numbers count from 0 like kSteps, so each entry of the table needs a hint row of its
    // own.
    for (int num = 0; num < static_cast<int>(std::size(kSteps)); ++num) {
        SCOPED_TRACE("hint row " + std::to_string(num));
        const std::map<std::string, std::string>* row = nullptr;
        // The pointer refers into rows, which stays unchanged for the rest of the test.
        for (const auto& r : rows)
            if (r.at("num") == std::to_string(num)) row = &r;
        ASSERT_NE(row, nullptr);
        const std::string& flag = row->at("flag");
        // The row's flag must be unset in the dumps before its step and set from then on: for row
        // 4 it is unset in step01 to step04 and set from step05.
        for (int s = 0; s < static_cast<int>(std::size(kSteps)); ++s) {
            char name[32];
            std::snprintf(name, sizeof name, "step%02d.json", s + 1);
            const auto store = readStore(dir_ / name);
            auto it = store.find(flag);
            EXPECT_EQ(it != store.end() && it->second == "1", s >= num) << flag << " after step " << s + 1;
        }
        for (int h = 1; h <= 2; ++h) {
            const std::string pic = row->at("hint" + std::to_string(h));
            EXPECT_TRUE(fs::exists(fs::path(KALOA_RESOURCES_DIR) / "hint_Img" / (pic + ".jpg"))) << pic;
            const std::string ring = row->at("hint" + std::to_string(h) + "_p1");
            // A backslash followed by N marks a hint without a ring picture, so there is no file
            // to look for.
            if (ring != "\\N") {
                EXPECT_TRUE(fs::exists(fs::path(KALOA_RESOURCES_DIR) / "hint_Img" / (ring + ".png")));
            }
            for (const char* lang : langs)
                EXPECT_FALSE(row->at("hint" + std::to_string(h) + "_" + lang).empty()) << lang;
        }
        EXPECT_FALSE(row->at("url").empty());
    }
}
