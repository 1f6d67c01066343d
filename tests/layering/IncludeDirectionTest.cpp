// Includes run one way: engine <- services <- escape <- content <- screens | bonus | puzzle <- app.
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

std::vector<std::string> violations(const fs::path& root) {
    static const std::regex includeLine(R"(^\s*#\s*include\s*"([A-Za-z0-9_]+)/[^"]+")");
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
                if (std::regex_search(line, m, includeLine) && !mayInclude(folder, m[1].str()))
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
    auto bad = violations(root);
    std::sort(bad.begin(), bad.end());
    fs::remove_all(root);
    ASSERT_EQ(bad.size(), 2u) << joined(bad);
    EXPECT_EQ(bad[0], "bonus/Walk.h:1: #include \"puzzle/BlxGame.h\"");
    EXPECT_EQ(bad[1], "escape/sub/Game.cpp:3:   #  include \"screens/KelTop.h\"");
}

}  // namespace
