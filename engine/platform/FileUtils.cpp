/*
 * Finds assets by name, reads whole files and writes them atomically. A lookup tries the cache,
 * then each resolved directory in registration order, then the root. searchPaths_ keeps the paths
 * as given and searchDirs_ holds the same entries resolved, in step, so that setResourceRoot can
 * rebuild the second from the first. Changing the root or the paths empties the cache. Writes go
 * through a temp file whose name carries the process id, and removeStaleTempFiles parses that same
 * name, so the two must change together.
 */
#include "engine/platform/FileUtils.h"

#include <fcntl.h>
#include <signal.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/core/Log.h"

namespace fs = std::filesystem;

namespace eng {

namespace {

// Directories are joined to names by plain concatenation, so they must end in '/'. An empty string
// becomes "/".
std::string withSlash(std::string s) {
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// /proc/self/exe links to the running binary, so the result does not depend on the working
// directory. If the link cannot be read, the working directory stands in.
std::string exeDir() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

bool isRegularFile(const std::string& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

FileUtils::FileUtils() {
    const char* env = std::getenv("KALOA_RESOURCES");
    if (env && *env) root_ = env;
#ifdef KALOA_DEFAULT_RESOURCES
    else root_ = KALOA_DEFAULT_RESOURCES;
#else
    else root_ = exeDir() + "/Resources";
#endif
    root_ = withSlash(root_);
}

FileUtils& FileUtils::shared() {
    static FileUtils instance;
    return instance;
}

void FileUtils::setResourceRoot(const std::string& dir) {
    root_ = withSlash(dir.empty() ? exeDir() + "/Resources" : dir);
    // Re-resolve relative search paths under the new root.
    std::vector<std::string> paths;
    // The old list must be emptied before re-adding: addSearchPath skips a path that is already
    // listed, so no directory would be resolved again.
    paths.swap(searchPaths_);
    searchDirs_.clear();
    for (const auto& p : paths) addSearchPath(p);
    // addSearchPath clears the cache too, but it does not run when there are no search paths.
    std::lock_guard<std::mutex> lock(cacheMutex_);
    cache_.clear();
}

void FileUtils::addSearchPath(const std::string& relOrAbs) {
    for (const auto& p : searchPaths_)
        if (p == relOrAbs) return;  // a second entry could never win
    searchPaths_.push_back(relOrAbs);
    // With root "/data/", "img" becomes "/data/img/", while "/opt/img" becomes "/opt/img/" and
    // ignores the root.
    searchDirs_.push_back(withSlash(!relOrAbs.empty() && relOrAbs[0] == '/' ? relOrAbs : root_ + relOrAbs));
    std::lock_guard<std::mutex> lock(cacheMutex_);
    cache_.clear();
}

void FileUtils::clearSearchPaths() {
    searchPaths_.clear();
    searchDirs_.clear();
    std::lock_guard<std::mutex> lock(cacheMutex_);
    cache_.clear();
}

// `name` must not be empty, which fullPathFor checks first. An absolute name is tested as it is
// and never searched for.
std::string FileUtils::resolveUncached(const std::string& name) const {
    if (name[0] == '/') return isRegularFile(name) ? name : std::string();
    for (const auto& dir : searchDirs_) {
        std::string candidate = dir + name;
        if (isRegularFile(candidate)) return candidate;
    }
    std::string candidate = root_ + name;
    return isRegularFile(candidate) ? candidate : std::string();
}

std::string FileUtils::fullPathFor(const std::string& name) const {
    if (name.empty()) return {};
    {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        auto it = cache_.find(name);
        if (it != cache_.end()) return it->second;
    }
    // The disk is probed without the lock held. Two threads may resolve the same name at once;
    // emplace then keeps the first entry.
    std::string found = resolveUncached(name);
    if (!found.empty()) {
        std::lock_guard<std::mutex> lock(cacheMutex_);
        cache_.emplace(name, found);
    }
    return found;
}

bool FileUtils::isFile(const std::string& path) const { return !path.empty() && isRegularFile(path); }

void FileUtils::setWritablePath(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) eng::logWarning("files: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    writable_ = withSlash(dir);
}

std::string FileUtils::writablePath() const {
    // The default is chosen and created on first use, so setDataDirName has an effect only before
    // that.
    if (writable_.empty()) const_cast<FileUtils*>(this)->setWritablePath(defaultWritablePath(dataDirName_));
    return writable_;
}

std::string FileUtils::defaultWritablePath(const std::string& dirName) {
    // XDG requires an absolute path; a relative one is ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && xdg[0] == '/') return std::string(xdg) + "/" + dirName;
    std::string home;
    if (const char* h = std::getenv("HOME"); h && *h) home = h;
    else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    else home = "/tmp";
    return home + "/.local/share/" + dirName;
}

std::optional<std::string> FileUtils::readFile(const std::string& path) {
    if (path.empty() || !isRegularFile(path)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // An empty file gives an empty string, not nullopt.
    if (size > 0) {
        data.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(data.data(), size);
        // A file that shrank after it was measured counts as a failure rather than giving partly
        // filled data.
        if (in.gcount() != size) return std::nullopt;
    }
    return data;
}

bool FileUtils::writeFileAtomic(const std::string& path, std::string_view data) {
    if (path.empty() || path.back() == '/') return false;
    static std::atomic<unsigned> counter{0};
    const fs::path target(path);
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    // The first write of "save.dat" by process 1234 uses "save.dat.tmp-1234-0". Being in the same
    // directory keeps the rename within one filesystem, and the counter keeps writes within the
    // process apart.
    const std::string tmp = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);

    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    const char* p = data.data();
    std::size_t left = data.size();
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        // A signal before any byte was written is no failure, so the same bytes are tried again.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else {
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

int FileUtils::removeStaleTempFiles(const std::string& dir) {
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        const size_t tmp = name.rfind(".tmp-");
        if (tmp == std::string::npos) continue;
        // ".tmp-" PID "-" N, digits only.
        const std::string tail = name.substr(tmp + 5);
        const size_t dash = tail.find('-');
        auto digits = [](const std::string& s) {
            // Ten digits hold the largest 32-bit counter, 4294967295, and bound what stol has to
            // parse.
            return !s.empty() && s.size() <= 10 && s.find_first_not_of("0123456789") == std::string::npos;
        };
        if (dash == std::string::npos || !digits(tail.substr(0, dash)) || !digits(tail.substr(dash + 1))) continue;
        const long pid = std::stol(tail.substr(0, dash));
        // Signal 0 only tests whether the process exists; EPERM means it does, under another user.
        const bool running = pid > 0 && pid <= INT_MAX && pid != getpid() &&
                             (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        if (pid == getpid() || running) continue;  // still being written
        if (!entry.is_regular_file(ec)) continue;
        if (fs::remove(entry.path(), ec)) ++removed;
    }
    return removed;
}

}  // namespace eng
