/*
 * Runs the server on port 0 and learns the port it got from the address it prints. The constructor
 * waits until that address is complete, the output ends or ten seconds pass; without one port_
 * stays 0 and running() is false. When KALOA_SERVER_BIN is not defined nothing is started.
 */
#include "support/ServerProcess.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <vector>

extern char** environ;

ServerProcess::ServerProcess(const std::string& version, const std::string& program) {
#ifdef KALOA_SERVER_BIN
    int fds[2];
    if (pipe(fds) != 0) return;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::string bin = program.empty() ? KALOA_SERVER_BIN : program;
    std::string inbox = std::string(KALOA_BINARY_DIR) + "/test-inbox";
    // The generated content is the normal build's, also for the sanitizer build's server.
    std::string content = std::string(KALOA_RESOURCES_DIR) + "/server";
    std::vector<std::string> args = {bin, "--port", "0", "--version", version, "--inbox", inbox, "--content", content};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // With the parent's write end closed, read() returns 0 once the server has exited, and the
    // loop stops before the deadline.
    close(fds[1]);
    out_ = fds[0];
    if (rc != 0) return;
    pid_ = pid;
    // The server prints "... listening on http://127.0.0.1:PORT" once it has bound.
    std::string text;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0) continue;
        char buf[256];
        ssize_t n = read(out_, buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        size_t at = text.find("http://127.0.0.1:");
        if (at != std::string::npos) {
            // 17 is the length of the searched text, so from is the first digit.
            size_t from = at + 17, to = from;
            while (to < text.size() && text[to] >= '0' && text[to] <= '9') ++to;
            // A number at the very end of the buffer may be cut: "80" could become "8080" with the
            // next read. A character after the digits shows it is whole.
            if (to < text.size()) {
                port_ = std::atoi(text.substr(from, to - from).c_str());
                break;
            }
        }
    }
#else
    (void)version;
    (void)program;
#endif
}

ServerProcess::~ServerProcess() {
    stop();
    if (out_ >= 0) close(out_);
}

void ServerProcess::stop() {
    // Makes a second call harmless, such as the destructor's after an explicit stop().
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
}

std::string ServerProcess::url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}
