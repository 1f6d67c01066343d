// The Debian package made by CPack: its files and the dependencies dpkg-shlibdeps found.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// Runs a command and returns its standard output. The status is -1 if popen() fails, otherwise the
// raw value of pclose(), where 0 means a clean exit and exit code 1 shows up as 256.
std::string output(const std::string& command, int& status) {
    std::string out;
    status = -1;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        status = pclose(p);
    }
    return out;
}

TEST(Package, DebianPackageHoldsTheGameAndDependsOnItsLibraries) {
#ifdef KALOA_SANITIZED_BUILD
    GTEST_SKIP() << "the package is built and checked by the normal build; this build's programs link the "
                    "sanitizer runtimes, which no player's system has";
#endif
    // Named after the process id so that two runs do not share a folder, and cleared in case an
    // old one is left.
    const fs::path dir = fs::path(KALOA_BINARY_DIR) / ("test-package-" + std::to_string(getpid()));
    fs::remove_all(dir);
    int status = 0;
    // Uncompressed here: the test is about what goes in, not how small it gets.
    const std::string log = output(std::string("'") + KALOA_CPACK + "' --config '" + KALOA_BINARY_DIR +
                                       "/CPackConfig.cmake' -B '" + dir.string() + "' -D CPACK_OUTPUT_FILE_PREFIX='" +
                                       (dir / "out").string() + "' -D CPACK_DEBIAN_COMPRESSION_TYPE=none 2>&1",
                                   status);
    ASSERT_EQ(status, 0) << log;
    // The name holds the version and the architecture, so this line has to change along with the
    // package version and expects a build for amd64.
    const fs::path deb = dir / "out" / "kaloa-beach_1.0.0_amd64.deb";
    ASSERT_TRUE(fs::exists(deb)) << log;

    // Lists the contents in the style of tar, one entry per line with the path after a space. The
    // checks below search for that space plus the path, which pins the start of the path.
    const std::string files = output("dpkg-deb -c '" + deb.string() + "'", status);
    ASSERT_EQ(status, 0);
    for (const char* f : {"./usr/bin/kaloa-beach", "./usr/bin/kaloa-server", "./usr/bin/kaloa-beach-launcher",
                          "./usr/share/applications/com.kaloabeach.KaloaBeach.desktop",
                          "./usr/share/metainfo/com.kaloabeach.KaloaBeach.metainfo.xml",
                          "./usr/share/icons/hicolor/256x256/apps/com.kaloabeach.KaloaBeach.png",
                          "./usr/share/kaloa-beach/kaloa.conf", "./usr/share/kaloa-beach/Resources/UI/title.png",
                          "./usr/share/kaloa-beach/Resources/server/movies/"})
        EXPECT_NE(files.find(std::string(" ") + f), std::string::npos) << f;
    EXPECT_EQ(files.find(".stamps"), std::string::npos);
    EXPECT_EQ(files.find("./usr/lib"), std::string::npos) << "the game links its own code statically";

    // Asked for one field, dpkg-deb prints just its value. Names below that end in "(>=" must also
    // carry a minimum version; for the others the name is enough.
    const std::string depends = output("dpkg-deb -f '" + deb.string() + "' Depends", status);
    ASSERT_EQ(status, 0);
    // What the programs link, as found by dpkg-shlibdeps, with versions.
    for (const char* lib : {"libc6 (>=", "libsdl2-2.0-0 (>=", "libsdl2-image-2.0-0", "libsdl2-mixer-2.0-0",
                            "libsdl2-ttf-2.0-0", "libavcodec", "libavformat", "libswscale", "libcurl4",
                            "libsqlite3-0", "libtinyxml2", "zlib1g"})
        EXPECT_NE(depends.find(lib), std::string::npos) << lib << " missing from: " << depends;
    // Players need the runtime libraries, not the development packages.
    EXPECT_EQ(depends.find("-dev"), std::string::npos) << depends;
    // Asked for two fields, dpkg-deb puts the field name before each value, hence the search for
    // "Section: games".
    const std::string section = output("dpkg-deb -f '" + deb.string() + "' Section Architecture", status);
    EXPECT_NE(section.find("Section: games"), std::string::npos) << section;
    // Reached only when no ASSERT failed, since those return early; after such a failure the
    // folder stays on disk.
    fs::remove_all(dir);
}

}  // namespace
