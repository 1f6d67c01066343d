// Includes run one way: engine <- services <- escape <- content <- screens | bonus | puzzle <- app,
// and only the engine includes SDL, FFmpeg and libcurl, in its .cpp files and a short list
// of internal headers; its public headers neither include nor name those libraries.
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
#include <set>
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

// Engine headers that wrap SDL, FFmpeg or libcurl for the engine's own .cpp files (and
// for tests and benchmarks that drive those libraries directly). Every other engine
// header is public: the game folders may include it.
const std::set<std::string>& internalHeaders() {
    static const std::set<std::string> list = {
        "engine/render/RendererSdl.h",  // the renderer's SDL objects, handles to SDL pointers
        "engine/render/PictureFile.h",  // pictures decoded into SDL surfaces
        "engine/render/DecodeQueue.h",  // holds decoded pictures
        "engine/render/PngWriter.h",    // writes SDL surfaces
        "engine/render/FrameUnderCover.h",  // the headless frame's SDL surface
        "engine/render/PipelineWarmUp.h",   // draws on an SDL renderer
        "engine/text/Font.h",           // SDL_ttf faces and rendered runs
    };
    return list;
}

const std::regex& libraryHeader() {
    static const std::regex r(R"(^(SDL|libav|libsw|curl/|sqlite3))");
    return r;
}

// SDL, FFmpeg and libcurl are the engine's business; SQLite also that of the one
// services file whose job it is.
bool mayIncludeSystem(const std::string& folder, const fs::path& file, const std::string& header) {
    if (folder == "engine" || !std::regex_search(header, libraryHeader())) return true;
    return header == "sqlite3.h" && file.filename() == "KelSQLite.cpp";
}

// A type or function of SDL (and its image, font and mixer parts), FFmpeg or libcurl.
bool namesLibrary(const std::string& code) {
    static const std::regex name(R"(\b((SDL|TTF|Mix|IMG)_[A-Za-z]|_TTF_|_Mix_|AV[A-Z][a-z]|Sw[rs][A-Z]|CURL|curl_))");
    return std::regex_search(code, name);
}

// The line without its comments; `inBlock` carries an open /* */ comment to the next line.
std::string withoutComments(const std::string& line, bool& inBlock) {
    std::string code;
    for (size_t i = 0; i < line.size(); ++i) {
        if (inBlock) {
            if (line.compare(i, 2, "*/") == 0) {
                inBlock = false;
                ++i;
            }
        } else if (line.compare(i, 2, "/*") == 0) {
            inBlock = true;
            ++i;
        } else if (line.compare(i, 2, "//") == 0) {
            break;
        } else {
            code += line[i];
        }
    }
    return code;
}

std::vector<std::string> violations(const fs::path& root) {
    static const std::regex includeLine(R"re(^\s*#\s*include\s*"(([A-Za-z0-9_]+)/[^"]+)")re");
    static const std::regex systemLine(R"(^\s*#\s*include\s*<([^>]+)>)");
    std::vector<std::string> found;
    for (const auto& [folder, level] : levels()) {
        const fs::path dir = root / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string rel = fs::relative(entry.path(), root).generic_string();
            const bool publicEngineHeader = folder == "engine" && ext == ".h" && !internalHeaders().count(rel);
            // Only the engine's .cpp files and internal headers reach past its public headers.
            const bool mayUseInternals = folder == "engine" && !publicEngineHeader;
            std::ifstream in(entry.path());
            std::string line;
            bool inBlock = false;
            for (int n = 1; std::getline(in, line); ++n) {
                const std::string code = withoutComments(line, inBlock);
                std::smatch m;
                bool bad = false;
                if (std::regex_search(code, m, includeLine))
                    bad = !mayInclude(folder, m[2].str()) || (!mayUseInternals && internalHeaders().count(m[1].str()));
                else if (std::regex_search(code, m, systemLine))
                    bad = !mayIncludeSystem(folder, entry.path(), m[1].str()) ||
                          (publicEngineHeader && std::regex_search(m[1].str(), libraryHeader()));
                else
                    bad = publicEngineHeader && namesLibrary(code);
                if (bad) found.push_back(rel + ":" + std::to_string(n) + ": " + line);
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

TEST(Layering, PublicEngineHeadersNeitherIncludeNorNameTheLibraries) {
    const fs::path root = fs::temp_directory_path() / ("layering-public-" + std::to_string(::getpid()));
    fs::remove_all(root);
    for (const char* dir : {"engine/render", "engine/text", "engine/media", "screens"}) fs::create_directories(root / dir);
    auto write = [&](const char* path, const char* text) { std::ofstream(root / path) << text; };
    write("engine/render/RendererSdl.h", "#include <SDL.h>\nSDL_Texture* sdlTexture();\n");  // internal: fine
    write("engine/render/Renderer.cpp", "#include \"engine/render/RendererSdl.h\"\n");
    write("engine/render/Sprite.h",
          "#include <vector>\n"
          "#include <SDL.h>\n"                          // 2
          "// drawn with SDL_RenderCopyF, and Mix_Chunk in a comment\n"
          "/* SDL_Rect\n   SDL_FRect */ int x;\n"
          "struct SDL_Texture;\n"                       // 6
          "    SDL_Rect src;  // TTF_Font\n");          // 7
    write("engine/text/Label.h", "#include \"engine/text/Font.h\"\ntypedef struct _TTF_Font TTF_Font;\n");
    write("engine/media/Video.h", "#include <libavformat/avformat.h>\nAVFrame* frame;\nvoid* m;  // CURLM*\n");
    write("screens/KelTop.cpp", "#include \"engine/render/RendererSdl.h\"\n#include \"engine/render/Sprite.h\"\n");
    auto bad = violations(root);
    std::sort(bad.begin(), bad.end());
    fs::remove_all(root);
    const std::vector<std::string> expected = {
        "engine/media/Video.h:1: #include <libavformat/avformat.h>",
        "engine/media/Video.h:2: AVFrame* frame;",
        "engine/render/Sprite.h:2: #include <SDL.h>",
        "engine/render/Sprite.h:6: struct SDL_Texture;",
        "engine/render/Sprite.h:7:     SDL_Rect src;  // TTF_Font",
        "engine/text/Label.h:1: #include \"engine/text/Font.h\"",
        "engine/text/Label.h:2: typedef struct _TTF_Font TTF_Font;",
        "screens/KelTop.cpp:1: #include \"engine/render/RendererSdl.h\"",
    };
    EXPECT_EQ(bad, expected) << joined(bad);
}

TEST(Layering, EveryListedInternalHeaderExists) {
    for (const std::string& h : internalHeaders())
        EXPECT_TRUE(fs::is_regular_file(fs::path(KALOA_SOURCE_DIR) / h)) << h << " is listed but gone";
}

}  // namespace
