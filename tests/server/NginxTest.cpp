// The --export tree behind nginx answers the game exactly as kaloa-server
// does: the version check, the walkthrough pages and the movies with Range.
// nginx runs on a free loopback port with its own configuration and folders.
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HintFixture.h"
#include "ServerHarness.h"

// posix_spawn takes the environment as an argument; passing environ hands nginx the one this test
// runs in.
extern char** environ;

namespace {
using namespace srvtest;

// Takes the first of the fixed paths that this process may execute. PATH is not searched, and the
// empty string means not found, which the test turns into a skip.
std::string findNginx() {
    for (const char* p : {"/usr/sbin/nginx", "/usr/bin/nginx", "/usr/local/sbin/nginx"})
        if (::access(p, X_OK) == 0) return p;
    return "";
}

// Port 0 in the bind lets the kernel choose a free port, and getsockname reads the choice back.
// The socket is closed before the return, so another process can take the port before nginx binds
// it; Nginx::start retries for that reason.
int freeLoopbackPort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

// The search resumes behind the inserted text, so a replacement that itself contains `from` is not
// expanded again. `from` must not be empty, since an empty string is found at every position.
std::string replaceAll(std::string s, const std::string& from, const std::string& to) {
    for (auto at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size())) s.replace(at, from.size(), to);
    return s;
}

// nginx in the foreground, one process, every file of its own under `dir`.
class Nginx {
public:
    // Writes the configuration, spawns nginx and polls until it answers HTTP, up to three times
    // with a new port for each attempt. `site` must still contain @LISTEN@, which is filled in
    // here because the port is chosen here.
    bool start(const std::string& binary, const fs::path& dir, const std::string& site, std::string& failure) {
        fs::create_directories(dir / "temp");
        for (int attempt = 0; attempt < 3; ++attempt) {
            port_ = freeLoopbackPort();
            // With daemon and master_process off, nginx stays in the spawned process, so pid_ is
            // the process that waitpid and kill have to deal with. The temp paths keep nginx out
            // of its built-in folders, which an ordinary user often cannot write to.
            const std::string conf =
                "daemon off;\nmaster_process off;\nworker_processes 1;\npid " + (dir / "nginx.pid").string() +
                ";\nerror_log " + (dir / "error.log").string() + " warn;\nevents { worker_connections 128; }\n" +
                "http {\n  access_log off;\n" +
                "  client_body_temp_path " + (dir / "temp/body").string() + ";\n" +
                "  proxy_temp_path " + (dir / "temp/proxy").string() + ";\n" +
                "  fastcgi_temp_path " + (dir / "temp/fastcgi").string() + ";\n" +
                "  uwsgi_temp_path " + (dir / "temp/uwsgi").string() + ";\n" +
                "  scgi_temp_path " + (dir / "temp/scgi").string() + ";\n" +
                replaceAll(site, "@LISTEN@", "127.0.0.1:" + std::to_string(port_)) + "}\n";
            writeFile(dir / "nginx.conf", conf);
            // -e names the log for messages written before the configuration has been read, so a
            // broken configuration also leaves its reason in error.log.
            std::vector<std::string> args = {binary, "-p", dir.string(), "-e", (dir / "error.log").string(), "-c",
                                             (dir / "nginx.conf").string()};
            std::vector<char*> argv;
            // The pointers lead into the strings of `args`, which must stay unchanged until the
            // spawn.
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
                failure = "cannot run " + binary;
                return false;
            }
            // The pauses add up to about 5 s (100 times 50 ms). A status other than 0 is enough,
            // even an error page, because it shows that nginx is accepting and answering.
            for (int i = 0; i < 100; ++i) {
                if (request(port_, "GET", "/app/kaloa/xmldata.xml").status != 0) return true;
                int status = 0;
                if (::waitpid(pid_, &status, WNOHANG) == pid_) break;  // failed, perhaps the port was taken
                ::usleep(50 * 1000);
            }
            stop();
        }
        failure = "nginx did not start: " + readFile(dir / "error.log");
        return false;
    }
    int port() const { return port_; }
    // Waits until the process is gone, so its port and files are no longer in use on return.
    // Resetting pid_ makes a second call, such as the one from the destructor, do nothing.
    void stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    ~Nginx() { stop(); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
};

