// kaloa-server: the version document, the landscape movies, the walkthrough
// pages and the web forms of the game, on loopback unless told otherwise.
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <thread>

#include "engine/platform/InstallLayout.h"
#include "server/Export.h"
#include "server/Routes.h"
#include "server/ServerConfig.h"

namespace fs = std::filesystem;

namespace {

fs::path executableDir(const char* argv0) {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec) self = fs::absolute(argv0, ec);
    return self.parent_path();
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

    if (!cfg.exportDir.empty()) {
        std::size_t files = 0;
        std::string err = ksrv::exportContent(cfg, files);
        if (!err.empty()) {
            std::cerr << "kaloa-server: export failed: " << err << "\n";
            return 1;
        }
        std::cout << "exported " << files << " files to " << cfg.exportDir.string() << std::endl;
        return 0;
    }

    // Signals are taken by sigwait on this thread; the workers never see them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    httplib::Server svr;
    // SO_REUSEADDR only: a second server on the same port must fail, not share it.
    svr.set_socket_options([](int sock) {
        int one = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    });
    svr.set_payload_max_length(64 * 1024);
    svr.set_keep_alive_timeout(5);
    ksrv::installRoutes(svr, cfg);

    int port = cfg.port;
    bool bound = port == 0 ? (port = svr.bind_to_any_port(cfg.bind)) > 0 : svr.bind_to_port(cfg.bind, port);
    if (!bound) {
        std::cerr << "kaloa-server: cannot listen on " << cfg.bind << ":" << cfg.port
                  << " (port in use or address not available)\n";
        return 1;
    }
    // stop() is a no-op until the accept loop runs, so a signal arriving early
    // would be lost; announce the server only once it is really serving.
    std::atomic<bool> listenerDone{false};
    std::thread listener([&] {
        svr.listen_after_bind();
        listenerDone = true;
    });
    while (!svr.is_running() && !listenerDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (listenerDone) {
        listener.join();
        std::cerr << "kaloa-server: the listening socket failed\n";
        return 1;
    }
    std::cout << "kaloa-server " << cfg.version << " listening on http://" << cfg.bind << ":" << port
              << "/ content " << cfg.content.string() << std::endl;

    int sig = 0;
    sigwait(&stopSignals, &sig);
    svr.stop();
    listener.join();
    std::cout << "kaloa-server stopped" << std::endl;
    return 0;
}
