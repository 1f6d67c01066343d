/*
 * Checks file lookup, atomic writes, the writable path and the list of missing assets against real
 * files in temporary directories. The lookup tests share a small tree in which one name exists
 * twice, so the answer reveals which search path was tried first. They also repeat lookups around
 * changes of paths, root and files, because found answers are cached and must not outlive the
 * settings they came from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "TempDir.h"
#include "engine/platform/AssetAudit.h"
#include "engine/platform/FileUtils.h"

namespace fs = std::filesystem;

namespace {

// Creates the parent directories first, as an ofstream does not. The stream is a temporary, so the
// file is closed and complete when the statement ends.
void put(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

class SearchPaths : public ::testing::Test {
protected:
    void SetUp() override {
        put(root / "room/main/10.jpg", "main");
        put(root / "UI/10.jpg", "ui");
        put(root / "UI/btn.png", "btn");
        put(root / "top.png", "top");
        put(root / "UI/sub/deep.png", "deep");
        fs::create_directories(root / "UI/dir.png");  // a directory is not an asset
        fu.setResourceRoot(root.path());
        fu.addSearchPath("room/main");
        // Registered with a slash, unlike the path above; the results must still hold a single
        // slash.
        fu.addSearchPath("UI/");
    }
    TempDir root;
    eng::FileUtils fu;
};

}  // namespace

TEST_F(SearchPaths, BareNamesResolveInRegistrationOrder) {
    const std::string r = root.path() + "/";
    struct Case {
        std::string name, expect;
    } cases[] = {
        {"10.jpg", r + "room/main/10.jpg"},  // first match wins
        {"btn.png", r + "UI/btn.png"},
        {"top.png", r + "top.png"},          // the root itself comes last
        {"sub/deep.png", r + "UI/sub/deep.png"},
        {"missing.png", ""},
        {"dir.png", ""},
        {"", ""},
        {r + "UI/btn.png", r + "UI/btn.png"},  // absolute and existing
        {r + "nope.png", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fu.fullPathFor(c.name), c.expect) << c.name;
        // The repeat may be answered from the cache and must agree with the first lookup, for
        // misses too.
        EXPECT_EQ(fu.fullPathFor(c.name), c.expect) << c.name << " (second lookup)";
    }
}

TEST_F(SearchPaths, ChangingPathsOrRootDropsCachedAnswers) {
    // Puts an answer in the cache, so the lookup after the change would expose a stale one.
    EXPECT_EQ(fu.fullPathFor("10.jpg"), root / "room/main/10.jpg");
    fu.clearSearchPaths();
    fu.addSearchPath("UI");
    fu.addSearchPath("room/main");
    EXPECT_EQ(fu.fullPathFor("10.jpg"), root / "UI/10.jpg");
    EXPECT_EQ(fu.searchPaths(), (std::vector<std::string>{"UI", "room/main"}));

    TempDir other;
    put(other / "UI/10.jpg", "other");
    // The search paths stay registered when the root changes and are applied to the new root: UI
    // is still first.
    fu.setResourceRoot(other.path());
    EXPECT_EQ(fu.fullPathFor("10.jpg"), other / "UI/10.jpg");
}

TEST_F(SearchPaths, MissesAreNotCached) {
    // This miss comes before the file exists; remembering it would hide the file written next.
    EXPECT_EQ(fu.fullPathFor("late.png"), "");
    put(root / "UI/late.png", "generated later");
    EXPECT_EQ(fu.fullPathFor("late.png"), root / "UI/late.png");
}

TEST(FileUtils, AtomicWriteReplacesWholeFileAndLeavesNoTemp) {
    TempDir dir;
    const std::string path = dir / "save.bin";
    // The length is given because the text holds a zero byte; without it the string would end
    // after "one".
    const std::string first("one\0two", 7);
    ASSERT_TRUE(eng::FileUtils::writeFileAtomic(path, first));
    EXPECT_EQ(eng::FileUtils::readFile(path), first);
    // Shorter than the first content, so leftover bytes of the old file would show.
    ASSERT_TRUE(eng::FileUtils::writeFileAtomic(path, "2"));
    EXPECT_EQ(eng::FileUtils::readFile(path), "2");
    ASSERT_TRUE(eng::FileUtils::writeFileAtomic(path, ""));
    EXPECT_EQ(eng::FileUtils::readFile(path), "");

    EXPECT_FALSE(eng::FileUtils::writeFileAtomic(dir / "no/such/dir/x", "data"));
    std::vector<std::string> names;
    // Lists the directory after good and failed writes: a forgotten temporary file would appear
    // beside save.bin.
    for (const auto& e : fs::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"save.bin"});

    EXPECT_EQ(eng::FileUtils::readFile(dir / "absent"), std::nullopt);
    // A directory reads as nullopt, which keeps it apart from an empty file, read above as an
    // empty string.
    EXPECT_EQ(eng::FileUtils::readFile(dir.path()), std::nullopt);
}

TEST(FileUtils, WritablePathIsCreatedAndEndsWithSlash) {
    TempDir dir;
    eng::FileUtils fu;
    fu.setWritablePath(dir / "a/b");
    EXPECT_EQ(fu.writablePath(), dir / "a/b/");
    EXPECT_TRUE(fs::is_directory(dir / "a/b"));
}

TEST(FileUtils, DefaultWritablePathFollowsXdg) {
    const char* oldXdg = getenv("XDG_DATA_HOME");
    // Copied because setenv may invalidate the pointer from getenv. `oldXdg` is used later only to
    // tell whether the variable was set, so an unset one is removed again and not left empty.
    const std::string saved = oldXdg ? oldXdg : "";
    setenv("XDG_DATA_HOME", "/xdg/data", 1);
    EXPECT_EQ(eng::FileUtils::defaultWritablePath("kaloa-beach"), "/xdg/data/kaloa-beach");
    setenv("XDG_DATA_HOME", "relative", 1);  // not absolute: ignored
    EXPECT_EQ(eng::FileUtils::defaultWritablePath("kaloa-beach"), std::string(getenv("HOME")) + "/.local/share/kaloa-beach");
    if (oldXdg) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

TEST(AssetAudit, KeepsUniqueEntriesInFirstSeenOrder) {
    // The list is static and may hold entries from earlier tests.
    eng::AssetAudit::clear();
    eng::AssetAudit::noteMissing("sprite", "a.png");
    // Kind and name together form the key: a.png as a sound is a new entry, while the second
    // sprite a.png is dropped.
    eng::AssetAudit::noteMissing("sound", "a.png");
    eng::AssetAudit::noteMissing("sprite", "a.png");
    eng::AssetAudit::noteMissing("font", "x.ttf");
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(eng::AssetAudit::missing(), (std::vector<P>{{"sprite", "a.png"}, {"sound", "a.png"}, {"font", "x.ttf"}}));
    EXPECT_EQ(eng::AssetAudit::report(), "missing sprite: a.png\nmissing sound: a.png\nmissing font: x.ttf\n");
    eng::AssetAudit::clear();
    EXPECT_TRUE(eng::AssetAudit::missing().empty());
}