TEST(Export, NginxServesTheExportLikeKaloaServer) {
    const std::string nginx = findNginx();
    if (nginx.empty())
        GTEST_SKIP() << "nginx is not installed here (Debian package nginx-light, in the package list of ./kaloa); "
                        "the export cannot be compared with it";

    TempDir temp("nginx");
    const fs::path res = temp.path / "Resources", content = temp.path / "content", out = temp.path / "export";
    Step step{"01", {}, {}};
    // The characters <, > and & must come out the same from both servers, and the language code at
    // the end makes a page in the wrong language show up as a different body.
    for (const char* l : {"ja", "en", "fr"}) step.hint1[l] = std::string("Look <here> & there ") + l;
    writeHintFixture(res, {step});
    writeFile(content / "movies/1_02barRound.mp4", movieBytes());
    // The export run and the live server share these options, so a difference in the answers
    // cannot come from different content or another version number.
    const std::vector<std::string> common = {"--content", content.string(), "--resources", res.string(),
                                             "--inbox", (temp.path / "data").string(), "--version", "1.4.2"};

    std::vector<std::string> exportArgs = common;
    exportArgs.insert(exportArgs.end(), {"--export", out.string()});
    RunResult exported = runToExit(exportArgs);
    ASSERT_EQ(exported.code, 0) << exported.err;

    RunningServer kaloa;
    std::string failure;
    ASSERT_TRUE(kaloa.start(common, failure)) << failure;

    // @KALOA@ needs the port of the running server, so kaloa has to be started first. @LISTEN@ is
    // left in place for Nginx::start.
    const std::string site = replaceAll(
        replaceAll(readFile(fs::path(KALOA_SOURCE_DIR) / "server/nginx-site.conf"), "@ROOT@", out.string()),
        "@KALOA@", "127.0.0.1:" + std::to_string(kaloa.port()));
    // Declared after temp and kaloa and therefore destroyed before them: nginx stops before its
    // folder is removed.
    Nginx web;
    ASSERT_TRUE(web.start(nginx, temp.path / "nginx", site, failure)) << failure;

    struct Case {
        const char* path;
        const char* range;  // nullptr: none
    };
    // No expected results are listed, as the answer of kaloa-server is the expectation. The movie
    // has 1000 bytes, so 990- and -10 both ask for the last ten, 995-5000 is cut to 995-999, and
    // 1000- begins just past the end.
    const Case cases[] = {
        {"/app/kaloa/xmldata.xml", nullptr},
        {"/walk2/kaloa_beach/kaloabeach/", nullptr},
        {"/walk2/kaloa_beach/kaloabeach01/", nullptr},
        {"/fr/walk2/kaloa_beach/kaloabeach01/", nullptr},
        {"/en/walk2/kaloa_beach/kaloabeach01", nullptr},
        {"/walk2/kaloa_beach/img/pic0.jpg", nullptr},
        {"/walk2/kaloa_beach/kaloabeach99/", nullptr},
        {"/fr/walk2/kaloa_beach/kaloabeach99/", nullptr},
        {"/style.css", nullptr},
        {"/app/kaloa/1_02barRound.mp4", nullptr},
        {"/app/kaloa/1_02barRound.mp4", "bytes=0-9"},
        {"/app/kaloa/1_02barRound.mp4", "bytes=990-"},
        {"/app/kaloa/1_02barRound.mp4", "bytes=-10"},
        {"/app/kaloa/1_02barRound.mp4", "bytes=995-5000"},
        {"/app/kaloa/1_02barRound.mp4", "bytes=-5000"},
        {"/app/kaloa/1_02barRound.mp4", "bytes=999-999"},
        {"/app/kaloa/1_02barRound.mp4", "bytes=0-1,5-6"},
        {"/app/kaloa/1_02barRound.mp4", "bytes=1000-"},
        {"/app/kaloa/1_02barRound.mp4", "items=0-9"},
        {"/app/kaloa/missing.mp4", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.range ? std::string(" ") + c.range : ""));
        std::vector<std::string> h;
        if (c.range) h.push_back(std::string("Range: ") + c.range);
        Reply ours = request(kaloa.port(), "GET", c.path, h);
        Reply theirs = request(web.port(), "GET", c.path, h);
        // Two failed requests would both have status 0 and compare as equal, so the reference
        // answer must be a real one.
        ASSERT_NE(ours.status, 0);
        EXPECT_EQ(theirs.status, ours.status);
        // header() gives an empty string for an absent header, so this also fails when just one of
        // the two sends Content-Range.
        EXPECT_EQ(theirs.header("content-range"), ours.header("content-range"));
        if (ours.status == 416) continue;  // the error texts differ; the game reads neither
        EXPECT_EQ(theirs.header("content-type"), ours.header("content-type"));
        EXPECT_EQ(theirs.header("content-length"), ours.header("content-length"));
        if (ours.status == 200 && std::string(c.path).find(".mp4") != std::string::npos) {
            EXPECT_EQ(theirs.header("accept-ranges"), "bytes");  // the video player needs it to seek
        }
        // A 404 page under walk2 must match byte for byte. For other 404 answers, such as
        // missing.mp4, only the status and the headers above are compared.
        if (ours.status != 404 || std::string(c.path).find("walk2") != std::string::npos) {
            EXPECT_TRUE(theirs.body == ours.body) << "bodies differ";
        }
    }

    // A form sent through nginx reaches kaloa-server and is stored there.
    Reply sent = request(web.port(), "POST", "/forms/bug", {"Content-Type: application/x-www-form-urlencoded"},
                         "text=via+nginx&lang=en");
    EXPECT_EQ(sent.status, 200);
    EXPECT_NE(sent.body.find("Thank you"), std::string::npos);
    // Asked of kaloa-server directly. The form encoding writes a space as +, so finding "via
    // nginx" shows that the text was forwarded, decoded and stored.
    Reply admin = request(kaloa.port(), "GET", "/forms/admin");
    EXPECT_NE(admin.body.find("via nginx"), std::string::npos);
    // The message list is not reachable through nginx.
    EXPECT_EQ(request(web.port(), "GET", "/forms/admin").status, 404);
    // Stopped by hand because the destructor drops the exit code. A server killed by SIGTERM
    // instead of ending by itself would give 143 (128 + 15).
    EXPECT_EQ(kaloa.stop(), 0);
}

}  // namespace
