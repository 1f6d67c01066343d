// kaloa-server as the game and a browser see it: the real binary on a free
// port, a temporary content folder and raw HTTP/1.1 requests.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {
namespace fs = std::filesystem;

struct Child {
    pid_t pid = -1;
    int out = -1, err = -1;
};

Child spawn(const std::vector<std::string>& args) {
    int outPipe[2], errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&fa, outPipe[0]);
    posix_spawn_file_actions_addclose(&fa, errPipe[0]);
    std::vector<std::string> all{KALOA_SERVER_BIN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    Child c;
    if (posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    c.out = outPipe[0];
    c.err = errPipe[0];
    return c;
}

int waitExit(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string drain(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, size_t(n));
    ::close(fd);
    return s;
}

struct RunResult {
    int code;
    std::string out, err;
};

// Runs the binary to its end (export, bad options, a taken port).
RunResult runToExit(const std::vector<std::string>& args) {
    Child c = spawn(args);
    std::string err;
    std::thread t([&] { err = drain(c.err); });
    std::string out = drain(c.out);
    t.join();
    return {waitExit(c.pid), out, err};
}

struct Reply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;
    std::string header(const std::string& n) const {
        auto it = headers.find(n);
        return it == headers.end() ? "" : it->second;
    }
};

// One request on its own connection, path sent exactly as given.
Reply request(int port, const std::string& method, const std::string& target,
              const std::vector<std::string>& extraHeaders = {}, const std::string& body = "") {
    Reply r;
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return r;
    }
    std::string req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
    for (auto& h : extraHeaders) req += h + "\r\n";
    if (!body.empty()) req += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    req += "\r\n" + body;
    ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
    std::string raw = drain(fd);

    auto headEnd = raw.find("\r\n\r\n");
    if (raw.compare(0, 9, "HTTP/1.1 ") != 0 || headEnd == std::string::npos) return r;
    r.status = std::stoi(raw.substr(9, 3));
    std::istringstream lines(raw.substr(0, headEnd));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        for (auto& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        r.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
    }
    r.body = raw.substr(headEnd + 4);
    return r;
}

void writeFile(const fs::path& p, const std::string& data) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
}

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 1000-byte movie whose bytes differ from offset to offset, so a wrong slice shows.
std::string movieBytes() {
    std::string s(1000, '\0');
    for (size_t i = 0; i < s.size(); ++i) s[i] = char((i * 7 + i / 251) & 0xff);
    return s;
}

// temp/
//   secret.txt, secret.mp4        outside the content root
//   content/movies/1_02barRound.mp4
//   content/movies/escape.mp4     -> ../../secret.mp4 (symlink out of the root)
//   content/escape.txt            -> ../secret.txt
//   content/walk2/kaloa_beach/kaloabeach/step1/index.html, content/pic.png
//   kaloa.conf
class ServerTest : public ::testing::Test {
protected:
    static inline fs::path root;
    static inline Child server;
    static inline int port = 0;
    static inline std::mutex outMutex;
    static inline std::condition_variable outChanged;
    static inline std::string output;
    static inline std::thread reader;

    static fs::path content() { return root / "content"; }

    static void SetUpTestSuite() {
        root = fs::temp_directory_path() / ("kaloa-server-test-" + std::to_string(::getpid()));
        fs::remove_all(root);
        writeFile(root / "secret.txt", "TOP-SECRET");
        writeFile(root / "secret.mp4", "TOP-SECRET");
        writeFile(content() / "movies" / "1_02barRound.mp4", movieBytes());
        writeFile(content() / "walk2/kaloa_beach/kaloabeach/step1/index.html", "<p>step one</p>");
        writeFile(content() / "pic.png", "\x89PNG");
        fs::create_symlink("../../secret.mp4", content() / "movies" / "escape.mp4");
        fs::create_symlink("../secret.txt", content() / "escape.txt");
        // The settings file names the version; the command line picks the port.
        writeFile(root / "kaloa.conf",
                  "# shared settings\nserver_port = 1\napp_version = 2.3.4\nserver_content = content\n"
                  "server_inbox = inbox\nversion_url = http://example.invalid/x\n");

        server = spawn({"--config", (root / "kaloa.conf").string(), "--port", "0"});
        ASSERT_GT(server.pid, 0);
        reader = std::thread([] {
            char buf[4096];
            ssize_t n;
            while ((n = ::read(server.out, buf, sizeof buf)) > 0) {
                std::lock_guard<std::mutex> lock(outMutex);
                output.append(buf, size_t(n));
                outChanged.notify_all();
            }
        });
        std::unique_lock<std::mutex> lock(outMutex);
        const std::string marker = "listening on http://127.0.0.1:";
        outChanged.wait_for(lock, std::chrono::seconds(10),
                            [&] { return output.find(marker) != std::string::npos; });
        auto at = output.find(marker);
        ASSERT_NE(at, std::string::npos) << output;
        port = std::stoi(output.substr(at + marker.size()));
    }

    static void TearDownTestSuite() {
        if (server.pid > 0) {
            ::kill(server.pid, SIGTERM);
            // A crash or a sanitizer report in the server shows up here.
            int code = waitExit(server.pid);
            std::string err = drain(server.err);
            EXPECT_EQ(code, 0) << err;
        }
        if (reader.joinable()) reader.join();
        ::close(server.out);
        fs::remove_all(root);
    }

