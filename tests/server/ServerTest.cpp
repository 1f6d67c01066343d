// kaloa-server as the game and a browser see it: the version document, the
// movies with Range, the content folder and the export.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "ServerHarness.h"

namespace {
namespace fs = std::filesystem;
using namespace srvtest;

// temp/
//   secret.txt, secret.mp4        outside the content root
//   content/movies/1_02barRound.mp4
//   content/movies/escape.mp4     -> ../../secret.mp4 (symlink out of the root)
//   content/escape.txt            -> ../secret.txt
//   content/walk2/kaloa_beach/kaloabeach/step1/index.html, content/pic.png
//   kaloa.conf
class ServerTest : public ::testing::Test {
protected:
    // One folder and one server are shared by the whole suite: made in SetUpTestSuite, deleted in
    // TearDownTestSuite. Tests must therefore leave the content and the running server as they
    // found them.
    static inline TempDir* temp = nullptr;
    static inline RunningServer* server = nullptr;
    static inline std::string startFailure;  // reported by every test: a suite set-up cannot fail a test
    static inline int port = 0;
    static inline fs::path root;

    static fs::path content() { return root / "content"; }

    // Builds the tree first and starts the server last, so the files, links and settings are in
    // place when it reads them.
    static void SetUpTestSuite() {
        temp = new TempDir("server-test");
        root = temp->path;
        writeFile(root / "secret.txt", "TOP-SECRET");
        writeFile(root / "secret.mp4", "TOP-SECRET");
        writeFile(root / "outside/leak.html", "TOP-SECRET");
        // Stored under movies/ but requested as /app/kaloa/1_02barRound.mp4; the server maps one
        // to the other.
        writeFile(content() / "movies" / "1_02barRound.mp4", movieBytes());
        writeFile(content() / "walk2/kaloa_beach/kaloabeach/step1/index.html", "<p>step one</p>");
        writeFile(content() / "pic.png", "\x89PNG");
        writeFile(content() / "shared-real/guide.html", "<p>guide</p>");
        // A relative link target counts from the folder that holds the link, so ../../ from
        // content/movies leads to the temporary root, and ../ does the same from content.
        fs::create_symlink("../../secret.mp4", content() / "movies" / "escape.mp4");
        fs::create_symlink("../secret.txt", content() / "escape.txt");
        // Linked folders: one inside the root (served), one leading out (never).
        fs::create_symlink("shared-real", content() / "shared");
        fs::create_symlink("../outside", content() / "outside-link");
        // A walk that follows links without remembering where it has been would go round here
        // forever, so the export test also shows that the exporter ends.
        fs::create_symlink("..", content() / "shared-real/up");  // a loop back to the root
        // The settings file names the version; the command line picks the port.
        writeFile(root / "kaloa.conf",
                  "# shared settings\nserver_port = 1\napp_version = 2.3.4\nserver_content = content\n"
                  "server_inbox = inbox\nserver_resources = no-resources\nversion_url = http://example.invalid/x\n");
        server = new RunningServer;
        // server_port = 1 in the file must lose against --port 0. Because --port is given here,
        // RunningServer::start adds none of its own. It can also return false without a text, when
        // the announced port does not parse as a positive number, so a default text is set to keep
        // SetUp from taking that for success.
        if (!server->start({"--config", (root / "kaloa.conf").string(), "--port", "0"}, startFailure) &&
            startFailure.empty())
            startFailure = "the server did not start";
        port = server->port();
    }
    // A failed assertion in SetUp keeps the test body from running, so no test sends requests to a
    // server that is not there.
    void SetUp() override { ASSERT_TRUE(startFailure.empty()) << startFailure; }

    static void TearDownTestSuite() {
        // A crash or a sanitizer report in the server shows up here.
        const int code = server->stop();
        EXPECT_EQ(code, 0) << server->errors();
        delete server;
        delete temp;
    }

    static bool logHas(const std::string& line) { return server->logHas(line); }
};

TEST_F(ServerTest, VersionDocumentCarriesTheConfiguredVersion) {
    Reply r = request(port, "GET", "/app/kaloa/xmldata.xml");
    ASSERT_EQ(r.status, 200);
    EXPECT_NE(r.header("content-type").find("xml"), std::string::npos);
    // Read it the way the boot scene does: any top-level element, child "version".
    tinyxml2::XMLDocument doc;
    // The elements below belong to `doc` and are valid only as long as it lives.
    ASSERT_EQ(doc.Parse(r.body.c_str(), r.body.size()), tinyxml2::XML_SUCCESS) << r.body;
    const tinyxml2::XMLElement* top = doc.FirstChildElement();
    ASSERT_NE(top, nullptr);
    const tinyxml2::XMLElement* v = top->FirstChildElement("version");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->GetText(), "2.3.4");
    // The log line ends with the status and the number of body bytes.
    EXPECT_TRUE(logHas("GET /app/kaloa/xmldata.xml 200 " + std::to_string(r.body.size())));
}

