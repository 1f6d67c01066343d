/*
 * Starts a program and exchanges text with it over two pipes. The members are set after a
 * successful spawn, so a failed start leaves them at -1 and later calls just report failure.
 * Output arrives through fill() in pending_, and both readers cut from its front, so they can be
 * mixed without losing bytes. finish() and kill9() end in reap(), which resets the object.
 */
#include "support/PipedChild.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

PipedChild::PipedChild(const std::vector<std::string>& args, const std::string& errorFile) {
    if (args.empty()) return;
    int in[2], out[2];
    if (pipe2(in, O_CLOEXEC) != 0) return;
    if (pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        return;
    }
    // argv points into these strings, so copy must stay unchanged until the spawn returns.
    std::vector<std::string> copy = args;
    std::vector<char*> argv;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    // The duplicates lose close-on-exec; the pipes' own ends close at exec.
    posix_spawn_file_actions_adddup2(&fa, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    if (!errorFile.empty())
        posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, errorFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    // The child has its own duplicates. Were out[1] kept open here, reading the output would never
    // reach its end.
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(in[1]);
        close(out[0]);
        return;
    }
    pid_ = pid;
    in_ = in[1];
    out_ = out[0];
}

PipedChild::~PipedChild() { kill9(); }

bool PipedChild::write(const std::string& text) {
    if (in_ < 0) return false;
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(in_, text.data() + done, text.size() - done);
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool PipedChild::fill() {
    if (out_ < 0) return false;
    char buf[512];
    const ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) return false;
    pending_.append(buf, static_cast<size_t>(n));
    return true;
}

// A last line without a newline is not handed out: after "a\nb" the calls give a, then false, and
// b stays pending.
bool PipedChild::readLine(std::string& line) {
    size_t end;
    while ((end = pending_.find('\n')) == std::string::npos)
        if (!fill()) return false;
    line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return true;
}

bool PipedChild::readUntil(const std::string& marker, std::string& got) {
    // Each search covers all of pending_, so a marker split between two reads is still found.
    size_t at;
    while ((at = pending_.find(marker)) == std::string::npos)
        if (!fill()) {
            got += pending_;
            pending_.clear();
            return false;
        }
    got += pending_.substr(0, at + marker.size());
    pending_.erase(0, at + marker.size());
    return true;
}

// Both pipes closed before the wait: a child still writing gets an error, not a wait on
// a reader that is waiting for it.
void PipedChild::reap(int* status) {
    for (int* fd : {&in_, &out_}) {
        if (*fd >= 0) close(*fd);
        *fd = -1;
    }
    if (pid_ > 0) waitpid(pid_, status, 0);
    pid_ = -1;
    pending_.clear();
}

int PipedChild::finish() {
    if (pid_ <= 0) return -1;
    int status = 0;
    reap(&status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void PipedChild::kill9() {
    // After reap() pid_ is -1, so a pid the system may have reused is not signalled.
    if (pid_ > 0) kill(pid_, SIGKILL);
    reap(nullptr);
}

}  // namespace testing_support
