// kaloa-server: the version document, the landscape movies, the walkthrough
// pages and the web forms of the game, on loopback unless told otherwise.
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "engine/platform/InstallLayout.h"
#include "server/Export.h"
#include "server/HttpServer.h"
#include "server/LogWriter.h"
#include "server/ServerConfig.h"
#include "server/Site.h"

namespace fs = std::filesystem;

namespace {

fs::path executableDir(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    return self.parent_path();
}

// Every connection is a descriptor; the usual soft limit of 1024 would refuse
// a busy evening's players long before the hard limit does.
void raiseDescriptorLimit() {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) != 0) return;
    lim.rlim_cur = lim.rlim_max == RLIM_INFINITY ? 65536 : std::min<rlim_t>(lim.rlim_max, 65536);
    setrlimit(RLIMIT_NOFILE, &lim);
}

std::chrono::milliseconds millis(double seconds) { return std::chrono::milliseconds(long(seconds * 1000)); }

// One line per answer; the path is escaped so it cannot start a line of its own.
std::string logLine(const ksrv::HttpRequest& req, const ksrv::HttpResponse& res) {
    const std::uint64_t bytes = req.method == "HEAD" ? 0 : res.bodyLength();
    return ksrv::bracketIfIPv6(req.peer) + " " + ksrv::escapeForLog(req.method) + " " +
           ksrv::escapeForLog(req.path.empty() ? req.target : req.path) + " " + std::to_string(res.status) + " " +
           std::to_string(bytes) + "\n";
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Installed, the settings and content are read from <prefix>/share/kaloa-beach and the
    // forms are kept in the user's data folder, since the share folder is read-only.
    const fs::path exeDir = executableDir(argv[0]);
    const fs::path dataDir = eng::programDataDir(exeDir, "kaloa-beach", "kaloa.conf");
    ksrv::ConfigResult parsed = ksrv::parseArguments(args, dataDir);
    if (dataDir != exeDir && parsed.config.inbox == dataDir / "inbox") parsed.config.inbox = ksrv::userInbox();
    if (parsed.help) {
        std::cout << ksrv::usageText();
        return 0;
    }
    if (!parsed.error.empty()) {
        std::cerr << "kaloa-server: " << parsed.error << "\n" << ksrv::usageText();
        return 1;
    }
    const ksrv::ServerConfig& cfg = parsed.config;

    std::error_code ec;
    if (!fs::is_directory(cfg.content, ec)) {
        std::cerr << "kaloa-server: warning: content folder " << cfg.content.string()
                  << " does not exist; only the version document and built-in pages are served\n";
    }
    std::vector<std::string> warnings;
    ksrv::Site site(cfg, warnings);
    for (const std::string& w : warnings) std::cerr << "kaloa-server: warning: " << w << "\n";

    if (!cfg.exportDir.empty()) {
        std::size_t files = 0;
        std::string err = ksrv::exportContent(cfg, site.tree(), files);
        if (!err.empty()) {
            std::cerr << "kaloa-server: export failed: " << err << "\n";
            return 1;
        }
        std::cout << "exported " << files << " files to " << cfg.exportDir.string() << std::endl;
        return 0;
    }

    // Taken by the server's loop through a signalfd; blocked before any thread exists.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigprocmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);
    raiseDescriptorLimit();

    ksrv::ServerLimits limits;
    limits.requestTimeout = millis(cfg.requestTimeout);
    limits.idleTimeout = millis(cfg.idleTimeout);
    std::cout.flush();
    ksrv::LogWriter log(STDOUT_FILENO);
    ksrv::HttpServer server(
        limits, [&site](const ksrv::HttpRequest& req) { return site.handle(req); },
        [&log](const ksrv::HttpRequest& req, const ksrv::HttpResponse& res) { log.push(logLine(req, res)); });
    if (std::string err = server.listen(cfg.bind, cfg.port); !err.empty()) {
        std::cerr << "kaloa-server: " << err << " (port in use or address not available)\n";
        return 1;
    }
    log.push("kaloa-server " + cfg.version + " listening on http://" + server.urlHost() + ":" +
             std::to_string(server.port()) + "/ content " + cfg.content.string() + "\n");

    const bool failed = server.run(stopSignals) < 0;
    if (failed) std::cerr << "kaloa-server: the server loop failed\n";
    log.push("kaloa-server stopped\n");
    // A reader that stopped reading must not hold the exit.
    log.flushFor(std::chrono::milliseconds(300));
    return failed ? 1 : 0;
}
