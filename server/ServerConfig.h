#pragma once
// Settings of kaloa-server: the shared `key = value` settings file, then the
// command line on top of it.
#include <filesystem>
#include <string>
#include <vector>

namespace ksrv {

struct ServerConfig {
    int port = 8417;                   // 0 = any free port (printed at start)
    std::string bind = "127.0.0.1";
    std::string version = KALOA_VERSION;  // announced in the version document
    std::filesystem::path content;     // static content root
    std::filesystem::path inbox;       // the server's data directory: the form messages
    std::filesystem::path resources;   // the game's built assets: hint table and pictures
    std::filesystem::path hints;       // the hint table; empty = <resources>/res/hint.sqlite
    std::filesystem::path answersFile; // empty = the answers built into the binary
    double requestTimeout = 10;        // seconds from a request's first byte to its end
    double idleTimeout = 5;            // seconds a connection may wait between requests
    std::filesystem::path exportDir;   // non-empty: write static files and exit
    std::filesystem::path configFile;

    std::filesystem::path hintDatabase() const { return hints.empty() ? resources / "res" / "hint.sqlite" : hints; }
};

// Outcome of reading settings and arguments: either a config or an error text
// (exit code 1), or help was asked for (exit code 0).
struct ConfigResult {
    ServerConfig config;
    std::string error;
    bool help = false;
};

// Reads `key = value` lines into cfg. Lines starting with '#' and blank lines are
// skipped, unknown keys are left to the other programs sharing the file.
// Relative paths are taken from the settings file's folder. A missing file is
// not an error when `mustExist` is false.
std::string readSettingsFile(const std::filesystem::path& file, bool mustExist, ServerConfig& cfg);

// `exeDir` supplies the defaults (kaloa.conf and Resources/server next to the binary).
ConfigResult parseArguments(const std::vector<std::string>& args, const std::filesystem::path& exeDir);

// The form inbox of an installed server: $XDG_DATA_HOME/kaloa-beach/inbox, else
// ~/.local/share/kaloa-beach/inbox.
std::filesystem::path userInbox();

bool isValidVersion(const std::string& v);  // major.minor.patch, decimal digits
std::string usageText();

}  // namespace ksrv
