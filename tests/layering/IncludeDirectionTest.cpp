// Includes run one way: engine <- services <- escape <- content <- screens | bonus | puzzle <- app,
// and only the engine includes SDL, FFmpeg and libcurl.
// Folders on the same level (screens, bonus, puzzle) never include each other; they meet
// through the screen registry.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::map<std::string, int>& levels() {
    static const std::map<std::string, int> table = {
        {"engine", 0}, {"services", 1}, {"escape", 2}, {"content", 3},
        {"screens", 4}, {"bonus", 4},   {"puzzle", 4}, {"app", 5},
    };
    return table;
}

std::optional<int> levelOf(const std::string& folder) {
    auto it = levels().find(folder);
    if (it == levels().end()) return std::nullopt;
    return it->second;
}

// Folders outside the table (system headers, tests/support) are not the game's layers.
bool mayInclude(const std::string& from, const std::string& to) {
    if (from == to) return true;
    auto a = levelOf(from), b = levelOf(to);
    if (!a || !b) return true;
    return *b < *a;
}

// SDL, FFmpeg and libcurl are the engine's business; SQLite also that of the one
// services file whose job it is.
bool mayIncludeSystem(const std::string& folder, const fs::path& file, const std::string& header) {
    static const std::regex engineOnly(R"(^(SDL|libav|libsw|curl/|sqlite3))");
    if (folder == "engine" || !std::regex_search(header, engineOnly)) return true;
    return header == "sqlite3.h" && file.filename() == "KelSQLite.cpp";
}

std::vector<std::string> violations(const fs::path& root) {
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([A-Za-z0-9_]+)/[^"]+")");
    static const std::regex systemLine(R"(^\s*#\s*include\s*<([^>]+)>)");
    std::vector<std::string> found;
    for (const auto& [folder, level] : levels()) {
        const fs::path dir = root / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            std::ifstream in(entry.path());
            std::string line;
            for (int n = 1; std::getline(in, line); ++n) {
                std::smatch m;
                const bool bad = (std::regex_search(line, m, includeLine) && !mayInclude(folder, m[1].str())) ||
                                 (std::regex_search(line, m, systemLine) &&
                                  !mayIncludeSystem(folder, entry.path(), m[1].str()));
                if (bad)
                    found.push_back(fs::relative(entry.path(), root).string() + ":" + std::to_string(n) + ": " +
                                    line);
            }
        }
    }
    return found;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\n";
    return s;
}

TEST(Layering, IncludesRunOneWayInTheSourceTree) {
    const auto bad = violations(KALOA_SOURCE_DIR);
    EXPECT_TRUE(bad.empty()) << "includes against the layer order:\n" << joined(bad);
}

TEST(Layering, DirectionTable) {
    struct Case {
        const char* from;
        const char* to;
        bool allowed;
    };
    const Case cases[] = {
        {"services", "engine", true},  {"engine", "services", false}, {"escape", "services", true},
        {"services", "escape", false}, {"content", "escape", true},   {"escape", "content", false},
        {"screens", "content", true},  {"screens", "escape", true},   {"escape", "screens", false},
        {"screens", "bonus", false},   {"bonus", "puzzle", false},    {"puzzle", "screens", false},
        {"app", "screens", true},      {"screens", "app", false},     {"services", "app", false},
        {"screens", "screens", true},  {"app", "support", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mayInclude(c.from, c.to), c.allowed) << c.from << " -> " << c.to;
}

TEST(Layering, ReportsTheFileAndLineOfAnIncludeAgainstTheOrder) {
    const fs::path root = fs::temp_directory_path() / ("layering-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "escape" / "sub");
    fs::create_directories(root / "bonus");
    std::ofstream(root / "escape" / "sub" / "Game.cpp") << "#include <vector>\n"
                                                           "#include \"escape/Game.h\"\n"
                                                           "  #  include \"screens/KelTop.h\"\n";
    std::ofstream(root / "bonus" / "Walk.h") << "#include \"puzzle/BlxGame.h\"\n"
                                                "#include \"content/Rows.h\"\n";
    std::ofstream(root / "escape" / "Notes.txt") << "#include \"app/App.h\"\n";
    fs::create_directories(root / "services");
    fs::create_directories(root / "engine");
    std::ofstream(root / "services" / "Sound.cpp") << "#include <SDL_mixer.h>\n#include <vector>\n";
    std::ofstream(root / "services" / "KelSQLite.cpp") << "#include <sqlite3.h>\n";
    std::ofstream(root / "engine" / "Window.cpp") << "#include <SDL.h>\n";
    auto bad = violations(root);
    std::sort(bad.begin(), bad.end());
    fs::remove_all(root);
    ASSERT_EQ(bad.size(), 3u) << joined(bad);
    EXPECT_EQ(bad[0], "bonus/Walk.h:1: #include \"puzzle/BlxGame.h\"");
    EXPECT_EQ(bad[1], "escape/sub/Game.cpp:3:   #  include \"screens/KelTop.h\"");
    EXPECT_EQ(bad[2], "services/Sound.cpp:1: #include <SDL_mixer.h>");
}

}  // namespace
