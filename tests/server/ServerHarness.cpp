/*
 * Starts the server binary with its output on pipes and talks to it over plain loopback sockets,
 * so that tests see exit codes, log text and raw HTTP answers. A run that ends by itself is
 * drained and then reaped, while a long-lived server has two reader threads that fill its output
 * strings under one mutex and wake the waiting callers. The port is learned from the announcement
 * on standard output, so start() has to succeed before port() is of use. Each request opens its
 * own connection and reads until the other side closes it.
 */
#include "ServerHarness.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

namespace srvtest {

namespace {

// `out` and `err` are the read ends of the child's pipes and belong to the caller. A pid of -1
// means that nothing was started.
struct Child {
    pid_t pid = -1;
    int out = -1, err = -1;
};

Child spawnServer(const std::vector<std::string>& args) {
    int outPipe[2], errPipe[2];
    // O_CLOEXEC keeps the original pipe ends out of spawned processes. A write end held by another
    // child would delay the end of file that the readers wait for. The copies made by dup2 on 1
    // and 2 do not carry the flag.
    if (::pipe2(outPipe, O_CLOEXEC) != 0 || ::pipe2(errPipe, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&fa, errPipe[1], 2);
    std::vector<std::string> all{serverBinary()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    Child c;
    if (posix_spawn(&c.pid, argv[0], &fa, nullptr, argv.data(), environ) != 0) c.pid = -1;
    // The parent's write ends are closed next. If they stayed open, read() would not report end of
    // file even after the child had exited.
    posix_spawn_file_actions_destroy(&fa);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    c.out = outPipe[0];
    c.err = errPipe[0];
    return c;
}

// An exit with 1 gives 1, a death by SIGTERM gives 143, and -1 means that waitpid failed. The call
// blocks and reaps the child, so it works once per pid.
int waitExit(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Reads until end of file or an error and then closes `fd`, so the caller must not use it again. A
// receive timeout also ends the loop, and what came before it is returned.
std::string drain(int fd) {
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) s.append(buf, size_t(n));
    ::close(fd);
    return s;
}

}  // namespace

std::string serverBinary() {
    if (const char* other = std::getenv("KALOA_TEST_SERVER_BIN"); other && *other) return other;
#ifdef KALOA_SERVER_BIN
    return KALOA_SERVER_BIN;
#else
    // posix_spawn does not search PATH, so this name is looked up in the working directory.
    return "kaloa-server";
#endif
}

Reply parseReply(const std::string& raw) {
    Reply r;
    auto headEnd = raw.find("\r\n\r\n");
    // The prefix is nine characters long, so the status digits start at offset 9: "HTTP/1.1 206
    // ..." gives 206.
    if (raw.compare(0, 9, "HTTP/1.1 ") != 0 || headEnd == std::string::npos) return r;
    r.status = std::atoi(raw.substr(9, 3).c_str());
    std::istringstream lines(raw.substr(0, headEnd));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string name = line.substr(0, colon);
        // The cast matters because tolower is undefined for negative char values.
        for (auto& ch : name) ch = char(std::tolower(static_cast<unsigned char>(ch)));
        auto v = line.find_first_not_of(' ', colon + 1);
        // "Content-Range: bytes 0-9/1000" is stored as content-range with the value "bytes
        // 0-9/1000". When a name is repeated, the last value wins.
        r.headers[name] = v == std::string::npos ? "" : line.substr(v);
    }
    // The body is whatever follows the blank line; Content-Length is not checked and chunked
    // encoding is not undone.
    r.body = raw.substr(headEnd + 4);
    return r;
}

int connectLoopback(int port, bool ipv6) {
    int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int rc;
    if (ipv6) {
        sockaddr_in6 a{};
        a.sin6_family = AF_INET6;
        a.sin6_port = htons(uint16_t(port));
        a.sin6_addr = in6addr_loopback;
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        rc = ::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    if (rc != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

Reply request(int port, const std::string& method, const std::string& target,
              const std::vector<std::string>& extraHeaders, const std::string& body, bool ipv6) {
    int fd = connectLoopback(port, ipv6);
    if (fd < 0) return {};
    // The limit of 20 s applies to each read, so a silent server cannot hang the test.
    timeval tv{20, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // Connection: close makes the server end the connection, and that is the end of file drain()
    // waits for.
    std::string req = method + " " + target + " HTTP/1.1\r\nHost: localhost\r\nConnection: close\r\n";
    for (auto& h : extraHeaders) req += h + "\r\n";
    if (!body.empty()) req += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    req += "\r\n" + body;
    ::send(fd, req.data(), req.size(), MSG_NOSIGNAL);
    return parseReply(drain(fd));
}

RunResult runToExit(const std::vector<std::string>& args) {
    Child c = spawnServer(args);
    std::string err;
    // Both pipes are read at the same time. Read one after the other, a child that fills the
    // second pipe would block there, and the first would never reach its end.
    std::thread t([&] { err = drain(c.err); });
    std::string out = drain(c.out);
    t.join();
    return {waitExit(c.pid), out, err};
}

// Port 0 lets the system choose, and port_ is then taken from the announcement. After a failed
// wait the child is still running until stop() or the destructor ends it.
bool RunningServer::start(std::vector<std::string> args, std::string& failure) {
    bool hasPort = false;
    for (auto& a : args) hasPort = hasPort || a == "--port";
    if (!hasPort) args.insert(args.end(), {"--port", "0"});
    Child c = spawnServer(args);
    if (c.pid <= 0) {
        failure = "cannot start " + serverBinary();
        return false;
    }
    pid_ = c.pid;
    out_ = c.out;
    err_ = c.err;
    auto reader = [this](int fd, std::string& into) {
        char buf[4096];
        ssize_t n;
        // The read happens without the lock; only the append holds it, so callers can look at the
        // output while the server is silent.
        while ((n = ::read(fd, buf, sizeof buf)) > 0) {
            std::lock_guard<std::mutex> lock(mutex_);
            into.append(buf, size_t(n));
            changed_.notify_all();
        }
    };
    outReader_ = std::thread(reader, out_, std::ref(output_));
    errReader_ = std::thread(reader, err_, std::ref(errors_));
    std::unique_lock<std::mutex> lock(mutex_);
    const std::string marker = "listening on http://";
    // A read can end in the middle of the announcement. Waiting for the "/ " behind the marker
    // ensures that the port number has arrived whole.
    changed_.wait_for(lock, std::chrono::seconds(30), [&] {
        auto at = output_.find(marker);
        return at != std::string::npos && output_.find("/ ", at) != std::string::npos;
    });
    auto at = output_.find(marker);
    if (at == std::string::npos) {
        failure = "no announcement within 30 s; stdout: " + output_ + " stderr: " + errors_;
        return false;
    }
    // http://HOST:PORT/ with HOST possibly in brackets.
    auto slash = output_.find("/ ", at);
    auto colon = output_.rfind(':', slash);
    port_ = std::atoi(output_.substr(colon + 1, slash - colon - 1).c_str());
    return port_ > 0;
}

// The log line travels through a pipe and can arrive after the HTTP answer, hence the wait. The
// search covers the output since the start, so an equal earlier line matches too.
bool RunningServer::logHas(const std::string& line) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5),
                             [&] { return output_.find(line + "\n") != std::string::npos; });
}

bool RunningServer::errorsHave(const std::string& text) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(5), [&] { return errors_.find(text) != std::string::npos; });
}

std::string RunningServer::output() {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
}

std::string RunningServer::errors() {
    std::lock_guard<std::mutex> lock(mutex_);
    return errors_;
}

// The order matters: the exit of the server closes its pipe ends, which lets the readers finish,
// and only after the joins are the descriptors closed. A second call finds pid_ at -1 and returns
// at once.
int RunningServer::stop() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int code = waitExit(pid_);
    pid_ = -1;
    if (outReader_.joinable()) outReader_.join();
    if (errReader_.joinable()) errReader_.join();
    ::close(out_);
    ::close(err_);
    return code;
}

void writeFile(const fs::path& p, const std::string& data) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << data;
}

// A file that cannot be opened reads as an empty string.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The process id keeps parallel runs apart, and leftovers under the same name are removed first.
TempDir::TempDir(const std::string& name)
    : path(fs::temp_directory_path() / ("kaloa-" + name + "-" + std::to_string(::getpid()))) {
    fs::remove_all(path);
    fs::create_directories(path);
}

TempDir::~TempDir() {
    // The overload with an error code does not throw on a failed removal, which a destructor must
    // not do.
    std::error_code ec;
    fs::remove_all(path, ec);
}

std::string movieBytes(std::size_t size) {
    std::string s(size, '\0');
    // i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern. Offset 0 holds 0, but
    // offset 256 holds (1792 + 1) & 0xff = 1.
    for (size_t i = 0; i < s.size(); ++i) s[i] = char((i * 7 + i / 251) & 0xff);
    return s;
}

}  // namespace srvtest