    // Waits for a request log line; they are written after the reply.
    static bool logHas(const std::string& line) {
        std::unique_lock<std::mutex> lock(outMutex);
        return outChanged.wait_for(lock, std::chrono::seconds(5),
                                   [&] { return output.find(line + "\n") != std::string::npos; });
    }
};

TEST_F(ServerTest, VersionDocumentCarriesTheConfiguredVersion) {
    Reply r = request(port, "GET", "/app/kaloa/xmldata.xml");
    ASSERT_EQ(r.status, 200);
    EXPECT_NE(r.header("content-type").find("xml"), std::string::npos);
    // Read it the way the boot scene does: any top-level element, child "version".
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(r.body.c_str(), r.body.size()), tinyxml2::XML_SUCCESS) << r.body;
    const tinyxml2::XMLElement* top = doc.FirstChildElement();
    ASSERT_NE(top, nullptr);
    const tinyxml2::XMLElement* v = top->FirstChildElement("version");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v->GetText(), "2.3.4");
    EXPECT_TRUE(logHas("GET /app/kaloa/xmldata.xml 200 " + std::to_string(r.body.size())));
}

TEST_F(ServerTest, MovieRanges) {
    const std::string movie = movieBytes();
    struct Case {
        const char* range;
        int status;
        const char* contentRange;  // "" = none expected
        size_t first, length;      // expected body slice when not 416
    };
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
        {"items=0-9", 416, "bytes */1000", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.range ? c.range : "(no Range)");
        std::vector<std::string> h;
        if (c.range) h.push_back(std::string("Range: ") + c.range);
        Reply r = request(port, "GET", "/app/kaloa/1_02barRound.mp4", h);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.header("accept-ranges"), "bytes");
        EXPECT_EQ(r.header("content-range"), c.contentRange);
        if (c.status != 416) {
            EXPECT_EQ(r.header("content-type"), "video/mp4");
            EXPECT_EQ(r.header("content-length"), std::to_string(c.length));
            EXPECT_TRUE(r.body == movie.substr(c.first, c.length)) << "wrong bytes";
        }
    }
    EXPECT_TRUE(logHas("GET /app/kaloa/1_02barRound.mp4 206 10"));

    Reply head = request(port, "HEAD", "/app/kaloa/1_02barRound.mp4");
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.header("content-length"), "1000");
    EXPECT_EQ(head.header("accept-ranges"), "bytes");
    EXPECT_TRUE(head.body.empty());

    EXPECT_EQ(request(port, "GET", "/app/kaloa/missing.mp4").status, 404);
}

TEST_F(ServerTest, NothingOutsideTheContentFolderIsServed) {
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
        if (t == "//") t = "/" + (root / "secret.txt").string();
        SCOPED_TRACE(t);
        Reply r = request(port, "GET", t);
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

TEST_F(ServerTest, FormSubmissionIsStoredAsOneLine) {
    Reply r = request(port, "POST", "/forms/bug", {"Content-Type: application/x-www-form-urlencoded"},
                      "description=door%0Ajammed%09twice&where=room+1");
    ASSERT_EQ(r.status, 200);
    std::string log = readFile(root / "inbox" / "bug.log");
    EXPECT_NE(log.find("description=door\\njammed\\ttwice"), std::string::npos) << log;
    EXPECT_NE(log.find("where=room 1"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST_F(ServerTest, TakenPortFailsWithExitCodeOne) {
    RunResult r = runToExit({"--port", std::to_string(port), "--content", content().string()});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(std::to_string(port)), std::string::npos) << r.err;
    EXPECT_EQ(request(port, "GET", "/app/kaloa/xmldata.xml").status, 200);  // the first one still serves
}

TEST(ServerOptions, BadSettingsAreRefused) {
    const fs::path bad = fs::temp_directory_path() / ("kaloa-bad-" + std::to_string(::getpid()) + ".conf");
    writeFile(bad, "server_port = eighty\n");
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

TEST(ServerOptions, StopsCleanlyOnSignals) {
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        Child c = spawn({"--port", "0", "--content", "/nonexistent"});
        std::string out;
        char buf[512];
        while (out.find("listening") == std::string::npos) {
            ssize_t n = ::read(c.out, buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, size_t(n));
        }
        ::kill(c.pid, sig);
        EXPECT_EQ(waitExit(c.pid), 0);
        ::close(c.out);
        ::close(c.err);
    }
}

TEST_F(ServerTest, ExportWritesWhatTheServerServes) {
    const fs::path out = root / "export";
    RunResult r = runToExit({"--config", (root / "kaloa.conf").string(), "--export", out.string()});
    ASSERT_EQ(r.code, 0) << r.err;

    EXPECT_EQ(readFile(out / "app/kaloa/xmldata.xml"), request(port, "GET", "/app/kaloa/xmldata.xml").body);
    EXPECT_EQ(readFile(out / "app/kaloa/1_02barRound.mp4"), movieBytes());
    EXPECT_EQ(readFile(out / "forms/bug/index.html"), request(port, "GET", "/forms/bug").body);
    EXPECT_EQ(readFile(out / "walk2/kaloa_beach/kaloabeach/step1/index.html"), "<p>step one</p>");
    EXPECT_TRUE(fs::exists(out / "style.css"));
    // Symlinks leading out of the content folder are not followed.
    EXPECT_FALSE(fs::exists(out / "escape.txt"));
    EXPECT_FALSE(fs::exists(out / "app/kaloa/escape.mp4"));
    EXPECT_FALSE(fs::exists(out / "movies"));
}

}  // namespace
