/*
 * Builds the server's configuration in layers: defaults beside the executable, then the settings
 * file, then the command line, each overwriting the one before. The first problem stops the work
 * and comes back as text, with an empty string meaning success. The number parsers leave their
 * target untouched on failure. The version is checked once at the end, when all the layers have
 * had their say.
 */
#include "server/ServerConfig.h"

#include <charconv>
#include <cstdlib>
#include <fstream>

namespace ksrv {
namespace fs = std::filesystem;

namespace {

// Removing '\r' lets files with Windows line ends work, since getline strips only '\n'. Text of
// nothing but blanks gives an empty string.
std::string trim(const std::string& s) {
    const char* ws = " \t\r\n";
    auto b = s.find_first_not_of(ws);
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// from_chars stops at the first character it cannot use, so p must reach the end: "80x" is
// refused, as are "" and " 80". Zero is accepted.
bool parsePort(const std::string& text, int& out) {
    int v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || p != text.data() + text.size() || v < 0 || v > 65535) return false;
    out = v;
    return true;
}

bool parseSeconds(const std::string& text, double& out) {
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // Written as !(v > 0) so that "nan", which from_chars accepts, is refused along with zero and
    // negatives; v <= 0 would let it through. Infinity fails the upper limit.
    if (ec != std::errc() || p != text.data() + text.size() || !(v > 0) || v > 3600) return false;
    out = v;
    return true;
}

fs::path fromBase(const fs::path& base, const std::string& value) {
    fs::path p(value);
    return p.is_absolute() ? p : base / p;
}

}  // namespace

// Each turn reads one run of digits and then expects the end or a dot. "1.20.3" ends after the
// third run and passes; "1.2" ends with two parts, "1..2" has an empty run, and "1.2.3." has a dot
// after the third, so all of these fail. The nine-digit limit keeps each part within a 32-bit int.
bool isValidVersion(const std::string& v) {
    int parts = 0;
    size_t i = 0;
    while (true) {
        size_t start = i;
        while (i < v.size() && v[i] >= '0' && v[i] <= '9') ++i;
        if (i == start || i - start > 9) return false;
        ++parts;
        if (i == v.size()) return parts == 3;
        if (v[i] != '.' || parts == 3) return false;
        ++i;
    }
}

std::string readSettingsFile(const fs::path& file, bool mustExist, ServerConfig& cfg) {
    std::ifstream in(file);
    if (!in) return mustExist ? "cannot read settings file " + file.string() : "";
    // A bare file name has no parent path, so relative values then start from the working
    // directory.
    const fs::path base = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        auto eq = t.find('=');
        const std::string where = file.string() + ":" + std::to_string(lineNo) + ": ";
        if (eq == std::string::npos) return where + "expected `key = value`";
        // The split is at the first '=', so a value may contain more of them: "a = b=c" gives the
        // value "b=c".
        std::string key = trim(t.substr(0, eq)), value = trim(t.substr(eq + 1));
        if (key == "server_port") {
            if (!parsePort(value, cfg.port)) return where + "server_port must be 0-65535";
        } else if (key == "server_bind") {
            cfg.bind = value;
        } else if (key == "app_version") {
            // Not checked here, so that --version can still replace a bad value from the file
            // before parseArguments validates the result.
            cfg.version = value;
        } else if (key == "server_content") {
            cfg.content = fromBase(base, value);
        } else if (key == "server_inbox") {
            cfg.inbox = fromBase(base, value);
        } else if (key == "server_resources") {
            cfg.resources = fromBase(base, value);
        } else if (key == "server_request_timeout") {
            if (!parseSeconds(value, cfg.requestTimeout)) return where + "server_request_timeout must be 0-3600 seconds";
        } else if (key == "server_idle_timeout") {
            if (!parseSeconds(value, cfg.idleTimeout)) return where + "server_idle_timeout must be 0-3600 seconds";
        }
    }
    return "";
}

fs::path userInbox() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored and HOME is used instead; an unset or empty HOME falls
    // back to /tmp.
    if (xdg && xdg[0] == '/') return fs::path(xdg) / "kaloa-beach" / "inbox";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share" / "kaloa-beach" / "inbox";
}

std::string usageText() {
    return "usage: kaloa-server [--config FILE] [--port N] [--bind ADDR] [--version V]\n"
           "                    [--content DIR] [--inbox DIR] [--resources DIR] [--hints FILE]\n"
           "                    [--answers FILE] [--request-timeout S] [--idle-timeout S]\n"
           "                    [--export DIR]\n";
}

ConfigResult parseArguments(const std::vector<std::string>& args, const fs::path& exeDir) {
    ConfigResult r;
    ServerConfig& cfg = r.config;
    cfg.content = exeDir / "Resources" / "server";
    cfg.inbox = exeDir / "inbox";
    cfg.resources = exeDir / "Resources";
    cfg.configFile = exeDir / "kaloa.conf";

    // The settings file comes first so the command line overrides it.
    bool explicitConfig = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--config") {
            if (i + 1 >= args.size()) { r.error = "--config needs a file"; return r; }
            cfg.configFile = args[i + 1];
            // Naming a file makes its absence an error, while the default kaloa.conf may be
            // missing.
            explicitConfig = true;
        }
    }
    r.error = readSettingsFile(cfg.configFile, explicitConfig, cfg);
    if (!r.error.empty()) return r;

    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") { r.help = true; return r; }
        // --config was handled in the first pass and is listed here so that its value is stepped
        // over and not taken for an unknown option.
        const bool takesValue = a == "--config" || a == "--port" || a == "--bind" || a == "--version" ||
                                a == "--content" || a == "--inbox" || a == "--export" || a == "--resources" ||
                                a == "--hints" || a == "--answers" || a == "--request-timeout" ||
                                a == "--idle-timeout";
        if (!takesValue) { r.error = "unknown option " + a; return r; }
        if (i + 1 >= args.size()) { r.error = a + " needs a value"; return r; }
        const std::string& v = args[++i];
        if (a == "--port") {
            if (!parsePort(v, cfg.port)) { r.error = "--port must be 0-65535"; return r; }
        } else if (a == "--bind") {
            cfg.bind = v;
        } else if (a == "--version") {
            cfg.version = v;
        } else if (a == "--content") {
            // Paths from the command line are stored as given, so relative ones start from the
            // working directory and not from the settings file's folder.
            cfg.content = v;
        } else if (a == "--inbox") {
            cfg.inbox = v;
        } else if (a == "--resources") {
            cfg.resources = v;
        } else if (a == "--hints") {
            cfg.hints = v;
        } else if (a == "--answers") {
            cfg.answersFile = v;
        } else if (a == "--request-timeout" || a == "--idle-timeout") {
            double& target = a == "--request-timeout" ? cfg.requestTimeout : cfg.idleTimeout;
            if (!parseSeconds(v, target)) { r.error = a + " must be 0-3600 seconds"; return r; }
        } else if (a == "--export") {
            // An empty exportDir means that no export was asked for, so an empty value would
            // silently start the server instead.
            if (v.empty()) { r.error = "--export needs a folder"; return r; }
            cfg.exportDir = v;
        }
    }
    // The game refuses to start on an unreadable version; never announce one.
    if (!isValidVersion(cfg.version)) {
        r.error = "version \"" + cfg.version + "\" is not major.minor.patch";
    }
    return r;
}

}  // namespace ksrv
