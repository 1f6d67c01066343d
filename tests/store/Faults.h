#pragma once
// Honest faults for store tests: a child process under a file-size limit (the
// kernel refuses with EFBIG, as a full disk refuses with ENOSPC), a child running as
// an unprivileged user, and a real sqlite3 process holding the store's lock.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "support/PipedChild.h"

namespace faults {

struct ChildResult {
    int status = -1;   // exit status; -1 when killed or timed out
    std::string text;  // what the child reported
};

// Runs fn in a child with `seconds` to finish (an alarm ends a hang); fn's return is
// the exit status and `report` comes back to the parent.
inline ChildResult inChild(const std::function<int(std::string& report)>& fn, unsigned seconds = 10) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        alarm(seconds);
        std::string report;
        const int status = fn(report);
        (void)!write(fds[1], report.data(), report.size());
        _exit(status);
    }
    close(fds[1]);
    ChildResult r;
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) r.text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (WIFSIGNALED(status)) r.text += " (killed by signal " + std::to_string(WTERMSIG(status)) + ")";
    return r;
}

// In a child: every later write beyond `bytes` in a file fails with EFBIG.
inline void limitFileSize(rlim_t bytes) {
    signal(SIGXFSZ, SIG_IGN);  // else the kernel kills instead of refusing
    rlimit lim{bytes, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &lim);
}

inline void liftFileSizeLimit() {
    rlimit lim{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &lim);
}

// In this process, for a scope: files cannot grow beyond `bytes`; the limit and the
// signal's handling are put back after.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit lim{bytes, saved_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, oldHandler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    sighandler_t oldHandler_ = SIG_DFL;
};

// In a child: become the unprivileged user 65534 (the suite runs as root, and root
// is never refused a file).
inline bool becomeNobody() { return setgid(65534) == 0 && setuid(65534) == 0; }
constexpr uid_t kNobody = 65534;

// A sqlite3 shell that holds a lock on a database until release() or destruction.
class LockHolder {
public:
    // sql runs first; the holder then answers a marker line so we know it holds the lock.
    LockHolder(const std::string& db, const std::string& sql) : shell_({"sqlite3", "-batch", db}) {
        shell_.write(sql + "\nSELECT 'held';\n");
        std::string got;
        held_ = shell_.readUntil("held", got);
    }
    ~LockHolder() { release(); }
    bool held() const { return held_; }
    void release() {
        if (!shell_.running()) return;
        shell_.write("COMMIT;\n.quit\n");
        shell_.finish();
        held_ = false;
    }

private:
    testing_support::PipedChild shell_;
    bool held_ = false;
};

}  // namespace faults