TEST_F(ServerTest, MovieRanges) {
    const std::string movie = movieBytes();
    struct Case {
        const char* range;
        int status;
        const char* contentRange;  // "" = none expected
        // Offset and length within movieBytes(), so a body of the right size taken from the wrong
        // place also fails.
        size_t first, length;      // expected body slice when not 416
    };
    // The last valid offset is 999. -10 means the last ten bytes and gives 1000 - 10 = 990 as the
    // start; a suffix or an end beyond the file is cut to the file and still answered with 206.
    // The 23-digit end does not fit into 64 bits and must be cut as well, not wrap around. A start
    // of 1000, an end before the start and an empty suffix select nothing and give 416.
    const Case cases[] = {
        {nullptr, 200, "", 0, 1000},
        {"bytes=0-9", 206, "bytes 0-9/1000", 0, 10},
        {"bytes=990-", 206, "bytes 990-999/1000", 990, 10},
        {"bytes=-10", 206, "bytes 990-999/1000", 990, 10},
        {"bytes=995-5000", 206, "bytes 995-999/1000", 995, 5},
        {"bytes=-5000", 206, "bytes 0-999/1000", 0, 1000},
        {"bytes=999-999", 206, "bytes 999-999/1000", 999, 1},
        {"bytes=0-99999999999999999999999", 206, "bytes 0-999/1000", 0, 1000},
        {"bytes=0-1,5-6", 200, "", 0, 1000},  // several ranges: the whole file
        {"bytes=1000-", 416, "bytes */1000", 0, 0},
        {"bytes=5-2", 416, "bytes */1000", 0, 0},
        {"bytes=-0", 416, "bytes */1000", 0, 0},
        {"bytes=abc", 416, "bytes */1000", 0, 0},
        {"items=0-9", 200, "", 0, 1000},  // a unit it does not know is ignored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range ? c.range : "(no Range)");
        std::vector<std::string> h;
        if (c.range) h.push_back(std::string("Range: ") + c.range);
        Reply r = request(port, "GET", "/app/kaloa/1_02barRound.mp4", h);
        EXPECT_EQ(r.status, c.status);
        // Expected for each row, also for 416 and for a full answer, so a client can see in any
        // case that ranges are supported.
        EXPECT_EQ(r.header("accept-ranges"), "bytes");
        EXPECT_EQ(r.header("content-range"), c.contentRange);
        if (c.status != 416) {
            EXPECT_EQ(r.header("content-type"), "video/mp4");
            EXPECT_EQ(r.header("content-length"), std::to_string(c.length));
            // EXPECT_TRUE on the comparison keeps a thousand binary bytes out of the failure
            // message.
            EXPECT_TRUE(r.body == movie.substr(c.first, c.length)) << "wrong bytes";
        }
    }
    EXPECT_TRUE(logHas("GET /app/kaloa/1_02barRound.mp4 206 10"));

    // HEAD must announce the same length as GET but send no body.
    Reply head = request(port, "HEAD", "/app/kaloa/1_02barRound.mp4");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("content-length"), "1000");
    EXPECT_EQ(head.header("accept-ranges"), "bytes");
    EXPECT_TRUE(head.body.empty());

    EXPECT_EQ(request(port, "GET", "/app/kaloa/missing.mp4").status, 404);
}

// request() sends the target unchanged. A usual HTTP client might resolve the .. parts itself, and
// the server would never see them.
TEST_F(ServerTest, NothingOutsideTheContentFolderIsServed) {
    // %2e is a dot, %2f a slash and %5c a backslash, so the same climb is tried plain, encoded and
    // with the other separator. The two escape names contain no .. at all; they are links inside
    // the content folder that lead out of it.
    const char* targets[] = {
        "/../secret.txt",
        "/%2e%2e/secret.txt",
        "/%2E%2E%2Fsecret.txt",
        "/walk2/..%2f..%2f..%2fsecret.txt",
        "/..%5csecret.txt",
        "/walk2%5c..%5c..%5csecret.txt",
        "//" ,  // placeholder replaced below with an absolute path
        "/escape.txt",
        "/app/kaloa/escape.mp4",
        "/app/kaloa/..%2f..%2fsecret.mp4",
        "/app/kaloa/%2e%2e/%2e%2e/secret.mp4",
    };
    for (std::string t : targets) {
        // Gives a target such as //tmp/.../secret.txt. If only the first slash were removed, an
        // absolute path would remain, and joining that to a folder with std::filesystem drops the
        // folder.
        if (t == "//") t = "/" + (root / "secret.txt").string();
        SCOPED_TRACE(t);
        Reply r = request(port, "GET", t);
        // Either refusal will do, but a status of 0 fails, so a server that dies on such a target
        // does not pass.
        EXPECT_TRUE(r.status == 400 || r.status == 404) << r.status;
        EXPECT_EQ(r.body.find("TOP-SECRET"), std::string::npos);
    }
}

