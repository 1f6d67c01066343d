#pragma once
// kaloa-server as the game and a browser see it: the real binary on a free
// port and raw HTTP/1.1 over loopback.
#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace srvtest {
namespace fs = std::filesystem;

// KALOA_TEST_SERVER_BIN runs the suite against another build (to measure an
// older server with the same tests); the one built here otherwise.
std::string serverBinary();

struct Reply {
    int status = 0;
    std::map<std::string, std::string> headers;  // names lower-cased
    std::string body;
    std::string header(const std::string& n) const {
        auto it = headers.find(n);
        return it == headers.end() ? "" : it->second;
    }
};

// Splits one raw answer; status 0 when it is not a whole HTTP answer head.
Reply parseReply(const std::string& raw);

// A blocking TCP connection to 127.0.0.1 (or ::1 with `ipv6`), -1 on failure.
int connectLoopback(int port, bool ipv6 = false);

// One request on its own connection, target sent exactly as given; reads to EOF.
Reply request(int port, const std::string& method, const std::string& target,
              const std::vector<std::string>& extraHeaders = {}, const std::string& body = "", bool ipv6 = false);

struct RunResult {
    int code;
    std::string out, err;
};
// Runs the binary to its end (export, bad options, a taken port).
RunResult runToExit(const std::vector<std::string>& args);

// A server started with `args` (plus --port 0 unless given) and its output.
class RunningServer {
public:
    RunningServer() = default;
    ~RunningServer() { stop(); }
    RunningServer(const RunningServer&) = delete;
    RunningServer& operator=(const RunningServer&) = delete;

    // False (with the output in `failure`) when it does not announce itself in 30 s.
    bool start(std::vector<std::string> args, std::string& failure);
    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    // Waits up to 5 s for `line` (a whole line, or its end) in standard output.
    bool logHas(const std::string& line);
    // Waits up to 5 s for `text` in standard error. What the server wrote there before it
    // announced itself on standard output may still be in the pipe: the two are read apart.
    bool errorsHave(const std::string& text);
    std::string output();
    std::string errors();
    // SIGTERM, then the exit code (128+signal when killed); -1 if not running.
    int stop();

private:
    pid_t pid_ = -1;
    int port_ = 0;
    int out_ = -1, err_ = -1;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string output_, errors_;
    std::thread outReader_, errReader_;
};

void writeFile(const fs::path& p, const std::string& data);
std::string readFile(const fs::path& p);
// A temporary folder removed with the object.
struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& name);
    ~TempDir();
};

// A movie whose bytes differ from offset to offset, so a wrong slice shows.
std::string movieBytes(std::size_t size = 1000);

}  // namespace srvtest
