#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace eng {

// Asset lookup by bare name through search paths under one resource root, the
// writable data directory, and whole-file read/write.
class FileUtils {
public:
    FileUtils();
    static FileUtils& shared();

    // Default: $KALOA_RESOURCES, else the build's Resources folder, else <exe dir>/Resources.
    void setResourceRoot(const std::string& dir);
    const std::string& resourceRoot() const { return root_; }

    // Relative paths are taken under the resource root, absolute ones as they are.
    void addSearchPath(const std::string& relOrAbs);
    void clearSearchPaths();
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // An existing absolute path is returned as it is; otherwise the first of
    // root/<search path>/<name> in registration order, then root/<name>.
    // "" when not found. Found names are cached; misses are looked up again.
    std::string fullPathFor(const std::string& name) const;
    bool isFile(const std::string& path) const;

    void setWritablePath(const std::string& dir);  // creates it when missing
    std::string writablePath() const;               // ends with '/'; the default until set
    // $XDG_DATA_HOME/<dirName>, else ~/.local/share/<dirName>.
    static std::string defaultWritablePath(const std::string& dirName);
    // The folder name the default writable directory uses when none was set.
    void setDataDirName(const std::string& dirName) { dataDirName_ = dirName; }

    static std::optional<std::string> readFile(const std::string& path);
    // Writes a temp file beside `path`, fsyncs it, renames it over `path` and
    // fsyncs the directory. On failure `path` is untouched and no temp file stays.
    static bool writeFileAtomic(const std::string& path, std::string_view data);
    // Removes the temp files writeFileAtomic leaves in `dir` when a process is killed
    // mid-write ("<name>.tmp-<pid>-<n>" of a process that no longer runs). The count removed.
    static int removeStaleTempFiles(const std::string& dir);

private:
    std::string resolveUncached(const std::string& name) const;

    std::string root_;
    std::vector<std::string> searchPaths_;  // as registered
    std::vector<std::string> searchDirs_;   // resolved directories, each ending with '/'
    mutable std::string writable_;
    std::string dataDirName_ = "game";
    mutable std::mutex cacheMutex_;
    mutable std::unordered_map<std::string, std::string> cache_;
};

}  // namespace eng
