// Checks the generated Resources folder and the asset driver's database step.
#include <gtest/gtest.h>
#include <SDL.h>
#include <sqlite3.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/FileUtils.h"
#include "engine/render/PictureFile.h"

namespace fs = std::filesystem;

namespace {

// The order counts: the column lists built from this are compared with the tables position by
// position.
const std::vector<std::string> kLangs = {"ja", "en", "ko", "fr", "it", "zh_cn", "zh_tw", "ru"};

std::string readAll(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

// Keeps the order of the lines, which is the order resources() adds the folders in; blank lines
// and those starting with '#' are dropped.
std::vector<std::string> searchFolders() {
    std::vector<std::string> out;
    std::istringstream in(readAll(fs::path(KALOA_SOURCE_DIR) / "tools/assetgen/search_paths.txt"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') out.push_back(line);
    return out;
}

// One FileUtils serves all the tests here. The static lambda result makes the root and the search
// paths get set once, on the first call, so repeated calls don't add the folders again.
eng::FileUtils& resources() {
    static eng::FileUtils fu;
    static const bool ready = [] {
        fu.setResourceRoot(KALOA_RESOURCES_DIR);
        for (const auto& p : searchFolders()) fu.addSearchPath(p);
        return true;
    }();
    (void)ready;
    return fu;
}

struct ImageInfo {
    std::string kind;  // "png" or "jpg"
    int w = 0, h = 0;
    // Set from the PNG colour type alone, so a palette picture with a transparency chunk still
    // counts as having none.
    bool alpha = false;
};

// Reads the size straight from the file header without decoding pixels. Gives nullopt for a file
// that is neither format, is too short, or has a broken JPEG segment chain.
std::optional<ImageInfo> imageInfo(const std::string& path) {
    const std::string d = readAll(path);
    // char may be signed, and then a 0xFF byte would come out as -1 and fail the marker
    // comparisons below.
    auto u8 = [&](size_t i) { return static_cast<unsigned char>(d[i]); };
    auto be16 = [&](size_t i) { return (u8(i) << 8) | u8(i + 1); };
    auto be32 = [&](size_t i) { return (be16(i) << 16) | be16(i + 2); };
    // IHDR is the first chunk of a PNG: its type is at byte 12, width at 16, height at 20 and
    // colour type at 25. More than 26 bytes keeps all these reads inside the string.
    if (d.size() > 26 && d.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 && d.compare(12, 4, "IHDR") == 0) {
        // A picture cut to its visible pixels measures as the uncut one.
        const eng::PictureTrim t = eng::readPictureTrim(reinterpret_cast<const unsigned char*>(d.data()), d.size());
        return ImageInfo{"png", t.trimmed() ? t.logicalW : be32(16), t.trimmed() ? t.logicalH : be32(20),
                         u8(25) == 6 || u8(25) == 4};
    }
    if (d.size() > 4 && u8(0) == 0xFF && u8(1) == 0xD8) {
        // Walk the JPEG segments up to the first start-of-frame.
        for (size_t i = 2; i + 9 < d.size();) {
            // Each segment before the image data starts with 0xFF; another byte means the walk has
            // lost its place, so no size is reported.
            if (u8(i) != 0xFF) return std::nullopt;
            const int marker = u8(i + 1);
            // After the two marker bytes come a two-byte length and one byte of precision, then
            // height at +5 and width at +7. The loop bound of i + 9 covers the last byte read, i +
            // 8.
            if (marker >= 0xC0 && marker <= 0xC3)
                return ImageInfo{"jpg", be16(i + 7), be16(i + 5), false};
            // The stored length counts its own two bytes but not the marker, hence the extra 2: a
            // segment of length 16 moves i on by 18.
            i += 2 + be16(i + 2);
        }
    }
    return std::nullopt;
}

struct Picture {
    const char* name;
    const char* folder;  // where the first match must come from
    int w, h;
    bool alpha;
};

// googletest finds this by its name and argument type, and so prints the picture's name in
// failures instead of the raw bytes of the struct.
void PrintTo(const Picture& p, std::ostream* os) { *os << p.name; }

// A sample across every kind of shared picture, with the sizes screens rely on.
const Picture kPictures[] = {
    {"00.jpg", "room/main", 750, 1622, false},
    {"KaloaOpening01.jpg", "storyBack", 750, 1622, false},
    {"KaloaEnd02.jpg", "storyBack", 750, 1622, false},
    {"end1.jpg", "storyBack", 750, 1622, false},
    {"title.png", "UI", 680, 320, true},
    {"_frame5.png", "UI", 120, 120, true},
    {"_frame6.png", "UI", 640, 600, true},
    {"_frame7.png", "UI", 160, 160, true},
    {"itemlBack.png", "UI", 660, 760, true},
    {"_flameItemEmpty.png", "UI", 100, 100, true},
    {"_btnTr30.png", "UI", 30, 30, true},
    {"ruler0.png", "UI", 750, 1272, true},
    {"stars.png", "UI", 620, 124, true},
    {"stars5.png", "UI", 620, 124, true},
    {"mask.png", "hint_Img", 340, 340, true},
    {"Language.png", "UI_new", 96, 96, true},
    {"movie0.png", "UI_Veduna", 260, 96, true},
    {"movie1.png", "UI_Veduna", 260, 96, true},
    {"block_00.png", "UI_Puzzle", 375, 84, true},
    {"block_12.png", "UI_Puzzle", 375, 84, true},
    {"explain3.png", "UI_Puzzle", 560, 520, true},
};

class SharedPicture : public ::testing::TestWithParam<Picture> {};

TEST_P(SharedPicture, ResolvesThroughSearchPathsWithItsSize) {
    const Picture& p = GetParam();
    const std::string path = resources().fullPathFor(p.name);
    ASSERT_FALSE(path.empty()) << p.name << " not found under " << KALOA_RESOURCES_DIR;
    // Finding the name is not enough: a file of the same name in an earlier search folder would
    // hide the intended one, and this comparison shows it.
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(KALOA_RESOURCES_DIR) / p.folder);
    auto info = imageInfo(path);
    ASSERT_TRUE(info) << p.name << " is neither PNG nor JPEG";
    // The last three characters of the name are the expected kind, so "title.png" must really hold
    // PNG data. Names in the table therefore need a three-letter extension in lower case.
    EXPECT_EQ(info->kind, std::string(p.name).substr(std::string(p.name).size() - 3));
    EXPECT_EQ(info->w, p.w) << p.name;
    EXPECT_EQ(info->h, p.h) << p.name;
    EXPECT_EQ(info->alpha, p.alpha) << p.name;
}

// The linear filter mixes a visible pixel's colour with its transparent neighbours' colour:
// a transparent pixel beside visible ones must carry a colour among theirs, or every scaled
// edge darkens (black transparent pixels did). Checked on each cut picture.
TEST(PictureEdges, TransparentPixelsBesideVisibleOnesCarryTheirColour) {
    int pictures = 0;
    for (const auto& entry : fs::recursive_directory_iterator(KALOA_RESOURCES_DIR)) {
        if (entry.path().extension() != ".png") continue;
        const std::string bytes = readAll(entry.path());
        // Uncut pictures are left out; the colour rule is checked just for those whose trim
        // information says they were cut.
        if (!eng::readPictureTrim(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()).trimmed())
            continue;
        eng::DecodedPicture d = eng::decodePictureFile(entry.path().string());
        // RGBA32 puts the bytes in memory as R, G, B, A on either endianness, which the index 3
        // for alpha below depends on. The conversion makes a new surface, so the decoded one can
        // be freed at once, even when it is null.
        SDL_Surface* rgba = d.surface ? SDL_ConvertSurfaceFormat(d.surface, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
        SDL_FreeSurface(d.surface);
        ASSERT_TRUE(rgba) << entry.path();
        ++pictures;
        auto px = [&](int x, int y) {
            // Rows are pitch bytes apart, which can be more than 4 * w, so the row offset must not
            // be computed from the width.
            return static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch + 4 * x;
        };
        int wrong = 0;
        for (int y = 0; y < rgba->h; ++y)
            for (int x = 0; x < rgba->w; ++x) {
                // Just fully transparent pixels are judged; one with alpha 1 already counts as
                // visible.
                if (px(x, y)[3] != 0) continue;
                // Starting from an inverted range lets the first visible neighbour set both ends
                // in each channel.
                std::array<int, 3> lo{255, 255, 255}, hi{0, 0, 0};
                bool beside = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        // The centre pixel (dx and dy both 0) needs no case of its own: its alpha
                        // is 0, so it drops out here with the other transparent ones.
                        if (nx < 0 || ny < 0 || nx >= rgba->w || ny >= rgba->h || px(nx, ny)[3] == 0) continue;
                        beside = true;
                        for (int c = 0; c < 3; ++c) {
                            lo[c] = std::min<int>(lo[c], px(nx, ny)[c]);
                            hi[c] = std::max<int>(hi[c], px(nx, ny)[c]);
                        }
                    }
                // Without a visible neighbour the loop doesn't run, so pixels deep inside a
                // transparent area may have whatever colour. With neighbours of red 200 and 220, a
                // red of 210 passes and 0 is wrong; the break counts a pixel once even if several
                // channels are off.
                for (int c = 0; beside && c < 3; ++c)
                    if (px(x, y)[c] < lo[c] || px(x, y)[c] > hi[c]) {
                        ++wrong;
                        break;
                    }
            }
        EXPECT_EQ(wrong, 0) << entry.path().filename() << ": transparent edge pixels of another colour";
        SDL_FreeSurface(rgba);
    }
    // Guards against an empty pass: if no cut pictures were found, the loop above would check
    // nothing and still succeed.
    EXPECT_GT(pictures, 100);
}

INSTANTIATE_TEST_SUITE_P(Assets, SharedPicture, ::testing::ValuesIn(kPictures),
                         [](const auto& i) {
                             // Test names may hold just letters, digits and underscores, so
                             // "00.jpg" becomes "00_jpg". They must also be unique, so two
                             // pictures must not differ in punctuation alone.
                             std::string n = i.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(Fonts, EveryGameFontIsAFontFileWithItsLicence) {
    for (const char* name : {"arial.ttf", "system.ttf", "Arial-BoldItalicMT.ttf", "Moby_Monospace.ttf",
                             "OpenSans-Bold.ttf", "Arkipelago-MxRJ.otf", "HelveticaNeueUltraLight.ttf",
                             "SAM_5C_27TRG_.TTF", "Sam_reverse-Regular.ttf", "NotoSansCJK-Regular.ttc"}) {
        const std::string path = resources().fullPathFor(name);
        ASSERT_FALSE(path.empty()) << name;
        EXPECT_EQ(fs::path(path).parent_path().filename(), "fonts") << name;
        const std::string head = readAll(path).substr(0, 4);
        // The explicit length of 4 is needed because the literal begins with a zero byte and would
        // otherwise give an empty string. The three signatures are those of TrueType, OpenType
        // with CFF outlines, and font collections.
        EXPECT_TRUE(head == std::string("\0\1\0\0", 4) || head == "OTTO" || head == "ttcf") << name;
        EXPECT_TRUE(fs::exists(path + ".LICENSE.txt")) << name;
    }
}

// ---------------------------------------------------------------- databases

struct Db {
    // Stays null when the file could not be opened, which tests can assert on before querying.
    sqlite3* h = nullptr;
    explicit Db(const std::string& path) {
        // Read-only without the create flag, so a missing file is an error and not a new empty
        // database. SQLite may hand out a handle even on failure, and that one has to be closed
        // too.
        if (sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(h);
            h = nullptr;
        }
    }
    ~Db() { sqlite3_close(h); }
    std::vector<std::string> columns(const std::string& table) const {
        std::vector<std::string> out;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, ("PRAGMA table_info(" + table + ")").c_str(), -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
        sqlite3_finalize(st);
        return out;
    }
    // Preparing compiles a statement and resolves its tables and columns but runs nothing, so
    // INSERT and UPDATE can be checked without touching the data. err is written on failure alone.
    bool prepares(const std::string& sql, std::string* err) const {
        sqlite3_stmt* st = nullptr;
        const bool ok = sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK;
        if (!ok) *err = sqlite3_errmsg(h);
        sqlite3_finalize(st);
        return ok;
    }
    // First column of the first row, or -1 when the statement doesn't compile or gives no row. The
    // tests expect 0, 1 or 2, so a broken query can't pass for a match.
    long long scalar(const std::string& sql) const {
        sqlite3_stmt* st = nullptr;
        long long v = -1;
        if (sqlite3_prepare_v2(h, sql.c_str(), -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            v = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return v;
    }
};

// Builds the list in table order: five fixed columns, hint1_ja to hint1_ru, hint2_ja to hint2_ru,
// hint1_p1 to hint2_p3, then url. With eight languages that is 5 + 16 + 6 + 1 = 28.
std::vector<std::string> hintColumns() {
    std::vector<std::string> c = {"stage", "num", "flag", "hint1", "hint2"};
    for (int h = 1; h <= 2; ++h)
        for (const auto& l : kLangs) c.push_back("hint" + std::to_string(h) + "_" + l);
    for (int h = 1; h <= 2; ++h)
        for (int p = 1; p <= 3; ++p) c.push_back("hint" + std::to_string(h) + "_p" + std::to_string(p));
    c.push_back("url");
    return c;
}

TEST(Databases, ShipWithTheTablesAndColumnsTheGameReads) {
    std::vector<std::string> movie = {"name"};
    movie.insert(movie.end(), kLangs.begin(), kLangs.end());
    for (const char* c : {"coin0", "coin1", "coin2"}) movie.push_back(c);
    const std::vector<std::pair<std::string, std::vector<std::string>>> tables = {
        {"hint", hintColumns()},
        {"localize", kLangs},
        {"puzzleMov", movie},
        {"score_list", {"id", "score", "year", "month", "day"}},
    };
    for (const auto& [name, cols] : tables) {
        const std::string path = resources().fullPathFor(name + ".sqlite");
        ASSERT_FALSE(path.empty()) << name;
        EXPECT_EQ(fs::path(path).parent_path().filename(), "res");
        Db db(path);
        ASSERT_TRUE(db.h) << path;
        // Whole lists are compared, so an extra, missing or moved column fails as well as a
        // renamed one.
        EXPECT_EQ(db.columns(name), cols) << name;
    }
    Db scores(resources().fullPathFor("score_list.sqlite"));
    // The score table has to ship without rows; a failed query would give -1 and not pass either.
    EXPECT_EQ(scores.scalar("SELECT count(*) FROM score_list"), 0);
}

// Column names can't be bound as parameters, so there is one statement for each language, hint
// number and coin number. Renaming a column in a shipped table shows up here as a failed prepare
// with SQLite's message.
TEST(Databases, EveryStatementOfTheGamePreparesAgainstTheShippedFiles) {
    std::vector<std::pair<std::string, std::string>> stmts;  // database, statement
    for (const auto& l : kLangs) {
        stmts.push_back({"localize", "SELECT " + l + " FROM  localize WHERE ja=?"});
        stmts.push_back({"localize", "SELECT " + l + " FROM  localize WHERE en=?"});
        stmts.push_back({"puzzleMov", "SELECT " + l + " FROM  puzzleMov WHERE name=?"});
        for (int h = 1; h <= 2; ++h)
            stmts.push_back({"hint", "SELECT hint" + std::to_string(h) + "_" + l + " FROM hint WHERE  num=?"});
    }
    for (int h = 1; h <= 2; ++h) {
        stmts.push_back({"hint", "SELECT hint" + std::to_string(h) + " FROM hint WHERE  num=?"});
        for (int p = 1; p <= 3; ++p)
            stmts.push_back({"hint", "SELECT hint" + std::to_string(h) + "_p" + std::to_string(p) +
                                         " FROM hint WHERE num=?"});
    }
    for (int t = 0; t <= 2; ++t)
        stmts.push_back({"puzzleMov", "SELECT coin" + std::to_string(t) + " FROM  puzzleMov WHERE name=?"});
    for (const char* s : {"SELECT flag FROM  hint WHERE stage=?", "SELECT flag FROM hint WHERE num=?",
                          "SELECT url FROM hint WHERE num=?"})
        stmts.push_back({"hint", s});
    // The INSERT names no columns, so it compiles just as long as score_list has exactly five. The
    // writing statements also compile on the read-only handle, since they are not stepped.
    for (const char* s : {"SELECT score FROM score_list WHERE year=2026 AND month=1 AND day=2 ",
                          "SELECT * FROM score_list ",
                          "INSERT  INTO score_list VALUES (1 ,  20 , 2026 , 1 , 2  )",
                          "UPDATE score_list SET score=score+5 WHERE year=2026 AND month=1 AND day=2 ",
                          "SELECT score FROM score_list WHERE year = '2026' AND month = '1' AND day = '2'"})
        stmts.push_back({"score_list", s});
    for (const auto& [name, sql] : stmts) {
        Db db(resources().fullPathFor(name + ".sqlite"));
        std::string err;
        EXPECT_TRUE(db.prepares(sql, &err)) << name << ": " << sql << ": " << err;
    }
}

// ---------------------------------------------------------------- the driver's database step

struct RunResult {
    // Exit code of the command, or -1 when it could not be started or did not exit normally, for
    // example when a signal ended it.
    int status;
    std::string output;
};

RunResult run(const std::string& cmd) {
    RunResult r{-1, ""};
    // Standard error is merged in, so the tests can search error messages and progress lines in
    // one string.
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    const int st = pclose(p);
    // pclose returns a wait status, not the exit code, so it has to be unpacked first.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return r;
}

class DriverDb : public ::testing::Test {
protected:
    void SetUp() override {
        // Process id and test name keep test processes running side by side out of each other's
        // folders.
        root_ = fs::temp_directory_path() /
                ("kaloa-assetgen-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Process ids get reused, so a folder left by an aborted run is cleared first; old output
        // in it could make a build look up to date.
        fs::remove_all(root_);
        fs::create_directories(root_ / "src/db/notes");
        fs::create_directories(root_ / "src/db/other");
        // notes gets a schema but no rows here: each test writes its own notes.tsv before build().
        // other is complete and stays untouched, which lets the rebuild test tell the two
        // databases apart.
        write("db/notes/schema.sql", "CREATE TABLE notes (\n  id INTEGER,\n  ja TEXT,\n  en TEXT\n);\n");
        write("db/other/schema.sql", "CREATE TABLE other (\n  k TEXT\n);\n");
        write("db/other/other.tsv", "k\nalpha\n");
    }
    void TearDown() override { fs::remove_all(root_); }

    void write(const std::string& rel, const std::string& text) {
        // Binary mode keeps bytes such as \xff and the line ends as given. The temporary stream
        // closes at the end of the statement, so the text is on disk before build() starts.
        std::ofstream(root_ / "src" / rel, std::ios::binary) << text;
    }
    // Runs the real script on the fixture tree. The out folder survives between calls within one
    // test, so a second call is an incremental build.
    RunResult build() {
        return run("/usr/bin/python3 " + std::string(KALOA_SOURCE_DIR) + "/tools/assetgen/assetgen.py --src " +
                   (root_ / "src").string() + " --out " + (root_ / "out").string() +
                   " --generator databases --jobs 2");
    }
    fs::path root_;
};

TEST_F(DriverDb, RowsKeepNullsEscapesAndUtf8) {
    // "\t" in these literals is a real tab between columns, while "\\t" reaches the file as a
    // backslash and a t, which the driver must turn into a tab. "\\N" likewise arrives as \N and
    // stands for NULL.
    write("db/notes/notes.tsv",
          "id\tja\ten\n"
          "1\tはい\tYes\n"
          "2\t\\N\ttab\\there\\nnext \\\\ end\n"
          "\n");  // a trailing empty line is no row
    const auto r = build();
    ASSERT_EQ(r.status, 0) << r.output;
    Db db((root_ / "out/res/notes.sqlite").string());
    ASSERT_TRUE(db.h);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM notes"), 2);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM notes WHERE id=1 AND ja='はい' AND en='Yes'"), 1);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM notes WHERE id=2 AND ja IS NULL"), 1);
    // char(9) and char(10) are the tab and the line feed. SQL strings have no backslash escapes,
    // so the single backslash left by C++ is compared as it stands.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM notes WHERE en='tab' || char(9) || 'here' || char(10) || 'next \\ end'"), 1);
    // Checks the storage type: the text "1" from the file has to end up as a number.
    EXPECT_EQ(db.scalar("SELECT typeof(id) = 'integer' FROM notes WHERE id=1"), 1);
}

TEST_F(DriverDb, MalformedSourcesFailNamingFileAndLine) {
    struct Case {
        const char* tsv;
        const char* expect;
    };
    const Case cases[] = {
        {"id\tja\ten\n1\ta\tb\n2\tonly two\n", "notes.tsv:3: 2 columns, the table has 3"},
        {"id\tja\ten\n1\ta\tb\tc\n", "notes.tsv:2: 4 columns, the table has 3"},
        {"id\ten\tja\n", "notes.tsv:1: header"},
        {"id\tja\ten\n1\t\\q\tb\n", "notes.tsv:2: unknown escape"},
        {"id\tja\ten\n1\t\xff\tb\n", "notes.tsv:2: not UTF-8"},
    };
    for (const auto& c : cases) {
        write("db/notes/notes.tsv", c.tsv);
        const auto r = build();
        EXPECT_NE(r.status, 0) << c.tsv;
        EXPECT_NE(r.output.find(c.expect), std::string::npos) << "wanted \"" << c.expect << "\" in:\n" << r.output;
        // The message must also name the database that failed, not just the source line.
        EXPECT_NE(r.output.find("res/notes.sqlite"), std::string::npos) << r.output;
    }
}

TEST_F(DriverDb, RebuildsOnlyWhatChangedAndSameSourcesGiveSameBytes) {
    write("db/notes/notes.tsv", "id\tja\ten\n1\ta\tb\n");
    auto r = build();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("built res/notes.sqlite"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("built res/other.sqlite"), std::string::npos) << r.output;
    // Kept for the last step, which returns to this source and compares the whole file.
    const std::string first = readAll(root_ / "out/res/notes.sqlite");

    r = build();
    ASSERT_EQ(r.status, 0) << r.output;
    // The trailing blank matters: it matches the "built <name>" lines, of which a run without
    // changes must print none.
    EXPECT_EQ(r.output.find("built "), std::string::npos) << "nothing changed, yet:\n" << r.output;

    // One more row in notes alone: its database must be rebuilt while other is left as it was.
    write("db/notes/notes.tsv", "id\tja\ten\n1\ta\tb\n2\tc\td\n");
    r = build();
    ASSERT_EQ(r.status, 0) << r.output;
    EXPECT_NE(r.output.find("built res/notes.sqlite"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("built res/other.sqlite"), std::string::npos) << r.output;

    // Back to the first source: a fresh build gives the first bytes again.
    write("db/notes/notes.tsv", "id\tja\ten\n1\ta\tb\n");
    r = build();
    ASSERT_EQ(r.status, 0) << r.output;
    // The output has gone through a different state in between, so equal bytes show that it
    // depends on the current source and not on what was built before.
    EXPECT_EQ(readAll(root_ / "out/res/notes.sqlite"), first);
}

}  // namespace