TEST_F(ServerTest, PagesAndTypes) {
    struct Case {
        const char* path;
        const char* type;
        const char* contains;
    };
    // The fixture writes no files for the forms, the walkthrough list or the style sheet, so the
    // server has to supply these itself. The step1 address ends in a slash and must find
    // index.html in that folder, and pic.png takes its type from the name, as its content is only
    // a few bytes.
    const Case cases[] = {
        {"/forms/bug", "text/html; charset=utf-8", "<form"},
        {"/forms/request/", "text/html; charset=utf-8", "<form"},
        {"/walkthrough/", "text/html; charset=utf-8", "/walk2/kaloa_beach/kaloabeach"},
        {"/style.css", "text/css; charset=utf-8", "body"},
        {"/walk2/kaloa_beach/kaloabeach/step1/", "text/html; charset=utf-8", "step one"},
        {"/pic.png", "image/png", "PNG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Reply r = request(port, "GET", c.path);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.header("content-type"), c.type);
        EXPECT_NE(r.body.find(c.contains), std::string::npos);
    }
    EXPECT_EQ(request(port, "GET", "/walk2/kaloa_beach/kaloabeach/step9/").status, 404);
}

// The suite's own server holds the port, so the second one cannot bind it. Exit code 1 tells a
// reported error from a crash, which would show as 128 plus the signal, and the message has to
// name the port.
TEST_F(ServerTest, TakenPortFailsWithExitCodeOne) {
    RunResult r = runToExit({"--port", std::to_string(port), "--content", content().string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(std::to_string(port)), std::string::npos) << r.err;
    EXPECT_EQ(request(port, "GET", "/app/kaloa/xmldata.xml").status, 200);  // the first one still serves
}

// Needs no running server and so does not use the fixture. A setting accepted by mistake would
// leave a server running, and runToExit would wait for it without a time limit.
TEST(ServerOptions, BadSettingsAreRefused) {
    // The process id in the name keeps parallel runs from sharing the file.
    const fs::path bad = fs::temp_directory_path() / ("kaloa-bad-" + std::to_string(::getpid()) + ".conf");
    writeFile(bad, "server_port = eighty\n");
    // Each row is a whole command line: a version with two parts, one with a letter, a port above
    // 65535, a settings file that does not exist, one with a word for a number, an unknown option
    // and an option without its value.
    const std::vector<std::vector<std::string>> cases = {
        {"--version", "1.0"},
        {"--version", "1.0.x"},
        {"--port", "70000"},
        {"--config", "/nonexistent/kaloa.conf"},
        {"--config", bad.string()},
        {"--bogus"},
        {"--port"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        RunResult r = runToExit(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_FALSE(r.err.empty());
    }
    fs::remove(bad);
}

TEST_F(ServerTest, ExportWritesWhatTheServerServes) {
    // Next to the content folder, not in it, so the export does not become part of what the server
    // serves.
    const fs::path out = root / "export";
    RunResult r = runToExit({"--config", (root / "kaloa.conf").string(), "--export", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;

    // Every exported file is what the live server answers at that address.
    std::size_t files = 0;
    // The iterator does not descend into linked folders by default, so the walk ends even if the
    // export contains links.
    for (const auto& e : fs::recursive_directory_iterator(out)) {
        if (!e.is_regular_file()) continue;
        // The path below the export folder is the address: export/style.css is asked for as
        // /style.css.
        const std::string url = "/" + e.path().lexically_relative(out).string();
        SCOPED_TRACE(url);
        Reply live = request(port, "GET", url);
        EXPECT_EQ(live.status, 200);
        EXPECT_TRUE(live.body == readFile(e.path())) << "export and live server differ";
        ++files;
    }
    // With an empty export the loop would check nothing and the test would pass, so a minimum
    // number of files is required.
    EXPECT_GT(files, 10u);
    // The export is laid out by address, so the movie lies under app/kaloa; the check for a
    // missing movies folder at the end is the other half of this.
    EXPECT_EQ(readFile(out / "app/kaloa/1_02barRound.mp4"), movieBytes());
    EXPECT_EQ(readFile(out / "walk2/kaloa_beach/kaloabeach/step1/index.html"), "<p>step one</p>");
    // A linked folder inside the root is served, so it is exported too.
    EXPECT_EQ(request(port, "GET", "/shared/guide.html").body, "<p>guide</p>");
    EXPECT_EQ(readFile(out / "shared/guide.html"), "<p>guide</p>");
    // Links leading out of the content folder are followed by neither.
    EXPECT_EQ(request(port, "GET", "/outside-link/leak.html").status, 404);
    // The linked folder and the two linked files must be absent altogether, not merely empty.
    EXPECT_FALSE(fs::exists(out / "outside-link"));
    EXPECT_FALSE(fs::exists(out / "escape.txt"));
    EXPECT_FALSE(fs::exists(out / "app/kaloa/escape.mp4"));
    EXPECT_FALSE(fs::exists(out / "movies"));
}

}  // namespace
