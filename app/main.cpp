// kaloa-beach: the game. See --help for the options.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "app/AppDelegate.h"
#include "app/CommandLine.h"
#include "app/GameIdentity.h"
#include "app/InstanceLock.h"
#include "app/Replay.h"
#include "app/WindowMemory.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/AssetAudit.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/InstallLayout.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Store.h"

namespace {

// readlink adds no terminating zero, so the string is built from the returned length. If the link
// cannot be read, the current directory stands in.
std::string exeDir() {
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return ".";
    std::string p(buf, static_cast<size_t>(n));
    return p.substr(0, p.rfind('/'));
}

// Turns the script's result into the exit status, 0 or 1. Missing assets are only warned about and
// do not change it.
int runReplay(const std::string& file) {
    ReplayRunner runner(layoutJson);
    bool ok;
    if (file == "-") {
        // Answers go to stdout; keep everything else off it.
        ok = runner.run(std::cin, true);
    } else {
        std::ifstream in(file);
        if (!in) {
            eng::logError("kaloa-beach: cannot read replay file %s\n", file.c_str());
            return 1;
        }
        ok = runner.run(in, false);
    }
    std::string missing = eng::AssetAudit::report();
    if (!missing.empty()) eng::logWarning("missing assets:\n%s", missing.c_str());
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    // Wrong usage ends with status 2, here and at the --headless check below; the failures in
    // between end with 1.
    auto opts = parseCommandLine(argc, argv, error);
    if (!opts) {
        eng::logError("kaloa-beach: %s\n", error.c_str());
        return 2;
    }
    if (opts->help) {
        std::fputs(commandLineHelp(), stdout);
        return 0;
    }
    if (opts->seed) eng::setRandomSeed(*opts->seed);
    blx::setToday(opts->today);

    opts->app.identity = gameIdentity();
    // The data directory has to be settled first, because the lock and the store both take their
    // place from writablePath().
    auto& files = eng::FileUtils::shared();
    files.setDataDirName(opts->app.identity.dataDirName);
    files.setWritablePath(opts->dataDir.empty() ? eng::FileUtils::defaultWritablePath(opts->app.identity.dataDirName)
                                                : opts->dataDir);
    InstanceLock instance;
    // A store dump never asks for the lock, so another running copy does not stop it.
    if (!opts->dumpStore && !instance.acquire(files.writablePath())) {
        eng::logError("kaloa-beach: another copy of the game is already running with the data directory %s",
                      files.writablePath().c_str());
        return 1;
    }
    if (!eng::Store::shared().open(files.writablePath())) {
        // The saved game is kept as it is: what failed is the disk or the system around it.
        eng::logError("kaloa-beach: cannot use the saved game in %s: %s. The file is left untouched; "
                      "fix the cause and start the game again.",
                      files.writablePath().c_str(), eng::Store::shared().openError().c_str());
        return 1;
    }
    // Placed before the settings and display checks, so a dump needs neither a settings file nor a
    // display.
    if (opts->dumpStore) {
        std::cout << eng::Store::shared().toJson() << std::endl;
        return 0;
    }
    // Installed, the settings and Resources live under <prefix>/share; KALOA_RESOURCES still wins.
    const std::filesystem::path data = eng::programDataDir(exeDir(), opts->app.identity.dataDirName, "kaloa.conf");
    // Equal paths mean the data lies beside the binary, and the resource root is then left alone.
    // The settings file follows the data directory in both cases, unless the options name another.
    if (data != exeDir() && !std::getenv("KALOA_RESOURCES")) files.setResourceRoot((data / "Resources").string());
    std::string config = opts->configFile.empty() ? (data / "kaloa.conf").string() : opts->configFile;
    if (!eng::Settings::shared().load(config)) {
        eng::logError("kaloa-beach: cannot read settings file %s\n", config.c_str());
        return 1;
    }

    // Either variable is enough to go on. A replay passes this check even without --headless.
    if (!opts->app.headless && opts->replayFile.empty() && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        eng::logError("kaloa-beach: no display found; use --headless with --replay FILE to run without one\n");
        return 1;
    }
    if (opts->app.headless && opts->replayFile.empty()) {
        eng::logError("kaloa-beach: --headless needs --replay FILE (the script to play)\n");
        return 2;
    }

    AppDelegate delegate(opts->demo);
    auto& app = eng::Application::shared();
    if (!opts->app.headless) {
        // --window-scale sets the size for this run; the full-screen choice is kept either way.
        const eng::WindowState remembered = rememberedWindow();
        // Only the flag is copied here, so a remembered size cannot compete with the requested
        // scale.
        if (opts->app.windowScale > 0) opts->app.window.fullScreen = remembered.fullScreen;
        else opts->app.window = remembered;
        // Set for windowed runs only, so a headless run does not replace the remembered size.
        app.setWindowListener(rememberWindow);
    }
    // The application gets a pointer to the delegate, which therefore has to outlive shutdown();
    // as a local of main it does.
    if (!app.start(&delegate, opts->app)) {
        app.shutdown();
        return 1;
    }
    int status = opts->replayFile.empty() ? app.runLoop() : runReplay(opts->replayFile);
    // The store closes after the application, so code that runs during shutdown can still use it.
    app.shutdown();
    eng::Store::shared().close();
    return status;
}
